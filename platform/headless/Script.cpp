#include "platform/headless/Script.h"

#include <map>
#include <sstream>

#include "platform/Cp437.h"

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
    if (name.size() >= 2 && name[0] == 'F') {
        // F1 to F10: at most two digits, so no run of digits can overflow.
        if (name.size() > 3) return false;
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return false;
            n = n * 10 + (name[i] - '0');
        }
        if (n < 1 || n > 10) return false;
        key = Key::scanCode(static_cast<unsigned char>(keys::F1 + n - 1));
        return true;
    }
    if (name.size() == 5 && name.rfind("Alt+", 0) == 0) {
        unsigned char scan = keys::altScanCode(name[4]);
        if (!scan) return false;
        key = Key::scanCode(scan);
        return true;
    }
    auto cps = cp437::decodeUtf8(name);
    if (cps.size() != 1) return false;
    int code = cp437::fromUnicode(cps[0]);
    if (code <= 0) return false;
    key = Key::character(static_cast<unsigned char>(code));
    return true;
}

std::vector<ScriptItem> parseScript(const std::string& text) {
    std::vector<ScriptItem> items;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) { throw ScriptParseError{lineNo, why}; };
    auto toInt = [&](const std::string& s) {
        if (s.empty()) bad("number expected");
        size_t i = s[0] == '-' ? 1 : 0;
        if (i >= s.size()) bad("number expected");
        for (size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') bad("number expected: " + s);
        if (s.size() - i > 9) bad("number too large: " + s);
        return std::stoi(s);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string rest = line.substr(start);
        std::string cmd = rest.substr(0, rest.find(' '));
        std::string args = rest.size() > cmd.size() ? rest.substr(cmd.size() + 1) : "";
        std::istringstream words(args);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        ScriptItem item{};
        if (cmd == "key") {
            if (w.size() != 1 || !parseKeyName(w[0], item.key)) bad("unknown key: " + args);
            item.kind = ScriptItem::KeyPress;
            items.push_back(item);
        } else if (cmd == "type") {
            for (char32_t cp : cp437::decodeUtf8(args)) {
                int code = cp437::fromUnicode(cp);
                if (code <= 0) bad("character without a code-page-437 form");
                ScriptItem k{};
                k.kind = ScriptItem::KeyPress;
                k.key = Key::character(static_cast<unsigned char>(code));
                items.push_back(k);
            }
        } else if (cmd == "click" || cmd == "press" || cmd == "move") {
            if (w.size() != 2) bad(cmd + " needs X Y");
            item.kind = cmd == "click"   ? ScriptItem::Click
                        : cmd == "press" ? ScriptItem::Press
                                         : ScriptItem::Move;
            item.x = toInt(w[0]);
            item.y = toInt(w[1]);
            items.push_back(item);
        } else if (cmd == "release") {
            if (!w.empty()) bad("release takes nothing");
            item.kind = ScriptItem::Release;
            items.push_back(item);
        } else if (cmd == "wait") {
            if (w.size() != 1) bad("wait needs MS");
            item.kind = ScriptItem::Wait;
            item.ms = toInt(w[0]);
            if (item.ms < 0) bad("negative wait");
            items.push_back(item);
        } else if (cmd == "shot" || cmd == "cells") {
            if (w.size() != 1 || w[0].find('/') != std::string::npos) bad(cmd + " needs a NAME");
            item.kind = cmd == "shot" ? ScriptItem::Shot : ScriptItem::Cells;
            item.name = w[0];
            items.push_back(item);
        } else if (cmd == "clipboard") {
            // The rest of the line, "\n" a line end, "\t" a tab, "\\" a backslash.
            item.kind = ScriptItem::SetClipboard;
            for (size_t i = 0; i < args.size(); ++i) {
                if (args[i] != '\\' || i + 1 >= args.size()) {
                    item.name += args[i];
                    continue;
                }
                char e = args[++i];
                if (e == 'n')
                    item.name += '\n';
                else if (e == 't')
                    item.name += '\t';
                else if (e == '\\')
                    item.name += '\\';
                else
                    bad(std::string("unknown escape \\") + e);
            }
            items.push_back(item);
        } else if (cmd == "clip") {
            if (w.size() != 1 || w[0].find('/') != std::string::npos) bad("clip needs a NAME");
            item.kind = ScriptItem::SaveClipboard;
            item.name = w[0];
            items.push_back(item);
        } else if (cmd == "close") {
            if (!w.empty()) bad("close takes nothing");
            item.kind = ScriptItem::CloseWindow;
            items.push_back(item);
        } else if (cmd == "fault") {
            // fault OP ERRNO [NTH|every] [NAME]   or   fault clear
            item.kind = ScriptItem::InjectFault;
            if (w.size() == 1 && w[0] == "clear") {
                item.name = "clear";
            } else {
                if (w.size() < 2 || w.size() > 4) bad("fault OP ERRNO [NTH|every] [NAME]");
                if (!Faults::parseOp(w[0], item.fault.op)) bad("unknown operation: " + w[0]);
                item.fault.err = Faults::parseErrno(w[1]);
                if (!item.fault.err) bad("unknown errno: " + w[1]);
                if (w.size() >= 3) {
                    if (w[2] == "every") {
                        item.fault.every = true;
                    } else {
                        item.fault.nth = toInt(w[2]);
                        if (item.fault.nth < 1) bad("NTH counts from 1");
                    }
                }
                if (w.size() == 4) item.fault.nameMatch = w[3];
            }
            items.push_back(item);
        } else {
            bad("unknown command: " + cmd);
        }
    }
    return items;
}
