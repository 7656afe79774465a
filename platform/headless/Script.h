#pragma once
// The script language of judex-play: one command a line (key, type, click, press, release,
// move, wait, shot, cells, close for the window's close request, clipboard and clip for the
// clipboard, fault for the fault-injection seam, and settle for the program's background work).

#include <string>
#include <vector>

#include "platform/Faults.h"
#include "platform/Key.h"

struct ScriptItem {
    enum Kind {
        KeyPress,
        Click,
        Press,
        Release,
        Move,
        Wait,
        Shot,
        Cells,
        InjectFault,
        CloseWindow,
        SetClipboard,   // `name` holds the UTF-8 text
        SaveClipboard,  // `name` is the file name
        Settle          // the program's background work done before the next item
    } kind;
    Key key{};  // keys::TextInput: `name` holds the character's UTF-8
    int x = 0, y = 0;
    int ms = 0;
    std::string name;
    Fault fault{FaultOp::Any, 0, 1, false, {}};
};

struct ScriptParseError {
    int line;
    std::string message;
};

// Parses a script; throws ScriptParseError with the line number of the first bad line.
std::vector<ScriptItem> parseScript(const std::string& text);
// Parses a key name of `key` (a single UTF-8 character, Enter, F1, Alt+X, ...).
bool parseKeyName(const std::string& name, Key& key);
