#pragma once
// The user's data directory, as the menu entry (judex-desktop) and scripts/run.sh start the
// program in it: $JUDEX_DATA when it is set and not empty, else ~/JUDEX. The command-line tools
// take it when they are given no directory, so that a tool started anywhere works on the user's
// data, never on the directory it happens to be started in.

#include <string>

namespace data_directory {

struct Standard {
    // The directory as the system names it; empty when neither JUDEX_DATA nor HOME is set.
    std::string path;
    // Whether JUDEX_DATA named it (else it is ~/JUDEX).
    bool fromJudexData = false;
};

// The data directory of the environment the tool runs in.
Standard standard();

// The rule, as the tools' messages and help texts state it.
constexpr const char* Rule = "$JUDEX_DATA, sonst ~/JUDEX";

}  // namespace data_directory
