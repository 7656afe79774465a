/*
 * Turns the text of a harness script into the list of items the headless backend plays.
 * parseScript goes line by line: splitLine parts a line into its command, the raw rest and the
 * words, and itemOf picks the builder for the command. Only "type" takes another way, because one
 * line of it can give many items or none. A single ScriptLine is reused for the whole text and
 * carries the line number, so a failed check anywhere can throw it through bad(). One bad line
 * rejects the whole script.
 */
#include "platform/headless/Script.h"

#include <map>
#include <sstream>

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"

// Tried in turn: the named keys, the F keys, Alt with one character, then any single character
// that has a CP437 code. `key` is written only when the result is true.
bool parseKeyName(const std::string& name, Key& key) {
    static const std::map<std::string, Key> named = {{"Enter", Key::character(13)},
                                                     {"Esc", Key::character(27)},
                                                     {"Tab", Key::character(9)},
                                                     {"Backspace", Key::character(8)},
                                                     {"Space", Key::character(32)},
                                                     {"Up", Key::scanCode(keys::Up)},
                                                     {"Down", Key::scanCode(keys::Down)},
                                                     {"Left", Key::scanCode(keys::Left)},
                                                     {"Right", Key::scanCode(keys::Right)},
                                                     {"Home", Key::scanCode(keys::Home)},
                                                     {"End", Key::scanCode(keys::End)},
                                                     {"Ins", Key::scanCode(keys::Ins)},
                                                     {"Del", Key::scanCode(keys::Del)},
                                                     {"Ctrl+V", keys::Paste},
                                                     {"Shift+Ins", keys::Paste},
                                                     {"Ctrl+C", keys::Copy}};
    if (auto it = named.find(name); it != named.end()) {
        key = it->second;
        return true;
    }
    // The size test lets a lone "F" through to the last case, where it is the letter. A longer
    // name starting with F is settled here: "F11" and "Fx" are refused.
    if (name.size() >= 2 && name[0] == 'F') {
        // F1 to F10: at most two digits, so no run of digits can overflow.
        if (name.size() > 3) return false;
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return false;
            n = n * 10 + (name[i] - '0');
        }
        if (n < 1 || n > 10) return false;
        // Relies on the scan codes of F1 to F10 being consecutive: F10 is keys::F1 + 9.
        key = Key::scanCode(static_cast<unsigned char>(keys::F1 + n - 1));
        return true;
    }
    // Five bytes leave exactly one for the character after "Alt+". An umlaut takes two in UTF-8,
    // so "Alt+ä" passes this by and fails below as more than one character.
    if (name.size() == 5 && name.rfind("Alt+", 0) == 0) {
        unsigned char scan = keys::altScanCode(name[4]);
        if (!scan) return false;
        key = Key::scanCode(scan);
        return true;
    }
    auto cps = cp437::decodeUtf8(name);
    // Counts characters, not bytes: "ä" is two bytes but one key.
    if (cps.size() != 1) return false;
    int code = cp437::fromUnicode(cps[0]);
    if (code <= 0) return false;
    key = Key::character(static_cast<unsigned char>(code));
    return true;
}

namespace {

// One script line: its command, the rest of the line after the command and one blank, and the
// words of that rest.
struct ScriptLine {
    int number = 0;
    std::string command, args;
    std::vector<std::string> words;

    // Does not return, which lets itemOf end in it without a value of its own.
    [[noreturn]] void bad(const std::string& why) const { throw ScriptParseError{number, why}; }
    // A decimal number of at most 9 digits, perhaps negative.
    int integer(const std::string& s) const {
        if (s.empty()) bad("number expected");
        size_t i = s[0] == '-' ? 1 : 0;
        // A lone "-" is caught here: i and the size are both 1.
        if (i >= s.size()) bad("number expected");
        for (size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') bad("number expected: " + s);
        // Nine digits make 999999999 at most, which a 32-bit int holds, so stoi cannot run out of
        // range. The minus sign is not counted, leading zeros are.
        if (s.size() - i > 9) bad("number too large: " + s);
        return std::stoi(s);
    }
    // A NAME for a file in the output directory: one word without a "/".
    const std::string& fileName(const std::string& usage) const {
        // The words were split at white space, so a name with a blank in it arrives as two and is
        // refused. A "/" could lead out of the output directory.
        if (words.size() != 1 || words[0].find('/') != std::string::npos) bad(usage);
        return words[0];
    }
};

// Splits a line; false for a blank line or a comment. The command ends at the first blank.
bool splitLine(std::string text, ScriptLine& line) {
    // getline leaves the CR of a CR LF line end in place; it would otherwise be typed or put on
    // the clipboard with the text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') return false;
    std::string rest = text.substr(start);
    line.command = rest.substr(0, rest.find(' '));
    // Exactly one blank is dropped: "type  a" with two blanks gives " a", and the second one is
    // typed. For a command that stands alone the size test is needed, since substr throws when it
    // starts beyond the end.
    line.args = rest.size() > line.command.size() ? rest.substr(line.command.size() + 1) : "";
    std::istringstream words(line.args);
    // The caller passes the same ScriptLine each time, so the words of the line before have to go.
    line.words.clear();
    for (std::string s; words >> s;) line.words.push_back(s);
    return true;
}

ScriptItem emptyItem(ScriptItem::Kind kind) {
    // The empty braces initialise the fields a command does not set, so none holds a chance value.
    ScriptItem item{};
    item.kind = kind;
    return item;
}

// "type TEXT": one key press for each character; one without a CP437 form comes as the
// window's text input gives it, its UTF-8 (keys::TextInput).
void appendTyped(const ScriptLine& line, std::vector<ScriptItem>& items) {
    // The whole text is checked before the first item is added and before decodeUtf8 sees it.
    if (!utf8::isValid(line.args)) line.bad("text that is not UTF-8");
    for (char32_t cp : cp437::decodeUtf8(line.args)) {
        ScriptItem k = emptyItem(ScriptItem::KeyPress);
        // For "a€" the first item carries code 97; the euro sign has no code, so the second
        // carries keys::TextInput with its three UTF-8 bytes in `name`.
        if (int code = cp437::fromUnicode(cp); code > 0) {
            k.key = Key::character(static_cast<unsigned char>(code));
        } else {
            k.key = keys::TextInput;
            cp437::appendUtf8(k.name, cp);
        }
        items.push_back(k);
    }
}

ScriptItem keyItem(const ScriptLine& line) {
    ScriptItem item = emptyItem(ScriptItem::KeyPress);
    // Exactly one word is wanted, so the blank key has to be written as "Space". The message
    // quotes the whole rest of the line, which shows a surplus word too.
    if (line.words.size() != 1 || !parseKeyName(line.words[0], item.key))
        line.bad("unknown key: " + line.args);
    return item;
}

// click, press and move X Y.
ScriptItem pointerItem(const ScriptLine& line, ScriptItem::Kind kind) {
    if (line.words.size() != 2) line.bad(line.command + " needs X Y");
    ScriptItem item = emptyItem(kind);
    item.x = line.integer(line.words[0]);
    item.y = line.integer(line.words[1]);
    return item;
}

// release, close and settle take nothing.
ScriptItem bareItem(const ScriptLine& line, ScriptItem::Kind kind) {
    if (!line.words.empty()) line.bad(line.command + " takes nothing");
    return emptyItem(kind);
}

ScriptItem waitItem(const ScriptLine& line) {
    if (line.words.size() != 1) line.bad("wait needs MS");
    ScriptItem item = emptyItem(ScriptItem::Wait);
    item.ms = line.integer(line.words[0]);
    // integer() accepts a minus sign because coordinates may have one, so a wait needs this test
    // of its own.
    if (item.ms < 0) line.bad("negative wait");
    return item;
}

// shot, cells and clip NAME.
ScriptItem namedItem(const ScriptLine& line, ScriptItem::Kind kind) {
    ScriptItem item = emptyItem(kind);
    item.name = line.fileName(line.command + " needs a NAME");
    return item;
}

// "clipboard TEXT": the rest of the line, "\n" a line end, "\t" a tab, "\\" a backslash.
ScriptItem clipboardItem(const ScriptLine& line) {
    ScriptItem item = emptyItem(ScriptItem::SetClipboard);
    // Taken from args and not from the words, so that runs of blanks stay as written.
    const std::string& args = line.args;
    for (size_t i = 0; i < args.size(); ++i) {
        // A backslash at the very end has nothing to escape and stands for itself.
        if (args[i] != '\\' || i + 1 >= args.size()) {
            item.name += args[i];
            continue;
        }
        // Moving i past the escaped character keeps it from being read twice: in a\\nb the second
        // backslash is used up by the first, and the n stays a letter.
        char e = args[++i];
        if (e == 'n')
            item.name += '\n';
        else if (e == 't')
            item.name += '\t';
        else if (e == '\\')
            item.name += '\\';
        else
            line.bad(std::string("unknown escape \\") + e);
    }
    return item;
}

// fault OP ERRNO [NTH|every] [NAME]   or   fault clear
ScriptItem faultItem(const ScriptLine& line) {
    const std::vector<std::string>& w = line.words;
    ScriptItem item = emptyItem(ScriptItem::InjectFault);
    // Tested before the word count, because the general form needs at least two words.
    if (w.size() == 1 && w[0] == "clear") {
        item.name = "clear";
        return item;
    }
    if (w.size() < 2 || w.size() > 4) line.bad("fault OP ERRNO [NTH|every] [NAME]");
    if (!Faults::parseOp(w[0], item.fault.op)) line.bad("unknown operation: " + w[0]);
    item.fault.err = Faults::parseErrno(w[1]);
    // An error number of 0 counts as unknown, so it cannot be injected.
    if (!item.fault.err) line.bad("unknown errno: " + w[1]);
    // The words go by position: whatever stands third is read as NTH or "every", so a NAME needs
    // one of them before it. With two words the fault keeps the defaults of its type.
    if (w.size() >= 3) {
        if (w[2] == "every") {
            item.fault.every = true;
        } else {
            item.fault.nth = line.integer(w[2]);
            if (item.fault.nth < 1) line.bad("NTH counts from 1");
        }
    }
    if (w.size() == 4) item.fault.nameMatch = w[3];
    return item;
}

// The item of a line other than "type".
ScriptItem itemOf(const ScriptLine& line) {
    // The comparison is exact, upper and lower case included: "Key" is an unknown command.
    const std::string& cmd = line.command;
    if (cmd == "key") return keyItem(line);
    if (cmd == "click") return pointerItem(line, ScriptItem::Click);
    if (cmd == "press") return pointerItem(line, ScriptItem::Press);
    if (cmd == "move") return pointerItem(line, ScriptItem::Move);
    if (cmd == "release") return bareItem(line, ScriptItem::Release);
    if (cmd == "wait") return waitItem(line);
    if (cmd == "shot") return namedItem(line, ScriptItem::Shot);
    if (cmd == "cells") return namedItem(line, ScriptItem::Cells);
    if (cmd == "clipboard") return clipboardItem(line);
    if (cmd == "clip") return namedItem(line, ScriptItem::SaveClipboard);
    if (cmd == "close") return bareItem(line, ScriptItem::CloseWindow);
    if (cmd == "fault") return faultItem(line);
    if (cmd == "settle") return bareItem(line, ScriptItem::Settle);
    line.bad("unknown command: " + cmd);
}

}  // namespace

std::vector<ScriptItem> parseScript(const std::string& text) {
    std::vector<ScriptItem> items;
    std::istringstream in(text);
    ScriptLine line;
    for (std::string s; std::getline(in, s);) {
        // Counted before blank lines and comments are skipped, so an error names the line's place
        // in the text, from 1.
        ++line.number;
        if (!splitLine(s, line)) continue;
        if (line.command == "type")
            appendTyped(line, items);
        else
            items.push_back(itemOf(line));
    }
    return items;
}
