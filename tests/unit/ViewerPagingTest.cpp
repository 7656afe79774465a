// Paging through a Rubrik in the record viewer: keys, the four paging buttons, a held button,
// the limits without wrap-around, and leaving the viewer.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ViewerTestSupport.h"

using namespace viewertest;

namespace {

struct Step {
    std::string input;  // one script line, "" for the state right after entering
    int shown;          // the record the form shows afterwards
};

// A text and a number after it. (Appending to the text, not "s" + std::to_string(n), which
// GCC 12 at -O3 takes for an overlapping copy: a false -Wrestrict.)
std::string withNumber(const char* text, long n) {
    std::string out(text);
    out += std::to_string(n);
    return out;
}

// Runs the steps on a Rubrik of `records` numbered records; checks the form after every step and
// the record counter's captions in order (a step that pages draws the counter once; a step that
// is no command draws nothing).
void checkPaging(int records, const std::vector<Step>& steps, const std::vector<int>& counters) {
    DataDir d;
    addNumbered(d, 1, records);
    std::string script = toViewer();
    for (size_t i = 0; i < steps.size(); ++i)
        script += steps[i].input + "\ncells s" + std::to_string(i) + "\n";
    auto r = play(d, script);
    ASSERT_EQ(r.exitCode, 0);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(shownAktenzeichen(r, withNumber("s", i)),
                  "AZ " + std::to_string(steps[i].shown) + "/95")
            << "after step " << i << ": " << steps[i].input;
    std::vector<std::string> expected;
    for (int n : counters) expected.push_back(withNumber(" ", n));
    EXPECT_EQ(captions(r.trace, 2, "Akt.:"), expected);
    EXPECT_EQ(captions(r.trace, 1, "Ges.:"), std::vector<std::string>{withNumber(" ", records)});
}

}  // namespace

TEST(ViewerPaging, ManyRecordsByKeysAndButtonsWithoutWrapAround) {
    checkPaging(5,
                {{"", 1},
                 {"key Right", 2},
                 {"key Right", 3},
                 {"key Left", 2},
                 {"key End", 5},
                 {"key Right", 5},  // past the last record: the same one again
                 {"key Home", 1},
                 {"key Left", 1},  // before the first
                 {kClickNext, 2},
                 {kClickLast, 5},
                 {kClickPrevious, 4},
                 {kClickFirst, 1},
                 {"key Up", 1},  // no command
                 {clickButton(viewerButtons(), viewer::RecordCounter),
                  1},                    // the counters are displays only
                 {"click 320 200", 1}},  // no button there
                {1, 2, 3, 2, 5, 5, 1, 1, 2, 5, 4, 1});
}

TEST(ViewerPaging, OneRecordShowsRecordOneForEveryPagingCommand) {
    checkPaging(1,
                {{"", 1},
                 {"key Home", 1},
                 {"key End", 1},
                 {"key Left", 1},
                 {"key Right", 1},
                 {kClickFirst, 1},
                 {kClickPrevious, 1},
                 {kClickNext, 1},
                 {kClickLast, 1}},
                {1, 1, 1, 1, 1, 1, 1, 1, 1});
}

TEST(ViewerPaging, HeldNextButtonRunsToTheLastRecordAndStaysThere) {
    DataDir d;
    addNumbered(d, 1, 5);
    auto r = play(d, toViewer() + "press 543 337\nwait 3000\nrelease\ncells held\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(shownAktenzeichen(r, "held"), "AZ 5/95");
    auto shown = captions(r.trace, 2, "Akt.:");
    // Three seconds of 0.2 s flashes: the command repeats well past the last record.
    ASSERT_GE(shown.size(), 10u);
    std::vector<std::string> firstFive(shown.begin(), shown.begin() + 5);
    EXPECT_EQ(firstFive, (std::vector<std::string>{" 1", " 2", " 3", " 4", " 5"}));
    for (size_t i = 5; i < shown.size(); ++i) EXPECT_EQ(shown[i], " 5");
}

TEST(ViewerPaging, QuitByKeyOrButtonReturnsToTheMainScreenAndTheRubrikOpensAgain) {
    for (const std::string& quit :
         {std::string("key Esc\n"), clickButton(viewerButtons(), viewer::Quit)}) {
        DataDir d;
        addNumbered(d, 1, 3);
        auto r = play(d, toViewer() + "key End\n" + quit + "cells menu\nkey 1\ncells again\n");
        ASSERT_EQ(r.exitCode, 0) << quit;
        // After the last record was shown the main screen came back.
        size_t last = r.trace.find("caption 2 \"Akt.: 3\"");
        ASSERT_NE(last, std::string::npos) << quit;
        EXPECT_NE(r.trace.find("caption 0 \"Thema: Auswahl\"", last), std::string::npos) << quit;
        EXPECT_EQ(shownAktenzeichen(r, "menu"), "") << quit;
        // Entering again starts at record 1.
        EXPECT_EQ(shownAktenzeichen(r, "again"), "AZ 1/95") << quit;
    }
}

TEST(ViewerPaging, EmptyRubrikShowsTheEmptyFormAndReturns) {
    DataDir d;
    addNumbered(d, 1, 2);
    auto r = play(d, std::string(kToMainMenu) + "key 3\ncells menu\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.trace.find("Ges.:"), std::string::npos);
    EXPECT_NE(after(r.trace, "caption 0 \"Thema: Reiserecht\"").find("Thema: Auswahl"),
              std::string::npos);
    EXPECT_FALSE(r.exists("JXKACA.jxd"));  // viewing creates no files
}

TEST(ViewerPaging, TextFileShorterThanTheCountNeverPagesBelowRecordOne) {
    // An interrupted write of an older installation: three Aktenzeichen, no text records. The
    // menu counts 3 from the A file, the viewer 0 from the T file.
    DataDir d;
    addNumbered(d, 1, 3);
    d.write("JXKAAT.jxd", "");
    auto r = play(d, toViewer() + "key End\nkey Right\ncells end\nkey Left\nkey Home\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.trace.find("FEHLER"), std::string::npos);
    EXPECT_EQ(captions(r.trace, 1, "Ges.:"), std::vector<std::string>{" 0"});
    EXPECT_EQ(captions(r.trace, 2, "Akt.:"),
              (std::vector<std::string>{" 1", " 1", " 1", " 1", " 1"}));
    EXPECT_EQ(shownAktenzeichen(r, "end"), "AZ 1/95");
}

TEST(ViewerPaging, ATextFileEndingInsideARecordPagesToItsRoundedCount) {
    // Four records, the text file cut in the middle of record 4: the viewer counts 3.5, and its
    // last record is record 4, numbered as such.
    DataDir d;
    addNumbered(d, 1, 4);
    std::filesystem::resize_file(d.path() / "JXKAAT.jxd", 3 * 1170 + 585);
    auto r =
        play(d, toViewer() + "key End\ncells end\nkey Left\ncells back\nkey Right\nkey Right\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(captions(r.trace, 1, "Ges.:"), std::vector<std::string>{" 3.5"});
    EXPECT_EQ(captions(r.trace, 2, "Akt.:"),
              (std::vector<std::string>{" 1", " 4", " 3", " 4", " 4"}));
    EXPECT_EQ(shownAktenzeichen(r, "end"), "AZ 4/95");
    EXPECT_EQ(shownAktenzeichen(r, "back"), "AZ 3/95");
}
