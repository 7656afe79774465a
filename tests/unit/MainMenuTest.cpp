// The start-up order, the main menu's keys and focus, and the orderly end with its log.
#include <gtest/gtest.h>

#include "app/MainScreen.h"
#include "tests/support/Buttons.h"
#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"

namespace {

// The last "Thema:" caption of the trace: which screen the menu went to.
std::string lastThema(const std::string& trace, bool skipMainScreen = false) {
    // The search runs backwards from the end of the trace, so the first caption accepted is the
    // latest one.
    auto at = trace.rfind("\"Thema: ");
    while (at != std::string::npos) {
        auto end = trace.find('"', at + 1);
        // The opening quote, "Thema:" and the blank are 8 characters. For "Thema: Auswahl" at
        // position 0 the closing quote is at 15, which leaves 15 - 0 - 8 = 7 characters: Auswahl.
        std::string thema = trace.substr(at + 8, end - at - 8);
        // With skipMainScreen the captions of the main screen are passed over, for screens that
        // may already have returned to it. The test for 0 ends the loop: at - 1 would wrap round
        // to npos and start the search again from the end.
        if (!skipMainScreen || thema != "Auswahl" || at == 0) return thema;
        at = trace.rfind("\"Thema: ", at - 1);
    }
    return {};
}

}  // namespace

TEST(StartUp, FirstRunWritesTheLogAtQuit) {
    DataDir d;
    // The run starts at 09:00:00 and the wait moves the program's clock on by 5 seconds, hence
    // 09:00:05 as the end time in the log.
    auto r = play(d, std::string(kToMainMenu) + "cells main\nwait 5000\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("working.tmp"), "\"01-05-2026\"\r\n\"09:00:00\"\r\n\"09:00:05\"\r\n");
    // Rows 4 to 6 are where the next test finds the earlier log; without a working.tmp they must
    // not speak of a last call.
    for (int row = 4; row <= 6; ++row)
        EXPECT_EQ(r.cellRow("main", row).find("Letzter"), std::string::npos);
}

TEST(StartUp, ShowsTheEarlierLogAndReplacesItAtTheEnd) {
    DataDir d;
    d.write("working.tmp", "\"12-19-2026\"\r\n\"08:12:40\"\r\n\"17:55:03\"\r\n");
    // With a mouse there are two Enters before the main menu: one for the start screen, one for
    // the file box question. The clock starts two seconds before midnight, so the wait of three
    // seconds carries the end time into the next day.
    auto r = play(d,
                  "cells start\nkey Enter\nkey Enter\nwait 3000\n" +
                      clickButton(mainScreenCommands(), main_button::Quit),
                  {true, "2026-03-01 23:59:58"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.cellRow("start", 4).substr(24, 34), "Letzter JUDEX-Aufruf am 12-19-2026");
    EXPECT_EQ(r.cellRow("start", 5).substr(24, 24), "        Start : 08:12:40");
    EXPECT_EQ(r.cellRow("start", 6).substr(24, 24), "        Ende  : 17:55:03");
    EXPECT_EQ(r.cellRow("start", 7).substr(24, 24), "        Mausstatus =  1 ");
    // The clock runs on while the user reads: the end time is later than the start.
    std::string log = r.file("working.tmp");
    EXPECT_EQ(log.substr(0, 26), "\"03-01-2026\"\r\n\"23:59:58\"\r\n");
    EXPECT_NE(log.substr(26), "\"23:59:58\"\r\n");
}

TEST(StartUp, WithoutMouseTheFileBoxQuestionIsNotAsked) {
    DataDir d;
    // One Enter fewer than with a mouse. Were the question still asked, the Esc would go to it and
    // not to the main menu, and no log would be written.
    auto r = play(d, "cells start\nkey Enter\nkey Esc\n", {false});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.cellRow("start", 7).substr(24, 24), "        Mausstatus =  0 ");
    EXPECT_FALSE(has(r.trace, "Fileselectbox"));
    EXPECT_TRUE(r.exists("working.tmp"));  // the Esc reached the main menu and quit
}

TEST(StartUp, RunStoppedWithoutQuitLeavesTheOldLog) {
    DataDir d;
    const std::string old = "\"12-19-2026\"\r\n\"08:12:40\"\r\n\"17:55:03\"\r\n";
    d.write("working.tmp", old);
    // The script ends at the main menu without Esc. The log is written on the way out through
    // Quit, so the old one must survive byte for byte.
    auto r = play(d, kToMainMenu);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("working.tmp"), old);
}

TEST(StartUp, SetupFileIsConsumedOnce) {
    DataDir d;
    // An existing title file with other titles and the settings 0, 0, 7: what is found afterwards
    // shows that the setup file wins over it and that the file is rewritten as a whole.
    d.write("jxtitel.dat",
            "Alt1\r\nAlt2\r\nAlt3\r\nAlt4\r\nAlt5\r\nAlt6\r\nAlt7\r\nAlt8\r\nAlt9\r\nAlt10\r\n 0 "
            "\r\n 0 \r\n 7 \r\n");
    d.write("jxsetup.dat", cp("\"/tmp/x\"\r\n\"export.txt\"\r\n\"egal\"\r\n 2 \r\n 3 "
                              "\r\n\"Straße\"\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n"));
    auto r = play(d, std::string(kToMainMenu) + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.exists("jxsetup.dat"));
    // The ten titles come from the setup file, without the quotes round the first. The closing
    // numbers 1, 1, 10 are neither the old file's 0, 0, 7 nor the 2 and 3 of the setup file.
    EXPECT_EQ(r.file("jxtitel.dat"),
              cp("Straße\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n 1 \r\n 1 \r\n 10 \r\n"));
    EXPECT_TRUE(has(r.trace, "caption 1 \"Straße\""));
}

TEST(StartUp, TitleFileGivesTitlesAndSettings) {
    DataDir d;
    d.write("jxtitel.dat", cp("Verkehr\r\n  "
                              "Bank\r\nReise\r\nFamilie\r\nMiete\r\nHaus\r\nAllgemein\r\nBeruf\r\nS"
                              "teuer\r\nNotizen\r\n 0 \r\n 1 \r\n 7 \r\n"));
    auto r = play(d, std::string(kToMainMenu) + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "caption 1 \"Verkehr\""));
    EXPECT_TRUE(has(r.trace, "caption 2 \"Bank\""));  // leading blanks are dropped
    EXPECT_TRUE(has(r.trace, "caption 10 \"Notizen\""));
}

// A file that ends too early and a word where a number belongs both lead to error 62, and in
// either case the program must go on to the main screen.
TEST(StartUp, BrokenProgramFilesReachTheErrorBox) {
    struct Case {
        const char* name;
        const char* file;
        std::string content;
    } cases[] = {
        {"title file too short", "jxtitel.dat", "A\r\nB\r\n"},
        {"title file with garbled setting", "jxtitel.dat",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nja\r\n 1 \r\n 10 \r\n"},
        {"setup file too short", "jxsetup.dat", "\"dir\"\r\n"},
        {"log too short", "working.tmp", "\"01-01-2026\"\r\n"},
    };
    for (const Case& c : cases) {
        DataDir d;
        d.write(c.file, c.content);
        // Whatever dialog comes first, Enter answers it; the error box takes any key.
        auto r = play(d, "key Enter\nkey Enter\nkey Enter\ncells after\nkey Esc\n");
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_TRUE(has(r.trace, "\" !!! FEHLER !!! Nr.: 62\"")) << c.name;
        EXPECT_TRUE(has(r.trace, "\"Dateiende überschritten\"")) << c.name;
        // The short title file does hold a readable first title, A, yet the default is shown.
        EXPECT_TRUE(has(r.trace, "caption 1 \"Verkehrsrecht\"")) << c.name;  // defaults stay
        // A setup file is removed once it has been taken over; after a failed reading it must
        // still be there.
        if (std::string(c.file) == "jxsetup.dat") {
            EXPECT_TRUE(r.exists("jxsetup.dat")) << c.name;
        }
    }
}

TEST(StartUp, TitleFileThatFailsToReadReachesTheErrorBox) {
    DataDir d;
    // Complete and well formed, so the error can only come from the injected read fault. That is
    // also why the number is 57 and not the 62 of a short file.
    d.write("jxtitel.dat",
            "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ\r\n 1 \r\n 1 \r\n 10 \r\n");
    auto r = play(d, "fault read EIO 1 jxtitel.dat\nkey Enter\nkey Enter\nkey 3\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "\" !!! FEHLER !!! Nr.: 57\""));
    EXPECT_TRUE(has(r.trace, "caption 1 \"Verkehrsrecht\""));
    EXPECT_FALSE(has(r.trace, "Thema: Reiserecht"));  // the 3 confirmed the box, nothing else
    EXPECT_TRUE(r.exists("working.tmp"));
}

TEST(StartUp, PictureThatIsNoPcxLeavesTheScreenAlone) {
    DataDir d;
    d.write("judex.pcx", "this is not a picture");
    auto r = play(d, std::string(kToMainMenu) + "key Esc\n");
    EXPECT_EQ(r.exitCode, 0);
    // The log is written at quit, so its presence shows that the run got past the picture to the
    // main menu and that the Esc was taken there.
    EXPECT_TRUE(r.exists("working.tmp"));
}

TEST(StartUp, CountsComeFromTheAFileAndMayBeFractional) {
    DataDir d;
    d.addRecords(1, {{"1", "", "", ""}, {"2", "", "", ""}, {"3", "", "", ""}});
    // A record takes 60 bytes in the A file, so 90 bytes count as 1.5. The total adds the fraction
    // unrounded: 3 + 1.5 = 4.5. The count boxes are not numbered like the Rubriken: Rubrik 1 has
    // box 14, Rubrik 5 box 16.
    d.write("JXKAEA.jxd", std::string(90, 'x'));  // one and a half records
    auto r = play(d, std::string(kToMainMenu) + "key Esc\n");
    EXPECT_TRUE(has(r.trace, "caption 14 \" 3\""));
    EXPECT_TRUE(has(r.trace, "caption 16 \" 1.5\""));
    EXPECT_TRUE(has(r.trace, "\"Gesamtdatensätze: 4.5\""));
}

// The Rubriken stand in two columns, odd numbers on the left and even ones on the right. Up and
// Down move by 2 and wrap within their column, so five times Down from 1 gives 3, 5, 7, 9, 1. Left
// and Right move by 1 and wrap between 1 and 10.
TEST(MainMenu, CursorKeysMoveTheFocusWithItsWrapRules) {
    struct Case {
        const char* keys;
        const char* thema;
    } cases[] = {
        {"", "Verkehrsrecht"},
        {"key Up\n", "Steuerrecht"},                                              // 1 -> 9
        {"key Up\nkey Up\n", "Allgemeinrecht"},                                   // 9 -> 7
        {"key Left\n", "Tips & Notizen"},                                         // 1 -> 10
        {"key Left\nkey Right\n", "Verkehrsrecht"},                               // 10 -> 1
        {"key Down\nkey Down\nkey Down\nkey Down\nkey Down\n", "Verkehrsrecht"},  // 9 -> 1
        {"key Right\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n",
         "Bank & Versicherung"},                    // 10 -> 2
        {"key Right\nkey Up\n", "Tips & Notizen"},  // 2 -> 10
        {"key Down\nkey F2\n", "Reiserecht"},       // other keys keep it
    };
    for (const Case& c : cases) {
        DataDir d;
        auto r = play(d, std::string(kToMainMenu) + c.keys + "key Enter\n");
        // The chosen Rubrik is empty and its screen goes back to the main screen by itself, so the
        // last caption can be Auswahl again; skipping it yields the Rubrik that Enter opened.
        EXPECT_EQ(lastThema(r.trace, true), c.thema) << c.keys;
    }
}

// Digits open their Rubrik at once, without Enter, and a letter works in both cases, as n and N
// show.
TEST(MainMenu, KeysChooseTheirActions) {
    struct Case {
        const char* key;
        const char* expect;  // a trace line the action shows
    } cases[] = {
        {"3", "Thema: Reiserecht"},
        {"9", "Thema: Steuerrecht"},
        {"n", "Thema: Neue Daten"},
        {"N", "Thema: Neue Daten"},
        {"i", "Thema: Information & Setup"},
        {"L", "caption 24 \"Liste\""},
        {"s", "caption 26 \"Suchen\""},
        {"m", "Thema: Textsuche"},
        // The menu draws the caption once; the flash of the chosen button draws it again.
        {"h", "caption 25 \"Hilfe\"\ncaption 25 \"Hilfe\""},
        {"F1", "caption 25 \"Hilfe\"\ncaption 25 \"Hilfe\""},
    };
    for (const Case& c : cases) {
        DataDir d;
        auto r = play(d, std::string(kToMainMenu) + "key " + c.key + "\n");
        EXPECT_TRUE(has(r.trace, c.expect)) << c.key;
    }
}

TEST(MainMenu, IgnoredKeysAndClicks) {
    DataDir d;
    // 0, q, a click on a count box, on the title bar and on the status bars: nothing happens.
    // The two status bars share one number: the trace gives the place of the one defined last
    // ("Gesamtdatensätze:"); "Datenspeicher:" below it is clicked by its place.
    std::string menu = play(d, kToMainMenu).trace;
    auto r = play(d, std::string(kToMainMenu) + "key 0\nkey q\n" +
                         clickTraced(menu, main_button::FirstCount) +
                         clickTraced(menu, main_button::Title) +
                         clickTraced(menu, main_button::Status) + "click 400 338\n");
    EXPECT_EQ(r.exitCode, 0);
    // Nothing is skipped here: had the last click opened another screen, its caption would be the
    // last one and not Auswahl.
    EXPECT_EQ(lastThema(r.trace), "Auswahl");
    // Liste and Suchen with an empty database only flash.
    auto r2 = play(d, std::string(kToMainMenu) + "key l\nkey s\n");
    EXPECT_EQ(lastThema(r2.trace), "Auswahl");
}

TEST(MainMenu, MouseChoosesRubrikAndQuit) {
    DataDir d;
    auto r =
        play(d, std::string(kToMainMenu) + clickAt(rubrikButtonPlace(6)));  // Haus & Grundstück
    EXPECT_TRUE(has(r.trace, "Thema: Haus & Grundstück"));
    // A run of its own, because the first click leaves the main screen. That the click really quit
    // is seen from the log, which a run that merely stops does not write.
    auto q =
        play(d, std::string(kToMainMenu) + clickButton(mainScreenCommands(), main_button::Quit));
    EXPECT_TRUE(q.exists("working.tmp"));
    EXPECT_TRUE(has(q.trace, "caption 12 \"QUIT\""));
}

TEST(MainMenu, EmptyRubrikShowsTheFormAndComesBack) {
    DataDir d;
    // No key is sent to leave the form. The Esc must already reach the main menu and quit there;
    // if the form were still waiting for a key, it would swallow the Esc and working.tmp would be
    // missing.
    auto r = play(d, std::string(kToMainMenu) + "key 4\ncells back\nkey Esc\n");
    EXPECT_TRUE(has(r.trace, "print 4 2 14 \"Aktenzeichen:\""));
    EXPECT_EQ(lastThema(r.trace), "Auswahl");
    EXPECT_TRUE(r.exists("working.tmp"));
}

TEST(MainMenu, LogThatCannotBeWrittenStillEndsTheProgram) {
    DataDir d;
    // Esc starts the quit, creating the log fails with error 70, and the Enter answers the error
    // box. As the creation itself is refused, not even an empty working.tmp may be left behind.
    auto r = play(
        d, std::string(kToMainMenu) + "fault create EACCES 1 working.tmp\nkey Esc\nkey Enter\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "\" !!! FEHLER !!! Nr.: 70\""));
    EXPECT_FALSE(r.exists("working.tmp"));
}
