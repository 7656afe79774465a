// The kit's buttons, saved areas, block copies and scrolling, on a backend that only answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Kit.h"
#include "platform/Pcx.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/Script.h"
#include "tests/support/Play.h"

namespace {

class StillBackend : public Backend {
  public:
    MouseInput mouse;
    bool mousePresent() override { return true; }
    std::optional<Key> pollKey() override { return std::nullopt; }
    MouseInput pollMouse() override { return mouse; }
    void present(const Screen&, bool) override {}
    void pause(int) override {}
    void beep() override {}
    Clock& clock() override { return clock_; }

  private:
    struct : Clock {
        int64_t nowMs() override { return 0; }
        WallTime wallTime() override { return {2026, 1, 5, 9, 0, 0}; }
    } clock_;
};

// Types the given keys, then Enter for ever.
struct TypingBackend : StillBackend {
    std::string keys;
    size_t at = 0;
    std::optional<Key> pollKey() override {
        if (at < keys.size()) return Key::character(static_cast<unsigned char>(keys[at++]));
        return Key::character(13);
    }
};

struct KitFixture : ::testing::Test {
    StillBackend backend;
    Dos dos;
    Kit kit{backend, dos};
    void SetUp() override { kit.GtInit(); }
    int buttonAt(int x, int y) {
        backend.mouse.x = x;
        backend.mouse.y = y;
        kit.GtMouseState(1);
        return kit.GtButtonAtMouse();
    }
};

}  // namespace

TEST_F(KitFixture, HitTestTakesTheLowestActiveButton) {
    kit.GtDefineButton(100, 100, 10, 10, 0, 7);  // corners in any order
    kit.GtDefineButton(50, 50, 200, 200, 0, 3);
    EXPECT_EQ(buttonAt(60, 60), 3);
    kit.GtDisableButton(3);
    EXPECT_EQ(buttonAt(60, 60), 7);
    EXPECT_EQ(buttonAt(150, 150), -1);
    kit.GtEnableButton(3);
    EXPECT_EQ(buttonAt(150, 150), 3);
    kit.GtDefineButton(300, 300, 310, 310, 0, 3);  // redefining replaces
    EXPECT_EQ(buttonAt(150, 150), -1);
    EXPECT_EQ(buttonAt(305, 305), 3);
    kit.GtDefineButton(0, 0, 10, 10, 0, 100);  // no such number: ignored
    EXPECT_EQ(buttonAt(5, 5), -1);
}

TEST_F(KitFixture, SavedAreasComeBackInOrderDownToTheLevel) {
    Screen& s = kit.screen();
    kit.fillBox(0, 0, 99, 99, 1);
    kit.GtSaveArea(0, 0, 99, 99);
    kit.fillBox(0, 0, 99, 99, 2);
    kit.GtSaveArea(10, 10, 20, 20);
    kit.fillBox(0, 0, 99, 99, 3);
    kit.GtRestoreAllAreas(1);  // only the inner area
    EXPECT_EQ(s.at(15, 15), 2);
    EXPECT_EQ(s.at(50, 50), 3);
    kit.GtRestoreArea(0);
    EXPECT_EQ(s.at(50, 50), 1);
    EXPECT_EQ(kit.savedAreaCount(), 0);
    kit.GtRestoreArea(0);  // nothing left: no effect
}

TEST_F(KitFixture, BlocksMoveToAndFromTheHiddenArea) {
    Screen& s = kit.screen();
    kit.fillBox(50, 60, 59, 69, 5);
    kit.GtCopyBlock(50, 60, 59, 69, 0, 350);
    kit.fillBox(50, 60, 59, 69, 0);
    kit.GtCopyBlock(0, 350, 9, 359, 50, 60);
    EXPECT_EQ(s.at(55, 65), 5);
}

TEST_F(KitFixture, ScrollMovesTheLastButtonsContentByLines) {
    Screen& s = kit.screen();
    kit.GtDefineButton(0, 0, 100, 101, 1, 96);
    kit.fillBox(1, 1, 99, 10, 4);  // line 1
    kit.GtSetColour(9);
    kit.GtSetLineHeight(10);
    kit.GtDrawButton(96);
    kit.GtScrollDown(1);
    EXPECT_EQ(s.at(50, 5), 9);   // vacated: the scroll colour
    EXPECT_EQ(s.at(50, 15), 4);  // line 1 is now line 2
    kit.GtScrollUp(1);
    EXPECT_EQ(s.at(50, 5), 4);
    EXPECT_EQ(s.at(50, 95), 9);
}

TEST_F(KitFixture, InputLineModes) {
    struct Case {
        int mode;
        const char* typed;
        const char* result;
    } cases[] = {{2, "-1a2.3.4-", "-12.34"},
                 {3, "a\x84~\x7F", "a\x84~\x7F"},
                 // Mode 3 takes the symbols below the blank too: § is 21, ¶ 20; not Tab.
                 {3, "\x15\x15 574 \x14\x01\x1f\t", "\x15\x15 574 \x14\x01\x1f"},
                 {0, "az{\x84\x15", "az"},
                 {2,
                  "\x15"
                  "1",
                  "1"}};
    for (const Case& c : cases) {
        TypingBackend typing;
        typing.keys = c.typed;
        Kit k(typing, dos);
        k.GtInit();
        EXPECT_EQ(k.GtInputLine(10, 10, 15, 60, c.mode, " "), c.result) << c.mode;
    }
}

TEST_F(KitFixture, EveryOutputIsOneTraceLineWithItsTextQuotedInUtf8) {
    struct TracingBackend : StillBackend {
        std::vector<std::string> lines;
        void trace(const std::string& line) override { lines.push_back(line); }
    } tracing;
    Kit k(tracing, dos);
    k.GtInit();
    k.GtDefineButton(30, 40, 10, 20, 14, 5);
    k.GtCaption(1, 3, 8, "Gr\x81\xE1\x65");
    k.GtText(100, 8, 14, 2, 8, "say \"hi\" \\ back");
    k.GtPrintAt(4, 16, 14, std::string("AZ\0 1", 5));  // a byte 0 shows as a blank
    k.beep();
    struct EnterBackend : TracingBackend {
        std::optional<Key> pollKey() override { return Key::character(13); }
    };
    const std::vector<std::string> expected = {"button 5 10 20 30 40 14", "caption 5 \"Grüße\"",
                                               "text 100 8 14 \"say \\\"hi\\\" \\\\ back\"",
                                               "print 4 16 14 \"AZ  1\"", "beep"};
    EXPECT_EQ(tracing.lines, expected);
    EnterBackend entering;
    Kit e(entering, dos);
    e.GtInputLine(22, 10, 7, 60, 3, " ");
    EXPECT_EQ(entering.lines, std::vector<std::string>{"input 22 10 \" \""});
}

TEST_F(KitFixture, TextDrawsAByteZeroAsABlank) {
    // A stored field keeps its unused cells as bytes 0; the windows that show a stored record
    // hand them to the kit as they are, so both kinds of text must leave the same pixels.
    for (bool cells : {false, true}) {
        Kit blanks(backend, dos), zeros(backend, dos);
        blanks.GtInit();
        zeros.GtInit();
        for (Kit* k : {&blanks, &zeros}) k->fillBox(0, 0, 639, 40, 3);
        std::string withZeros("AZ\0\0 1\0", 7), withBlanks = "AZ   1 ";
        if (cells) {
            blanks.printCells(2, 4, withBlanks, 14, 1);
            zeros.printCells(2, 4, withZeros, 14, 1);
        } else {
            blanks.GtText(12, 20, 15, 3, 8, withBlanks);
            zeros.GtText(12, 20, 15, 3, 8, withZeros);
        }
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(blanks.screen().at(x, y), zeros.screen().at(x, y))
                    << (cells ? "cells" : "text") << " at " << x << "," << y;
    }
}

TEST_F(KitFixture, PicturesDrawAtTheirPlaceAndBringTheirPaletteOnlyWithBit7) {
    DataDir d;
    std::array<Rgb, 256> palette{};
    palette[3] = {10, 20, 30};
    std::vector<uint8_t> pixels(4 * 2, 3);
    std::string good = encodePcx16(4, 2, pixels, palette);
    struct Case {
        const char* name;
        std::string bytes;
        int flags;
        bool drawn, paletteLoaded;
    } cases[] = {{"plain.pcx", good, 0, true, false},
                 {"withpal.pcx", good, 192, true, true},
                 {"cut.pcx", good.substr(0, good.size() - 3), 192, false, false},
                 {"missing.pcx", "", 192, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) d.write(c.name, c.bytes);
        kit.GtInit();
        Screen& s = kit.screen();
        kit.fillBox(0, 0, 639, 349, 9);
        Rgb before = s.palette()[3];
        kit.GtLoadPicture(636, 100, (d.path() / c.name).string(), c.flags);  // cut at the edge
        EXPECT_EQ(s.at(636, 100), c.drawn ? 3 : 9);
        EXPECT_EQ(s.at(639, 101), c.drawn ? 3 : 9);
        EXPECT_EQ(s.at(636, 102), 9);
        EXPECT_EQ(s.palette()[3].b, c.paletteLoaded ? 30 : before.b);
    }
}

TEST_F(KitFixture, InputLineEndsAtEnterEscOrItsMaximumLength) {
    struct Case {
        int maxLength;
        const char* typed;
        const char* result;
        int nextKey;  // the key left for the program after the line (13: none left, Enter)
    } cases[] = {{3, "abcd", "abc", 'd'},
                 {60,
                  "ab\x1b"
                  "c",
                  "\x1b", 'c'},
                 {60, "ab\b\bc\b", "", 13},
                 {60, "\b", "", 13}};
    for (const Case& c : cases) {
        TypingBackend typing;
        typing.keys = c.typed;
        Kit k(typing, dos);
        k.GtInit();
        k.fillBox(0, 0, 639, 349, 4);
        std::vector<uint8_t> field = k.screen().grab(0, 14 * 9, 639, 14 * 10 - 1);
        EXPECT_EQ(k.GtInputLine(10, 10, 4 ^ 15, c.maxLength, 3, " "), c.result) << c.typed;
        EXPECT_EQ(k.readKey()->ch, c.nextKey) << c.typed;
        if (!*c.result) {  // nothing typed is left on the field, and no cursor
            EXPECT_EQ(k.screen().grab(0, 14 * 9, 639, 14 * 10 - 1), field) << c.typed;
        }
    }
}

// Keys that act in an input line of mode 3: Enter, Esc, Backspace; a key with a scan code of
// its own (Ctrl+C, the cursor keys) and the Tab key are no characters and are not taken.
TEST_F(KitFixture, InputLineOfModeThreeTakesEveryCharacterButItsKeys) {
    VirtualClock clock;
    HeadlessBackend backend(parseScript("type \u00a7 1\nkey Ctrl+C\nkey Left\nkey Tab\n"
                                        "key Backspace\ntype 2\u00b6\nkey Enter\n"),
                            {}, clock);
    Kit k(backend, dos);
    k.GtInit();
    EXPECT_EQ(k.GtInputLine(21, 10, 15, 60, 3, " "), "\x15 2\x14");
}

// A character of the window's text input that code page 437 lacks is typed as its
// substitute, one key a character; what of it does not fit the input line is dropped with the
// line, not handed to the screen after it.
TEST_F(KitFixture, TextInputTypesSubstitutesAndTheInputLineKeepsWhatFits) {
    VirtualClock clock;
    HeadlessBackend backend(parseScript("type 5\u20ac\nkey x\n"), {}, clock);
    Kit k(backend, dos);
    k.GtInit();
    EXPECT_EQ(k.GtInputLine(21, 10, 15, 3, 3, " "), "5EU");
    EXPECT_EQ(k.readKey(), std::optional<Key>(Key::character('x')));

    struct Case {
        const char* typed;
        std::string keys;
        bool beep;
    } cases[] = {{"\u2013\u201e\u201c", "-\"\"", false},
                 {"\u20ac\u2026", "EUR...", false},
                 {"\u00a7\u00b0\u00e4", "\x15\xF8\x84", false},
                 {"a\u4e2db", "ab", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        struct TracingBackend : HeadlessBackend {
            using HeadlessBackend::HeadlessBackend;
            std::string traced;
            void trace(const std::string& line) override { traced += line + "\n"; }
        } typing(parseScript(std::string("type ") + c.typed + "\n"), {}, clock);
        Kit t(typing, dos);
        t.GtInit();
        std::string keys;
        try {
            for (;;)
                if (auto key = t.readKey()) keys += static_cast<char>(key->ch);
        } catch (const ProgramStop&) {
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(typing.traced.find("beep") != std::string::npos, c.beep);
        EXPECT_FALSE(t.lastKeyPasted());
    }
}

TEST_F(KitFixture, DosServiceModesAnswerZeroOrTheErrorNumber) {
    DataDir d;
    d.write("here.dat", "x");
    std::string dir = d.path().string() + "/";
    std::filesystem::path before = std::filesystem::current_path();
    struct Case {
        int mode;
        std::string text;
        int result;
    } cases[] = {{1, dir + "new.dat", 0},
                 {1, dir + "no/new.dat", 76},
                 {2, dir + "here.dat", 0},
                 {2, dir + "none.dat", 53},
                 {2, dir + "no/none.dat", 76},
                 {3, dir + "no", 76},
                 {4, "A:", 71},
                 {4, "q", 76},
                 {4, "c:\\", 0},
                 {5, "", 'C'}};
    for (const Case& c : cases)
        EXPECT_EQ(kit.GtDosService(c.mode, c.text), c.result) << c.mode << " " << c.text;
    EXPECT_FALSE(std::filesystem::exists(d.path() / "new.dat"));  // created and removed again
    EXPECT_EQ(kit.GtDosService(3, dir), 0);
    EXPECT_EQ(std::filesystem::current_path(), d.path());
    std::filesystem::current_path(before);
    EXPECT_GT(kit.GtDiskFreeKB("C:"), 0);
    EXPECT_EQ(kit.GtDiskFreeKB("A:"), 0);  // no disk in the floppy drive
}
