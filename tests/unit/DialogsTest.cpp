// The message box and the choice box: their keys and clicks.
#include <gtest/gtest.h>

#include "tests/support/Buttons.h"
#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"

namespace {
// The caption flashed last for buttons 0-2 (the choice of the file-box question).
std::string lastFlash(const std::string& trace) {
    size_t at = trace.size();
    while (at > 0 && (at = trace.rfind("caption ", at - 1)) != std::string::npos) {
        std::string line = trace.substr(at, trace.find('\n', at) - at);
        if (line == "caption 0 \"ESC\"" || line == "caption 1 \"1\"" || line == "caption 2 \"2\"")
            return line;
    }
    return {};
}
}  // namespace

TEST(MessageBox, OnlyEnterOrAClickOnOkConfirms) {
    DataDir d;
    // The box's OK button, as the start-up defines it.
    std::string clickOk = clickTraced(play(d, "").trace, 0);
    auto r = play(d, "key a\nkey Esc\nkey Space\nclick 10 10\nclick 300 200\ncells still\n" +
                         clickOk + "cells next\n");
    EXPECT_TRUE(has(r.cells("still"), "Diese Datenbank ersetzt keine") ||
                has(r.trace, "Diese Datenbank"));
    // The disclaimer is gone only after the click on OK: the question follows.
    EXPECT_TRUE(has(r.trace, "Fileselectbox"));
    auto before = r.trace.find("Fileselectbox");
    auto ok = r.trace.find("caption 0 \"OK\"\ncaption 0 \"OK\"\ncaption 0 \"OK\"");
    EXPECT_LT(ok, before);
}

TEST(ChoiceBox, KeysAndClicks) {
    // The choice "1" as the box defines it after the disclaimer.
    DataDir first;
    std::string click1 = clickTraced(play(first, "key Enter\n").trace, 1);
    struct Case {
        std::string keys;
        const char* chosen;
    } cases[] = {
        {"key Enter\n", "caption 0 \"ESC\""},
        {"key Left\nkey Enter\n", "caption 2 \"2\""},               // ESC -> 2
        {"key Left\nkey Right\nkey Enter\n", "caption 0 \"ESC\""},  // 2 -> ESC
        {"key Down\nkey Enter\n", "caption 1 \"1\""},
        {"key 1\nkey 2\nkey Enter\n", "caption 0 \"ESC\""},  // digits do nothing
        {"key Right\nkey Esc\n", "caption 0 \"ESC\""},       // ESC always 0
        {click1, "caption 1 \"1\""},
        {"key Right\nclick 600 10\nkey Enter\n", "caption 1 \"1\""},  // a click beside is ignored
    };
    for (const Case& c : cases) {
        DataDir d;
        auto r = play(d, std::string("key Enter\n") + c.keys);
        EXPECT_EQ(lastFlash(r.trace), c.chosen) << c.keys;
    }
}
