// The clipboard as the program sees it: text to be typed (code page 437, line ends as Enter)
// and lines put on it; and judex-play's own clipboard in a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/Play.h"

namespace {
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Clipboard, TextToTypeIsCp437WithLineEndsAsEnter) {
    struct Case {
        const char* clipboard;
        std::string typed;
        bool dropped;
    } cases[] = {
        {"abc", "abc", false},
        {"M\u00fcller \u00a7 1", "M\x81ller \x15 1", false},
        {"eins\r\nzwei\nvier\rf\u00fcnf", "eins\rzwei\rvier\rf\x81nf", false},
        {"a\tb", "a b", false},
        // The table of substitutes of the exchange file's reader: no beep for these.
        {"5 \u20ac und \u1e9e", "5 EUR und SS", false},  // euro sign, capital sharp s
        {"\u00a7 8 \u2013 \u201eja\u201c \u201aso\u2018\u2026\u00a0!", "\x15 8 - \"ja\" 'so'... !",
         false},
        {"Fu\u00dfnote\u00ad", "Fu\xE1note", false},  // a soft hyphen is left out silently
        // Neither a CP437 form nor a substitute: left out, with a beep.
        {"\u4e2d\u6587 \u20ac", " EUR", true},
        {"\U0001F600!", "!", true},
        {"bell\a and del\x7f", "bell and del", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        VirtualClock clock;
        HeadlessBackend backend({}, {}, clock);
        Dos dos;
        Kit kit(backend, dos);
        backend.setClipboardText(c.clipboard);
        bool dropped = false;
        EXPECT_EQ(kit.clipboardForTyping(&dropped), c.typed);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(Clipboard, LinesGoOnTheClipboardAsUtf8) {
    VirtualClock clock;
    HeadlessBackend backend({}, {}, clock);
    Dos dos;
    Kit kit(backend, dos);
    kit.setClipboardLines({"9 O 45/94", "LG K\x94ln", "", "\xC9\xCD\xBB"});
    EXPECT_EQ(backend.clipboardText(), "9 O 45/94\nLG K\u00f6ln\n\n\u2554\u2550\u2557");
}

TEST(Clipboard, ScriptSetsTheClipboardAndNamesThePasteAndCopyKeys) {
    auto items = parseScript(
        "clipboard Zeile 1\\nZeile\\t2 \\\\ Ende\nclip saved\n"
        "key Ctrl+V\nkey Shift+Ins\nkey Ctrl+C\n");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, ScriptItem::SetClipboard);
    EXPECT_EQ(items[0].name, "Zeile 1\nZeile\t2 \\ Ende");
    EXPECT_EQ(items[1].kind, ScriptItem::SaveClipboard);
    EXPECT_EQ(items[1].name, "saved");
    EXPECT_EQ(items[2].key, keys::Paste);
    EXPECT_EQ(items[3].key, keys::Paste);
    EXPECT_EQ(items[4].key, keys::Copy);
    EXPECT_THROW(parseScript("clipboard a\\qb\n"), ScriptParseError);
    EXPECT_THROW(parseScript("clip a/b\n"), ScriptParseError);
}

TEST(Clipboard, PasteIntoAnInputLineTypesTheClipboardAheadOfTheNextKeys) {
    VirtualClock clock;
    HeadlessBackend backend(parseScript("type ab\nclipboard M\u00fc\u20acller\nkey Ctrl+V\n"
                                        "type !\nkey Enter\n"),
                            {}, clock);
    Dos dos;
    Kit kit(backend, dos);
    kit.GtInit();
    EXPECT_EQ(kit.GtInputLine(21, 10, 15, 60, 3, " "),
              "abM\x81"
              "EURller!");
    // The pasted line end is an Enter: it ends the input as a typed one would.
    HeadlessBackend second(parseScript("clipboard eins\\nzwei\nkey Ctrl+V\n"), {}, clock);
    Kit kit2(second, dos);
    kit2.GtInit();
    EXPECT_EQ(kit2.GtInputLine(21, 10, 15, 60, 3, " "), "eins");
    // The rest of the paste belonged to the input; the screen after it reads no keys of it.
    EXPECT_THROW(kit2.readKey(), ProgramStop);
}

namespace {

size_t beeps(const std::string& trace) {
    size_t n = 0;
    for (size_t at = trace.find("beep\n"); at != std::string::npos;
         at = trace.find("beep\n", at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(Clipboard, CtrlCInTheViewerCopiesTheRecordShown) {
    DataDir d;
    std::string text = std::string("Erste Zeile   ").append(78 - 14, ' ') + cp("Zweite mit Ümlaut");
    d.addRecords(1, {{"1 A 1/90", "AG", "Kauf", "eins"},
                     {cp("9 O 45/94   "), std::string("LG K\x94ln\0\0", 9), "Stau", text}});
    auto r = play(d, std::string(kToMainMenu) + "key 1\nkey Right\nkey Ctrl+C\nclip copied\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(readText(r.out / "copied.txt"),
              "9 O 45/94\nLG K\u00f6ln\nStau\nErste Zeile\nZweite mit \u00dcmlaut");
    EXPECT_NE(r.trace.find("clipboard \"9 O 45/94\\nLG K\u00f6ln\\nStau\\nErste Zeile\\n"),
              std::string::npos);
}

// Pasting is typing: the fields fill as the same keys typed would fill them, word carry and the
// field's end included; a character that code page 437 lacks is typed as its substitute, one
// with no substitute either is left out with one beep.
TEST(Clipboard, PasteInTheEditorTypesTheClipboard) {
    std::string longLine =
        "Die Ausgleichszahlung steht dem Fluggast auch dann zu, wenn die Verspaetung auf einem "
        "technischen Defekt beruht";
    struct Case {
        const char* what;
        std::string clipboard;  // as the script writes it
        std::string typed;      // the same as typed keys
        size_t beeps;
    } cases[] = {
        {"fields and text lines", "4 U 1/99\\nAG K\u00f6ln\\nKauf\\nZeile eins\\nZeile zwei",
         "type 4 U 1/99\nkey Enter\ntype AG K\u00f6ln\nkey Enter\ntype Kauf\nkey Enter\n"
         "type Zeile eins\nkey Enter\ntype Zeile zwei\n",
         0},
        {"a long line carries its last word", "A\\n\\n\\n" + longLine,
         "type A\nkey Enter\nkey Enter\nkey Enter\ntype " + longLine + "\n", 0},
        {"substitutes for what code page 437 lacks", "5 \u20ac \u2013 \u201eja\u201c",
         "type 5 EUR - \"ja\"\n", 0},
        {"characters with neither form nor substitute", "5 \u4e2d\u4e2d und \u20ac",
         "type 5  und EUR\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* key : {"Ctrl+V", "Shift+Ins"}) {
            DataDir pasted, typed;
            auto p = play(pasted, std::string(kToMainMenu) + "key n\nclipboard " + c.clipboard +
                                      "\nkey " + key + "\ncells form\n");
            auto t = play(typed, std::string(kToMainMenu) + "key n\n" + c.typed + "cells form\n");
            ASSERT_EQ(p.exitCode, 0);
            EXPECT_EQ(p.cells("form"), t.cells("form")) << key;
            EXPECT_EQ(beeps(p.trace), c.beeps + beeps(t.trace)) << key;
        }
    }
}

namespace {

// A text line of exactly 78 characters: words that a carry would take along, the last one
// ending in the last column.
std::string fullLine(int n) {
    std::string line = "Zeile " + std::to_string(n) + " des Urteils, die bis an den Rand reicht:";
    while (line.size() < 78) line += " Wort";
    line.resize(77);
    if (line.back() == ' ') line.back() = 'x';
    return line + "z";
}

std::string lines(const std::vector<std::string>& text) {
    std::string t;
    for (const std::string& l : text) {
        std::string line = cp(l);
        line.resize(78, ' ');
        t += line;
    }
    return t;
}

// The record as the form shows it: every byte 0 a blank, each part padded to its width.
std::string shown(std::string part, size_t width) {
    part.resize(width, ' ');
    std::replace(part.begin(), part.end(), '\0', ' ');
    return part;
}

}  // namespace

// A record copied in the viewer (Ctrl+C) and pasted into an empty form gives the same record
// back: a line that fills its row ends there, and the empty lines between stay as they were.
TEST(Clipboard, ARecordCopiedAndPastedIntoAnEmptyFormComesBackTheSame) {
    const std::string sixty(60, 'A');
    std::vector<std::string> fifteen;
    for (int n = 1; n <= 15; ++n) fifteen.push_back(fullLine(n));
    struct Case {
        const char* what;
        DataDir::Record record;
    } cases[] = {
        {"fifteen full lines", {"4 U 1/99", "AG K\x94ln", "Kauf", lines(fifteen)}},
        {"a full line and the next",
         {"1 BvR 12/95", "BVerfG", "Gleichheit", lines({fullLine(1), "Zweite Zeile."})}},
        {"a full line that ends in a full stop",
         {"AZ", "LG", "Wort", lines({std::string(69, 'x') + "tigt, s..", "Zweite Zeile."})}},
        {"empty lines between",
         {"12 O 345/93", "", "Miete",
          lines({fullLine(1), "", "", fullLine(4), "kurz", "", fullLine(7)})}},
        {"the last line only",
         {"", "", "",
          lines({"", "", "", "", "", "", "", "", "", "", "", "", "", "", fullLine(15)})}},
        {"fields of 60",
         {sixty, std::string(59, 'b') + "c", std::string(30, 'd') + " " + std::string(29, 'e'),
          lines({fullLine(1)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir d;
        writeTitlesAzCheckOff(d);
        d.addRecords(1, {c.record});
        auto r = play(d, std::string(kToMainMenu) +
                             "key 1\nkey Ctrl+C\nkey Esc\nkey n\nkey Ctrl+V\nkey Alt+U\nkey Enter\n"
                             "key Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        const std::string parts[] = {"A", "G", "S", "T"};
        const size_t widths[] = {60, 60, 60, 1170};
        for (int p = 0; p < 4; ++p) {
            std::string file = r.file("JXKAA" + parts[p] + ".jxd");
            ASSERT_EQ(file.size(), 2 * widths[p]) << parts[p];
            EXPECT_EQ(shown(file.substr(widths[p]), widths[p]),
                      shown(file.substr(0, widths[p]), widths[p]))
                << parts[p];
        }
        EXPECT_EQ(r.trace.find("beep"), std::string::npos);
    }
}
