// The clipboard as the program sees it: text to be typed (code page 437, line ends as Enter)
// and lines put on it; and judex-play's own clipboard in a script.
#include <gtest/gtest.h>

#include "platform/Dos.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessBackend.h"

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
        {"5 \u20ac und \u1e9e", "5  und ", true},  // euro sign, capital sharp s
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
    EXPECT_EQ(kit.GtInputLine(21, 10, 15, 60, 3, " "), "abM\x81ller!");
    // The pasted line end is an Enter: it ends the input as a typed one would.
    HeadlessBackend second(parseScript("clipboard eins\\nzwei\nkey Ctrl+V\n"), {}, clock);
    Kit kit2(second, dos);
    kit2.GtInit();
    EXPECT_EQ(kit2.GtInputLine(21, 10, 15, 60, 3, " "), "eins");
    EXPECT_EQ(kit2.readKey(), Key::character('z'));
}
