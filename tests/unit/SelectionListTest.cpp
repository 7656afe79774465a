// The selection list, run as the keyword list of the viewer's Rubrik (its line n is record n):
// moving by keys and buttons, scrolling one line at a time, the mouse rules, the ends.
#include <gtest/gtest.h>

#include "tests/support/SearchTestSupport.h"

using namespace searchtest;

namespace {

// Opens the keyword list of a Rubrik of `records` records in the viewer, runs `steps`, and
// returns the Aktenzeichen the viewer shows at the end.
std::string chosenAfter(int records, const std::string& steps) {
    DataDir d;
    d.addRecords(1, worded(records));
    auto r = play(d, toViewer(1) + "key s\n" + steps + "cells end\n");
    EXPECT_EQ(r.exitCode, 0);
    return shownAktenzeichen(r, "end");
}

std::string repeated(const char* key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += std::string("key ") + key + "\n";
    return s;
}

}  // namespace

TEST(SelectionList, KeysAndButtonsMoveOneLineAndStopAtTheEnds) {
    struct Case {
        int records;
        std::string steps;
        int chosen;
    } cases[] = {
        {1, "key Enter\n", 1},
        {1, "key Down\nkey Up\nkey Enter\n", 1},
        {17, repeated("Down", 16) + "key Enter\n", 17},
        {17, repeated("Down", 20) + "key Enter\n", 17},
        {17, repeated("Down", 3) + repeated("Up", 5) + "key Enter\n", 1},
        {18, repeated("Down", 17) + "key Enter\n", 18},
        {18, repeated("Down", 17) + repeated("Up", 16) + "key Enter\n", 2},
        {18, repeated("Down", 17) + repeated("Up", 17) + "key Enter\n", 1},
        {5, std::string(kClickDown) + kClickDown + kClickUp + kClickDown + "key Enter\n", 3},
        // Clicks below the last entry of a short list change nothing.
        {5, clickLine(6) + clickLine(6) + clickLine(16) + "key Enter\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenAfter(c.records, c.steps), "AZ " + std::to_string(c.chosen) + "/95")
            << c.records << " records: " << c.steps;
}

TEST(SelectionList, ScrollsByOneLineAndDrawsOnlyTheNewLine) {
    DataDir d;
    d.addRecords(1, worded(18));
    auto r =
        play(d, toViewer(1) + "key s\n" + repeated("Down", 17) + repeated("Up", 17) + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    // Entry 18 comes in at the bottom line, entry 1 back at the top; nothing else is drawn anew.
    EXPECT_NE(r.trace.find(listText(230, 60, " 18)")), std::string::npos);
    EXPECT_NE(r.trace.find(listText(70, 60, " 1)")), std::string::npos);
    // Entry 2: drawn at the opening, highlighted and left on the way down, highlighted and left
    // on the way up; the scrolls move it without drawing it.
    EXPECT_EQ(countOf(r.trace, "\" 2)\""), 5);
}

TEST(SelectionList, MouseChoosesOnTheSecondClickOfALine) {
    struct Case {
        const char* what;
        std::string steps;
        int shown;
    } cases[] = {
        // The first line starts highlighted with its count at 2: two clicks do not choose it,
        // and the list is still open for the keys after them.
        {"first line clicked twice", clickLine(0) + clickLine(0) + "key Down\nkey Enter\n", 2},
        // ▼ then ▲ make it a line highlighted by a move: one click chooses it. The keys after it
        // go to the viewer, where they do nothing.
        {"first line after a move",
         std::string(kClickDown) + kClickUp + clickLine(0) + "key Down\nkey Enter\n", 1},
        {"another line clicked twice", clickLine(2) + clickLine(2), 3},
        {"another line clicked once", clickLine(2) + "key Down\nkey Enter\n", 4},
        {"two lines clicked once each", clickLine(2) + clickLine(3) + "key Enter\n", 4},
        {"a line reached by keys", "key Down\nkey Down\n" + clickLine(2), 3},
        {"held down on a line", "press 300 102\nwait 300\nrelease\n", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenAfter(6, c.steps), "AZ " + std::to_string(c.shown) + "/95") << c.what;
}

TEST(SelectionList, EscLeavesAndPutsTheScreenBack) {
    DataDir d;
    d.addRecords(1, worded(3));
    auto r =
        play(d, toViewer(1) + "key Right\ncells before\nkey s\nkey Down\nkey Esc\ncells after\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.cells("after"), r.cells("before"));
    EXPECT_EQ(shownAktenzeichen(r, "after"), "AZ 2/95");
}
