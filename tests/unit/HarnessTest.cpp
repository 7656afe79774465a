// The script language and the exit codes of judex-play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/DosError.h"
#include "platform/Screen.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/Script.h"
#include "tests/support/Play.h"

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
    // A character without a CP437 form comes as the window's text input gives it.
    items = parseScript("type \u00a7\u20ac\n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, Key::character(0x15));
    EXPECT_EQ(items[1].key, keys::TextInput);
    EXPECT_EQ(items[1].name, "\u20ac");
}

TEST(Script, BadLinesNameTheirNumber) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {{"key Enter\nkey Nothing\n", 2},
                 {"bogus\n", 1},
                 {"\n\nclick 1\n", 3},
                 {"wait -5\n", 1},
                 {"type a\xff\n", 1},  // no UTF-8
                 {"fault write EWHAT\n", 1},
                 {"key Enter\nclick 99999999999 1\n", 2},  // beyond an int
                 {"wait 99999999999\n", 1},
                 {"key F4294967301\n", 1},  // would wrap round an int to F5
                 {"key F010\n", 1},
                 {"settle\nsettle now\n", 2}};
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
// --help names every command a script may hold, each on a line of its own, and runs nothing.
TEST(JudexPlay, HelpNamesEveryScriptCommand) {
    DataDir d;
    std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() + " --help >" +
                       (d.path() / "help.txt").string();
    ASSERT_EQ(WEXITSTATUS(std::system(call.c_str())), 0);
    std::string help = d.read("help.txt");
    // A line of every command the script parser takes.
    const char* lines[] = {"key Enter",
                           "type abc",
                           "click 10 20",
                           "press 10 20",
                           "release",
                           "move 1 2",
                           "wait 50",
                           "shot a",
                           "cells a",
                           "clipboard x\\ny",
                           "clip a",
                           "close",
                           "fault write ENOSPC 2 JXKAAT",
                           "fault clear"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NO_THROW(parseScript(std::string(line) + "\n"));
        std::string command = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_NE(help.find("\n  " + command + " "), std::string::npos);
    }
    for (const char* option : {"--dir", "--out", "--trace", "--printer", "--clock", "--no-mouse"})
        EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    for (const char* key : {"Enter", "Esc", "F10", "Alt+X", "Ctrl+V", "Shift+Ins", "Ctrl+C"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
    EXPECT_FALSE(std::filesystem::exists(d.path() / "working.tmp"));
}
#endif

#ifdef JUDEX_PLAY_PATH
// The headless tour of scripts/run.sh writes every screenshot it names, on a new, empty data
// directory (only the help text in it) as on the demo data; and a shot the program never got to
// is named on standard error.
TEST(JudexPlay, DemoTourWritesEveryShotItNames) {
    const std::string source = JUDEX_SOURCE_DIR;
    std::string tour = source + "/scripts/demo.play";
    std::vector<std::string> shots;
    std::ifstream in(tour, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const ScriptItem& item : parseScript(text))
        if (item.kind == ScriptItem::Shot) shots.push_back(item.name + ".png");
    ASSERT_FALSE(shots.empty());
    for (bool withRecords : {false, true}) {
        SCOPED_TRACE(withRecords ? "demo data" : "empty data directory");
        DataDir d;
        for (const auto& f : std::filesystem::directory_iterator(source + "/data/demo"))
            if (withRecords || f.path().filename() == "judex.doc")
                std::filesystem::copy(f.path(), d.path() / f.path().filename());
        std::filesystem::create_directory(d.path() / "out");
        std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() +
                           " --out " + (d.path() / "out").string() + " " + tour + " 2>" +
                           (d.path() / "err.txt").string();
        EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 0);
        for (const std::string& shot : shots)
            EXPECT_TRUE(std::filesystem::exists(d.path() / "out" / shot)) << shot;
        EXPECT_EQ(d.read("err.txt"), "");
    }
    DataDir d;
    d.write("quit.play", "key Enter\nkey Enter\nkey Esc\nshot late\ncells later\n");
    std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() + " --out " +
                       d.path().string() + " " + (d.path() / "quit.play").string() + " 2>" +
                       (d.path() / "err.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 0);
    EXPECT_NE(d.read("err.txt").find("not written: late.png later.txt"), std::string::npos)
        << d.read("err.txt");
}
#endif

#ifdef JUDEX_PLAY_PATH
TEST(JudexPlay, ADirectoryIsNoScript) {
    DataDir d;
    std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() + " " +
                       d.path().string() + " 2>" + (d.path() / "err.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 2);
    EXPECT_NE(d.read("err.txt").find("cannot read script"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(d.path() / "working.tmp"));  // nothing ran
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
TEST(JudexPlay, ClockStartsAtTheGivenTime) {
    struct Case {
        const char* clock;
        const char* log;  // the log written at the quit
    } cases[] = {{"2024-02-29 23:59:59", "\"02-29-2024\"\r\n\"23:59:59\"\r\n\"23:59:59\"\r\n"},
                 {"2026-1-5 9:00:00", "\"01-05-2026\"\r\n\"09:00:00\"\r\n\"09:00:00\"\r\n"}};
    for (const Case& c : cases) {
        DataDir d;
        d.write("ok.play", "key Enter\nkey Enter\nkey Esc\n");
        std::string call = std::string(JUDEX_PLAY_PATH) + " --dir " + d.path().string() +
                           " --clock \"" + c.clock + "\" " + (d.path() / "ok.play").string();
        EXPECT_EQ(WEXITSTATUS(std::system(call.c_str())), 0) << c.clock;
        EXPECT_EQ(d.read("working.tmp"), c.log) << c.clock;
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

// The backend's timeline, poll by poll: when keys, presses and releases arrive, how virtual time
// moves, when a shot is taken and when the run stops.
TEST(Harness, ItemsArriveAtTheirPollsInVirtualTime) {
    namespace fs = std::filesystem;
    DataDir d;
    enum Poll { Mouse, Keyboard, Pause100 };
    struct Step {
        Poll poll;
        int key;                 // the key a keyboard read delivers (-1 none)
        int buttons;             // the mouse buttons a mouse poll sees
        int64_t ms;              // virtual time after the poll
        const char* shotBefore;  // a cell dump that must not exist yet (empty: none)
    };
    const Step steps[] = {
        {Mouse, -1, 0, 10, "one"},      // a pending key is no news for the mouse: 10 ms
        {Keyboard, 'a', 0, 10, "one"},  // delivered, no time passes
        {Keyboard, 'b', 0, 10, "one"},  // one key per read
        {Pause100, -1, 0, 110, "one"},  // a pause passes at once
        {Mouse, -1, 1, 110, ""},        // the shot "one" is taken here, and the click presses
        {Mouse, -1, 1, 120, ""},
        {Mouse, -1, 1, 130, ""},
        {Mouse, -1, 1, 140, ""},
        {Mouse, -1, 1, 150, ""},
        {Mouse, -1, 1, 160, ""},
        {Mouse, -1, 0, 160, "two"},      // released 50 ms after the press
        {Keyboard, 'c', 0, 160, "two"},  // the click is done: the key comes at once
        {Keyboard, -1, 0, 170, "two"},   // the wait runs
        {Mouse, -1, 0, 180, "two"},
        {Keyboard, -1, 0, 190, "two"},
        {Keyboard, 'd', 0, 190, ""},  // 30 ms have passed: shot "two", then the key
    };
    VirtualClock clock;
    HeadlessBackend::Options o;
    o.outDir = d.path().string();
    HeadlessBackend backend(
        parseScript("key a\nkey b\ncells one\nclick 5 6\nkey c\nwait 30\ncells two\nkey d\n"), o,
        clock);
    Screen screen;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("poll " + std::to_string(i));
        if (*s.shotBefore) {
            EXPECT_FALSE(fs::exists(d.path() / (std::string(s.shotBefore) + ".txt")));
        }
        backend.present(screen, true);
        if (s.poll == Mouse) {
            MouseInput m = backend.pollMouse();
            EXPECT_EQ(m.buttons, s.buttons);
            if (m.buttons) {
                EXPECT_EQ(m.x * 1000 + m.y, 5006);
            }
        } else if (s.poll == Keyboard) {
            auto k = backend.pollKey();
            EXPECT_EQ(k ? k->ch : -1, s.key);
        } else {
            backend.pause(100);
        }
        EXPECT_EQ(backend.clock().nowMs(), s.ms);
    }
    EXPECT_TRUE(fs::exists(d.path() / "one.txt"));
    EXPECT_TRUE(fs::exists(d.path() / "two.txt"));
    // The script has run out: a mouse poll goes on, the next keyboard read stops the run.
    EXPECT_EQ(backend.pollMouse().buttons, 0);
    EXPECT_THROW(backend.pollKey(), ProgramStop);
}

TEST(JudexPlay, ButtonHeldWhereOnlyTheMouseIsPolledEndsTheRun) {
    // Held on the title bar of the main menu, which only polls the mouse while a button is
    // down: the key after it can never be read, and the run must end instead of hanging.
    DataDir d;
    auto r = play(d, std::string(kToMainMenu) + "press 300 60\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.exists("working.tmp"));
}
