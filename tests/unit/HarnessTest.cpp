// The script language and the exit codes of judex-play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Play.h"
#include "platform/headless/Script.h"

TEST(Script, ParsesKeysTextAndMouse) {
    auto items = parseScript(
        "# comment\n\nkey Enter\nkey ä\nkey Alt+U\nkey F10\ntype a b\nclick 1 2\nwait 30\nshot "
        "x\n");
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].key, Key::character(13));
    EXPECT_EQ(items[1].key, Key::character(0x84));
    EXPECT_EQ(items[2].key, Key::scanCode(22));
    EXPECT_EQ(items[3].key, Key::scanCode(68));
    EXPECT_EQ(items[5].key, Key::character(' '));  // "type" keeps the blank
    EXPECT_EQ(items[7].kind, ScriptItem::Click);
    EXPECT_EQ(items[8].ms, 30);
}

TEST(Script, BadLinesNameTheirNumber) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {{"key Enter\nkey Nothing\n", 2},
                 {"bogus\n", 1},
                 {"\n\nclick 1\n", 3},
                 {"wait -5\n", 1},
                 {"type €\n", 1},
                 {"fault write EWHAT\n", 1},
                 {"key Enter\nclick 99999999999 1\n", 2},  // beyond an int
                 {"wait 99999999999\n", 1}};
    for (const Case& c : cases) {
        try {
            parseScript(c.text);
            ADD_FAILURE() << c.text;
        } catch (const ScriptParseError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
        }
    }
}

#ifdef JUDEX_PLAY_PATH
TEST(JudexPlay, ExitCodes) {
    DataDir d;
    d.write("ok.play", "key Enter\nkey Enter\nkey Esc\n");
    d.write("bad.play", "key Enter\nfly away\n");
    std::string base = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() + " --out " +
                       d.path().string();
    EXPECT_EQ(WEXITSTATUS(std::system((base + " " + (d.path() / "ok.play").string()).c_str())), 0);
    EXPECT_TRUE(std::filesystem::exists(d.path() / "working.tmp"));
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (base + " " + (d.path() / "bad.play").string() + " 2>/dev/null").c_str())),
              2);
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (base + " --clock yesterday " + (d.path() / "ok.play").string() + " 2>/dev/null")
                      .c_str())),
              2);
}
#endif

#ifdef JUDEX_PLAY_PATH
TEST(JudexPlay, BadCallsRunNothing) {
    struct Case {
        const char* options;
    } cases[] = {{"--clock \"2026-01-05 -1:00:00\""},
                 {"--clock \"2026-02-30 09:00:00\""},
                 {"--clock \"2026-01-05 09:00:00 tomorrow\""},
                 {"--trace /nonexistent/trace.txt"}};
    for (const Case& c : cases) {
        DataDir d;
        d.write("ok.play", "key Enter\nkey Enter\nkey Esc\n");
        std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() + " " +
                           c.options + " " + (d.path() / "ok.play").string() + " 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 2) << c.options;
        EXPECT_FALSE(std::filesystem::exists(d.path() / "working.tmp")) << c.options;
    }
}
#endif

#ifdef JUDEX_PLAY_PATH
// A shot or cell dump that cannot be written is a failure of the run, not a disk error of the
// program: no error box, and the run ends with status 1.
TEST(JudexPlay, UnwritableSnapshotEndsTheRun) {
    for (const char* item : {"shot a", "cells a"}) {
        DataDir d;
        d.write("s.play", std::string("key Enter\n") + item + "\nkey Enter\nkey Esc\n");
        std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() +
                           " --out /nonexistent --trace " + (d.path() / "t.txt").string() + " " +
                           (d.path() / "s.play").string() + " 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 1) << item;
        EXPECT_EQ(d.read("t.txt").find("FEHLER"), std::string::npos) << item;
    }
}
#endif
