// The information and setup screen: the free space and path lines, its keys and buttons, the
// title panel, and "L", "S" and "R" with the bytes of the title file they read and write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "setup/InfoSetup.h"
#include "setup/TitleRename.h"
#include "store/RubrikTable.h"
#include "tests/support/Buttons.h"
#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"

namespace fs = std::filesystem;

namespace {

// The common start of the scripts here. A run whose start stops at an error box can't use it,
// since one more Enter is needed there before "i".
const std::string kToInfo = std::string(kToMainMenu) + "key i\n";
// Clicks on the buttons of the screen (by the last row of a number: "L", not its label) and of
// the title panel.
std::string click(int number) {
    // The loop has no break on purpose: number 14 stands on two rows, the "S E T U P" label and
    // then "L", and the later row must win. The number asked for must be in the table.
    const ButtonSpec* found = nullptr;
    for (const ButtonSpec& b : infoSetupButtons())
        if (b.number == number) found = &b;
    return clickAt(found->place);
}
// Functions, not constants: the screen's table is built when the program's statics are.
std::string clickTitel() {
    return click(info_setup::Titles);
}
std::string clickL() {
    return click(info_setup::Load);
}
std::string clickR() {
    return click(info_setup::Reset);
}
std::string clickQuit() {
    return click(info_setup::Quit);
}
// Taken by its position, the third row, because click() with its number would find the "L" row
// that shares it.
std::string clickSetupLabel() {
    return clickAt(infoSetupButtons()[2].place);
}
// `i` counts from 1, as the caption numbers in the trace do.
std::string clickTitle(int i) {
    return clickAt(titlePanelButton(i));
}
// The trace line of one button of the main screen, used as the mark that this screen was drawn.
// Counting it tells how often the program came there, and its last occurrence is where the search
// for the final captions begins.
const std::string kMainMenu = "button 11 340 240 520 260 14";

// Read in binary, so that the CR LF line ends reach the byte comparisons unchanged.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(JUDEX_SOURCE_DIR) + "/tests/fixtures/titlefile/" + name,
                     std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The titles are written bare, without quotes, so a title with a comma or with outer blanks has to
// be put together by the test itself. `settings` is appended as it stands: callers give the padded
// number lines with their CR LF, or "" for titles alone.
std::string titleFile(const std::vector<std::string>& titles, const std::string& settings) {
    std::string out;
    for (const std::string& t : titles) out += cp(t) + "\r\n";
    return out + settings;
}

// Taken from a fresh table instead of a list written out here, so the expected bytes follow the
// program's own defaults. They are turned to UTF-8 because titleFile() expects its titles that way
// and converts them itself.
std::vector<std::string> builtInTitles() {
    RubrikTable table;
    std::vector<std::string> t;
    for (int r = 1; r <= 10; ++r) t.push_back(cp437::toUtf8(table.caption(r)));
    return t;
}

// Ten titles that differ from the built-in ones, so a caption or a file line shows at once whether
// it came from the test's file or from the defaults.
const std::vector<std::string> kLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

// The figure of the free-space line.
long long freeSpaceShown(const std::string& trace) {
    // The opening quote of the trace text is part of the tag. stoll skips leading blanks and stops
    // at the first character that is no digit, so the " Kbyte" after the figure does no harm. A
    // trace without the line gives -1, which no real figure can be.
    const std::string tag = "\"Freie Speicherkapazität          : ";
    size_t at = trace.find(tag);
    if (at == std::string::npos) return -1;
    return std::stoll(trace.substr(at + tag.size()));
}

}  // namespace

TEST(InfoSetup, ScreenWithItsButtonsAndThema) {
    DataDir d;
    auto r = play(d, kToInfo + "cells info\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "\"Thema: Information & Setup\""));
    // The buttons are searched from the heading onwards, so that lines the main screen drew before
    // it cannot satisfy the check.
    size_t from = r.trace.find("\"Thema: Information & Setup\"");
    for (const char* line : {"button 1 19 327 108 345 0\ncaption 1 \"QUIT INFO\"",
                             "button 13 400 330 520 346 0\ncaption 13 \"Titel\"",
                             "button 14 530 310 630 326 0\ncaption 14 \"S E T U P\"",
                             "button 14 530 330 560 346 0\ncaption 14 \"L\"",
                             "button 15 565 330 595 346 0\ncaption 15 \"S\"",
                             "button 16 600 330 630 346 0\ncaption 16 \"R\""})
        EXPECT_NE(r.trace.find(line, from), std::string::npos) << line;
    // The path is compared in its canonical form, with links resolved, and with a slash at its
    // end.
    EXPECT_TRUE(has(r.trace, "text 50 15 14 \"Aktueller Pfad                   : " +
                                 fs::canonical(d.path()).string() + "/\""));
    // ESC went back to the main screen, the second ESC ended the program.
    EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
    EXPECT_TRUE(r.exists("working.tmp"));
}

TEST(InfoSetup, FreeSpaceIsThatOfTheDataDirectorysFileSystem) {
    // The temporary directory and a memory file system: two file systems, two figures, each as
    // df shows it under "Available" (blocks free to the user, in KB).
    std::vector<fs::path> parents = {fs::temp_directory_path()};
    // With the error code a system that has no /dev/shm gives false here instead of an exception.
    std::error_code ec;
    // Different capacities serve as the sign of two file systems. With equal ones the directory is
    // left out, since the final comparison would then prove nothing.
    if (fs::is_directory("/dev/shm", ec) &&
        fs::space("/dev/shm").capacity != fs::space(fs::temp_directory_path()).capacity)
        parents.push_back("/dev/shm");
    std::vector<long long> shown;
    for (const fs::path& parent : parents) {
        SCOPED_TRACE(parent.string());
        DataDir d(parent);
        auto r = play(d, kToInfo + "key Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        long long kb = freeSpaceShown(r.trace);
        // Integer division drops a broken kilobyte, so whole KB are compared. The tolerance below
        // is 65536 KB, that is 64 MB.
        long long expected = static_cast<long long>(fs::space(d.path()).available / 1024);
        // Other programs write while the test runs: a small drift is allowed.
        EXPECT_NEAR(static_cast<double>(kb), static_cast<double>(expected), 65536.0);
        EXPECT_TRUE(has(r.trace, " Kbyte\""));
        shown.push_back(kb);
    }
    // The skip comes after the loop, so the figure of the first file system has been checked
    // against its real space even where there is no second one.
    if (shown.size() < 2) GTEST_SKIP() << "no second file system to compare with";
    // A figure measured on a fixed place, such as the current directory, would come out the same
    // in both runs.
    EXPECT_NE(shown[0], shown[1]);
}

// The scripts of the table end without leaving the setup screen, so a single drawing of the main
// screen proves that the command stayed there. Quitting draws it a second time and therefore has a
// run of its own below.
TEST(InfoSetup, KeysAndClicksChooseTheirCommands) {
    struct Case {
        const char* name;
        std::string input;
        int flashed;  // the button flashed, 0 for none
    } cases[] = {
        {"T opens the panel", "key t\nkey Esc\n", info_setup::Titles},
        {"a click on Titel", clickTitel() + "key Esc\n", info_setup::Titles},
        {"L", "key L\n", info_setup::Load},
        {"a click on L", clickL(), info_setup::Load},
        {"S", "key s\n", info_setup::Save},
        {"R", "key r\n", info_setup::Reset},
        {"a click on R", clickR(), info_setup::Reset},
        {"the S E T U P label does nothing", clickSetupLabel(), 0},
        {"other keys do nothing", "key x\nkey Enter\nkey Down\n", 0},
    };
    const std::pair<int, const char*> commands[] = {{info_setup::Titles, "Titel"},
                                                    {info_setup::Load, "L"},
                                                    {info_setup::Save, "S"},
                                                    {info_setup::Reset, "R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, kToInfo + c.input + "cells after\n");
        ASSERT_EQ(r.exitCode, 0);
        for (auto [number, caption] : commands) {
            // A flash shows as the same caption line twice in direct succession. Plain drawing
            // puts a "button" line before each caption, so it cannot produce the pair. Comparing
            // for all four commands also catches a key that flashes the wrong button.
            std::string line = "caption " + std::to_string(number) + " \"" + caption + "\"\n";
            EXPECT_EQ(has(r.trace, line + line), c.flashed == number) << caption;
        }
        EXPECT_EQ(countOf(r.trace, kMainMenu), 1);  // still on the setup screen
    }
    DataDir d;
    auto quit = play(d, kToInfo + clickQuit() + "cells after\n");
    EXPECT_EQ(countOf(quit.trace, kMainMenu), 2);
}

TEST(InfoSetup, DataDirectoryWithoutACp437Name) {
    // The path shows ■ for characters code page 437 lacks; the free space is still measured
    // on the directory the name stands for.
    DataDir parent;
    // Neither character exists in code page 437, and the data directory is created below this one,
    // so the unmappable name sits in the middle of the path.
    fs::create_directory(parent.path() / "日本");
    DataDir d(parent.path() / "日本");
    auto r = play(d, kToInfo + "key Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(has(r.trace, "FEHLER"));
    EXPECT_GT(freeSpaceShown(r.trace), 0);
    // One ■ stands for one character, not for one byte: two characters of three UTF-8 bytes give
    // "■■". The parts before and after must appear unchanged.
    std::string shown =
        fs::canonical(parent.path()).string() + "/■■/" + d.path().filename().string() + "/";
    EXPECT_TRUE(has(r.trace, "\"Aktueller Pfad                   : " + shown + "\""));
}

// The first run leaves without "S" and must write nothing; the second saves and its bytes are
// compared. The blanks after "type " belong to the input: "type  Miete " gives the title " Miete
// ", with a blank on both sides.
TEST(InfoSetup, RenamedTitlesReachTheMainScreenAndTheFileOnlyWithS) {
    DataDir d;
    // Title 2 by the keyboard, title 5 by the mouse; ABBRUCH keeps the changes in memory.
    auto r = play(d, kToInfo + "key t\nkey Down\nkey Enter\ntype Bank, Kredit\nkey Enter\n" +
                         clickTitle(5) + "type  Miete\nkey Enter\nshot panel\nkey Esc\nkey Esc\n" +
                         "cells main\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "\"Neuer Titel für Bank & Versicherung\""));
    EXPECT_TRUE(has(r.trace, "caption 2 \"Bank, Kredit\""));
    EXPECT_TRUE(has(r.trace, "caption 5 \" Miete\""));
    EXPECT_FALSE(r.exists("jxtitel.dat"));  // no "S": nothing on disk

    auto s = play(d, kToInfo + "key t\nkey Down\nkey Enter\ntype Bank, Kredit\nkey Enter\n" +
                         clickTitle(5) + "type  Miete \nkey Enter\nkey Esc\nkey s\nkey Esc\n");
    ASSERT_EQ(s.exitCode, 0);
    auto titles = builtInTitles();
    std::string expected;
    // `i` counts from 0, so 1 is title 2 and 4 is title 5. The title with a comma and the one with
    // outer blanks stand in quotes in the file, the untouched ones stand bare.
    for (int i = 0; i < 10; ++i)
        expected += (i == 1   ? std::string("\"Bank, Kredit\"")
                     : i == 4 ? std::string("\" Miete \"")
                              : cp(titles[i])) +
                    "\r\n";
    expected += " 1 \r\n 1 \r\n 10 \r\n";
    EXPECT_EQ(s.file("jxtitel.dat"), expected);
    // The save leaves no file of the intermediate name behind.
    EXPECT_FALSE(s.exists("jxtitel.dat.new"));

    // The next start reads them back unchanged.
    auto next = play(d, std::string(kToMainMenu) + "key Esc\n");
    EXPECT_TRUE(has(next.trace, "caption 2 \"Bank, Kredit\""));
    EXPECT_TRUE(has(next.trace, "caption 5 \" Miete \""));
}

TEST(InfoSetup, TitlePanelFocusEmptyInputAndUnwritableTitles) {
    struct Case {
        const char* name;
        std::string input;  // inside the panel
        const char* prompt;
        // The title whose caption is looked up on the main screen at the end. In `expected` a
        // quote is written with a backslash before it, because the trace shows it so.
        int title;
        const char* expected;
        bool beep;
    } cases[] = {
        {"Up from 1 wraps to 10", "key Up\nkey Enter\ntype X\nkey Enter\n",
         "Neuer Titel für Tips & Notizen", 10, "X", false},
        {"Down from 10 wraps to 1", "key Up\nkey Down\nkey Enter\ntype X\nkey Enter\n",
         "Neuer Titel für Verkehrsrecht", 1, "X", false},
        {"an empty input keeps the title", "key Enter\nkey Enter\n",
         "Neuer Titel für Verkehrsrecht", 1, "Verkehrsrecht", false},
        {"ESC in the input keeps the title", "key Enter\ntype Neu\nkey Esc\n",
         "Neuer Titel für Verkehrsrecht", 1, "Verkehrsrecht", false},
        {"a quote and a comma cannot be stored", "key Enter\ntype Er sagt \"ja\", gut\nkey Enter\n",
         "Neuer Titel für Verkehrsrecht", 1, "Verkehrsrecht", true},
        {"a quote alone can", "key Enter\ntype Sagt \"ja\"\nkey Enter\n",
         "Neuer Titel für Verkehrsrecht", 1, "Sagt \\\"ja\\\"", false},
        // The mouse edits title 3; the focus stays on 1, so Enter edits title 1 next.
        {"the focus does not follow the mouse",
         clickTitle(3) + "key Enter\nkey Enter\ntype Y\nkey Enter\n",
         "Neuer Titel für Verkehrsrecht", 1, "Y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        // The three Esc lead from the panel to the setup screen, from there to the main screen,
        // and out of the program.
        auto r = play(d, kToInfo + "key t\n" + c.input + "key Esc\nkey Esc\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_TRUE(has(r.trace, std::string("\"") + c.prompt + "\"")) << c.prompt;
        // The captions count from the last drawing of the main screen, after the panel was left.
        // An earlier drawing still carries the old title and would satisfy the cases that expect
        // it kept.
        size_t main = r.trace.rfind(kMainMenu);
        ASSERT_NE(main, std::string::npos);
        EXPECT_NE(
            r.trace.find("caption " + std::to_string(c.title) + " \"" + c.expected + "\"", main),
            std::string::npos)
            << c.expected;
        size_t panel = r.trace.find("\"Titel ändern\"");
        EXPECT_EQ(r.trace.find("\nbeep\n", panel) != std::string::npos, c.beep);
    }
}

// R changes the titles in memory and leaves the file alone. That is why "R then L then S" can give
// the old bytes back: L reads the untouched file again and S writes what it read.
TEST(InfoSetup, SaveLoadAndResetGiveTheFileBytes) {
    const std::string custom = fixture("good.dat");
    struct Case {
        const char* name;
        std::string start;  // the title file at start-up ("" none)
        std::string input;  // on the setup screen
        std::string expected;
    } cases[] = {
        {"S writes what the start read", custom, "key s\n", custom},
        {"R then S writes the built-in titles and 1, 1, 10", custom, "key r\nkey s\n",
         titleFile(builtInTitles(), " 1 \r\n 1 \r\n 10 \r\n")},
        {"R then L then S gives the file back", custom, "key r\nkey l\nkey s\n", custom},
        {"L without a file does nothing", "", "key l\nkey s\n",
         titleFile(builtInTitles(), " 1 \r\n 1 \r\n 10 \r\n")},
        {"a setting out of its range keeps its value, the titles are taken",
         fixture("setting-out-of-range.dat"), "key s\n",
         titleFile(kLetters, " 1 \r\n 0 \r\n 10 \r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        // An empty `start` means that no title file exists at all, which is not the same as a file
        // of no bytes.
        if (!c.start.empty()) d.write("jxtitel.dat", c.start);
        auto r = play(d, kToInfo + c.input + "key Esc\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.file("jxtitel.dat"), c.expected);
        EXPECT_FALSE(has(r.trace, "FEHLER"));
    }
}

TEST(InfoSetup, LoadOfABrokenTitleFileTakesOverNothingAndShowsError62) {
    for (const char* name :
         {"malformed/too-short.dat", "malformed/garbled-number.dat", "malformed/titles-only.dat"}) {
        SCOPED_TRACE(name);
        DataDir d;
        d.write("jxtitel.dat", fixture(name));
        // The start fails on it too (error 62, Enter); then title 1 is renamed and L tried.
        auto r = play(d,
                      "key Enter\nkey Enter\nkey Enter\nkey i\nkey t\nkey Enter\n"
                      "type Neu\nkey Enter\nkey Esc\nkey l\nkey Enter\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        // One box comes from the start and one from "L". The failed "L" also leads back to the
        // main screen, hence its two drawings below.
        EXPECT_EQ(countOf(r.trace, "\" !!! FEHLER !!! Nr.: 62\""), 2);
        // Back on the main screen with the title of this run and the other defaults.
        EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
        size_t last = r.trace.rfind(kMainMenu);
        // Title 1 keeps the new name and title 2 the built-in one. A load that took over titles
        // before it met the broken part would have replaced both.
        EXPECT_NE(r.trace.find("caption 1 \"Neu\"", last), std::string::npos);
        EXPECT_NE(r.trace.find("caption 2 \"Bank & Versicherung\"", last), std::string::npos);
        EXPECT_EQ(r.file("jxtitel.dat"), fixture(name));
    }
}

TEST(InfoSetup, AFailedSaveLeavesTheOldFileAndASecondSaveSucceeds) {
    struct Case {
        // The fault stands in the script right before "key s" and strikes once, so the same run
        // can save successfully afterwards. `number` is the error the box shows for it: 61 for the
        // full disk, 57 for the failed sync, 70 for the read-only file system.
        const char* fault;
        const char* number;
    } cases[] = {
        {"fault write ENOSPC 1 jxtitel.dat\n", "61"},
        {"fault sync EIO 1 jxtitel.dat\n", "57"},
        {"fault create EROFS 1 jxtitel.dat\n", "70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        DataDir d;
        // The settings 0, 1, 7 differ from the defaults 1, 1, 10, so a file rewritten from
        // defaults would be noticed.
        const std::string old = titleFile(kLetters, " 0 \r\n 1 \r\n 7 \r\n");
        d.write("jxtitel.dat", old);
        auto r = play(d, kToInfo + "key t\nkey Enter\ntype Neu\nkey Enter\nkey Esc\n" + c.fault +
                             "key s\nkey Enter\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_TRUE(has(r.trace, std::string("\" !!! FEHLER !!! Nr.: ") + c.number + "\""));
        EXPECT_EQ(r.file("jxtitel.dat"), old);
        EXPECT_FALSE(r.exists("jxtitel.dat.new"));
        // The error returned to the main screen, with the titles of memory.
        size_t last = r.trace.rfind(kMainMenu);
        ASSERT_NE(last, std::string::npos);
        EXPECT_NE(r.trace.find("caption 1 \"Neu\"", last), std::string::npos);

        // The first run left the file as it was, so this one starts from the same state. Its first
        // "s" fails and Enter leads to the main screen; "i" opens the setup screen again and the
        // second "s" must write the new title together with the old settings 0, 1, 7.
        auto again = play(d, kToInfo + "key t\nkey Enter\ntype Neu\nkey Enter\nkey Esc\n" +
                                 c.fault + "key s\nkey Enter\nkey i\nkey s\nkey Esc\nkey Esc\n");
        ASSERT_EQ(again.exitCode, 0);
        auto titles = kLetters;
        titles[0] = "Neu";
        EXPECT_EQ(again.file("jxtitel.dat"), titleFile(titles, " 0 \r\n 1 \r\n 7 \r\n"));
    }
}

TEST(StartUp, SetupFileWithAnyFormatOrModeIsTakenOver) {
    for (const char* numbers : {" 0 \r\n 4 \r\n", " 2 \r\n 0 \r\n", " 7 \r\n 1 \r\n"}) {
        SCOPED_TRACE(numbers);
        DataDir d;
        // The setup file holds three quoted strings, two numbers and then the ten titles. The
        // titles alone are carried over: whatever the two numbers are, the new title file gets 1,
        // 1, 10, and the setup file is gone after the start.
        d.write("jxsetup.dat", "\"/tmp/x/\"\r\n\"a.txt\"\r\n\"\"\r\n" + std::string(numbers) +
                                   titleFile(kLetters, ""));
        auto r = play(d, std::string(kToMainMenu) + "key Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_FALSE(has(r.trace, "FEHLER"));
        EXPECT_TRUE(has(r.trace, "caption 1 \"A\""));
        EXPECT_TRUE(has(r.trace, "caption 10 \"J\""));
        EXPECT_FALSE(r.exists("jxsetup.dat"));
        EXPECT_EQ(r.file("jxtitel.dat"), titleFile(kLetters, " 1 \r\n 1 \r\n 10 \r\n"));
    }
}

TEST(StartUp, SetupFileStaysWhenTheTitleFileCannotBeWritten) {
    DataDir d;
    const std::string setup =
        "\"/tmp/x/\"\r\n\"a.txt\"\r\n\"\"\r\n 1 \r\n 1 \r\n" + titleFile(kLetters, "");
    d.write("jxsetup.dat", setup);
    // The titles are the same letters as in the setup file, so the settings 0, 0, 7 are what tells
    // the old title file from a newly written one.
    d.write("jxtitel.dat", titleFile(kLetters, " 0 \r\n 0 \r\n 7 \r\n"));
    const std::string oldTitles = d.read("jxtitel.dat");
    // The disk is full when the title file is written: the box shows 61, both files stay.
    auto full = play(d, "fault write ENOSPC every jxtitel\n" + std::string(kToMainMenu) +
                            "key Enter\nkey Esc\n");
    ASSERT_EQ(full.exitCode, 0);
    EXPECT_TRUE(has(full.trace, "\" !!! FEHLER !!! Nr.: 61\""));
    EXPECT_EQ(full.file("jxsetup.dat"), setup);
    EXPECT_EQ(full.file("jxtitel.dat"), oldTitles);
    // The next start takes the setup file over.
    auto next = play(d, std::string(kToMainMenu) + "key Esc\n");
    ASSERT_EQ(next.exitCode, 0);
    EXPECT_FALSE(next.exists("jxsetup.dat"));
    EXPECT_EQ(next.file("jxtitel.dat"), titleFile(kLetters, " 1 \r\n 1 \r\n 10 \r\n"));
}

// 16777217 is 2^24 + 1, the first whole number a float cannot hold. In the last row the byte count
// passes 64 bits: a plain product would wrap to 2^64 - 4096 and give 2^54 - 4 KB, and the true
// figure of about 2^66 KB does not fit the result either, so the largest value is expected.
TEST(DiskSpace, KilobytesAreExactIn64Bits) {
    struct Case {
        uint64_t blocks, blockSize;
        int64_t kb;
    } cases[] = {
        {0, 4096, 0},
        {3, 512, 1},                                  // 1536 bytes: whole KB only
        {16777217, 1024, 16777217},                   // beyond single precision
        {uint64_t{1} << 33, 1024, int64_t{1} << 33},  // beyond 32 bits
        {uint64_t{1} << 40, 4096, int64_t{1} << 42},  // a 4 PB volume
        {UINT64_MAX, 4096, INT64_MAX},                // saturates instead of wrapping
    };
    for (const Case& c : cases) EXPECT_EQ(Dos::kilobytes(c.blocks, c.blockSize), c.kb);
}
