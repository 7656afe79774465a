// The help viewer: pages of 24 lines, the end marker in its exact form, the keys and buttons,
// line ends and odd bytes of the help text, and the errors of a missing or broken text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"

namespace fs = std::filesystem;

namespace {

// The trace repeats this line for each page drawn, so an exact match marks where a page begins.
const std::string kPageBox = "button 99 10 40 630 290 15";
const std::string kMainMenu = "button 11 340 240 520 260 14";
// Leaves the first help page open. The tests that inject a fault spell the keys out instead,
// because the fault line has to go between reaching the menu and pressing h.
const std::string kToHelp = std::string(kToMainMenu) + "key h\n";

// Comparable and printable, so that gtest can check whole nested page lists at once and show a
// mismatch as "45:Zeile 1".
struct Line {
    int y;
    std::string text;
    bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.y << ":" << l.text;
}

// The text lines of each page the trace shows, in order.
std::vector<std::vector<Line>> pages(const std::string& trace) {
    std::vector<std::vector<Line>> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (line == kPageBox) out.emplace_back();
        // The menu is also drawn before the help opens; that one is passed over because no page
        // has begun yet. The first menu after a page ends the scan, so a second visit to the help
        // is not collected.
        if (line.rfind(kMainMenu, 0) == 0 && !out.empty()) break;
        if (out.empty() || line.rfind("text ", 0) != 0) continue;
        // A line such as: text 252 15 14 "Zeile 24" gives y 252, x 15 and colour 14. Text at
        // another x or in another colour is not part of the page body.
        std::istringstream f(line.substr(5));
        int y, x, colour;
        f >> y >> x >> colour;
        if (x != 15 || colour != 14) continue;
        size_t q = line.find('"');
        // Takes all between the first quote and the closing one at the line's end, so blanks at
        // either end of the text survive, which the marker look-alikes depend on.
        std::string text = line.substr(q + 1, line.size() - q - 2);
        out.back().push_back({y, text});
    }
    return out;
}

// For 0 this is the empty string, which leaves a help text of the marker alone.
std::string numbered(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += "Zeile " + std::to_string(i) + "\r\n";
    return out;
}

// Lines y = 45 + 9k of a page from "Zeile first" on.
std::vector<Line> numberedPage(int first, int count, bool endMarker) {
    std::vector<Line> page;
    for (int k = 0; k < count; ++k)
        page.push_back({45 + 9 * k, "Zeile " + std::to_string(first + k)});
    // The marker takes the row after the last text line: numberedPage(25, 1, true) is "Zeile 25"
    // at y 45 and "TEXTENDE" at y 54. With 23 lines it stands at 45 + 9 * 23 = 252, the last of
    // the 24 rows.
    if (endMarker) page.push_back({45 + 9 * count, "TEXTENDE"});
    return page;
}

// Read in binary mode, so that line ends and control bytes reach the program unchanged.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(JUDEX_SOURCE_DIR) + "/tests/fixtures/help/" + name,
                     std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(HelpViewer, PagesOf24LinesAndTheEndMarker) {
    // The marker counts as a line. 23 lines and the marker just fill one page, while 24 lines push
    // the marker onto a page of its own.
    struct Case {
        int lines;
        std::vector<std::vector<Line>> expected;
    } cases[] = {
        {0, {numberedPage(1, 0, true)}},
        {1, {numberedPage(1, 1, true)}},
        {23, {numberedPage(1, 23, true)}},
        {24, {numberedPage(1, 24, false), numberedPage(25, 0, true)}},
        {25, {numberedPage(1, 24, false), numberedPage(25, 1, true)}},
        {48, {numberedPage(1, 24, false), numberedPage(25, 24, false), numberedPage(49, 0, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        DataDir d;
        d.write("judex.doc", numbered(c.lines) + "jxdocend\r\nnie gezeigt\r\n");
        // One key per page: the key after the last page returns to the main menu.
        std::string keys;
        for (size_t p = 0; p < c.expected.size(); ++p) keys += "key Space\n";
        auto r = play(d, kToHelp + keys + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(pages(r.trace), c.expected);
        // Once on the way in and once on the return from the last page.
        EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
        EXPECT_EQ(r.trace.find("nie gezeigt"), std::string::npos);
    }
}

TEST(HelpViewer, PageLayoutAndButtons) {
    DataDir d;
    d.write("judex.doc", numbered(30) + "jxdocend\r\n");
    auto r = play(d, kToHelp + "shot page\n");
    // The searches below start at the page box, so nothing drawn before the help can satisfy them.
    size_t from = r.trace.find(kPageBox);
    ASSERT_NE(from, std::string::npos);
    EXPECT_NE(r.trace.find("button 98 60 272 160 287 0\ncaption 98 \"ESC\"\n"
                           "button 97 400 272 600 287 0\ncaption 97 \"Weiter = TASTE\"",
                           from),
              std::string::npos);
    // 252 = 45 + 9 * 23 is the 24th row; the text has 30 lines, so the first page is full.
    EXPECT_NE(r.trace.find("text 252 15 14 \"Zeile 24\"", from), std::string::npos);
}

TEST(HelpViewer, KeysAndClicks) {
    // The ESC button spans x 60 to 160 and Weiter x 400 to 600, both y 272 to 287. The click at
    // 300 150 lies in the page box but on neither button, the one at 5 5 outside the box.
    struct Case {
        const char* name;
        std::string input;
        size_t pagesShown;
        bool backAtMainMenu;
    } cases[] = {
        {"ESC on the first page", "key Esc\n", 1, true},
        {"ESC on the second page", "key Space\nkey Esc\n", 2, true},
        {"any key turns the page", "key x\nkey Down\nkey F1\nkey Enter\n", 5, false},
        {"a click on ESC", "click 110 279\n", 1, true},
        {"a click on Weiter", "click 500 279\n", 2, false},
        {"a click on the page does nothing", "click 300 150\nclick 5 5\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        // 192 lines fill eight pages and leave the marker for a ninth. The longest case reaches
        // page five, so a return to the menu can only come from ESC, not from the end of the text.
        d.write("judex.doc", numbered(24 * 8) + "jxdocend\r\n");
        auto r = play(d, kToHelp + c.input + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(pages(r.trace).size(), c.pagesShown);
        EXPECT_EQ(countOf(r.trace, kMainMenu), c.backAtMainMenu ? 2 : 1);
    }
}

TEST(HelpViewer, LineEndsAndOddBytesOfTheText) {
    // Only the exact marker ends the text: with a blank before or after it, or in capitals, it is
    // shown as an ordinary line. An empty line still takes a row.
    struct Case {
        const char* file;
        std::vector<Line> expected;
    } cases[] = {
        {"lf-only.doc", {{45, "Erste Zeile"}, {54, "Zweite Zeile"}, {63, "TEXTENDE"}}},
        {"no-final-line-end.doc", {{45, "Erste Zeile"}, {54, "Zweite Zeile"}, {63, "TEXTENDE"}}},
        // Control bytes show as their glyphs; a byte 0 as a blank.
        {"control-bytes.doc",
         {{45, "Tab:○here"},
          {54, "Smiley:☺ Note:♫"},
          {63, "lone CR:♪weiter"},
          {72, "NUL: ."},
          {81, "TEXTENDE"}}},
        {"wide-line.doc", {{45, std::string(200, 'W')}, {54, "danach"}, {63, "TEXTENDE"}}},
        {"marker-look-alikes.doc",
         {{45, "jxdocend "}, {54, "JXDOCEND"}, {63, " jxdocend"}, {72, ""}, {81, "TEXTENDE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DataDir d;
        d.write("judex.doc", fixture(c.file));
        auto r = play(d, kToHelp + "shot page\nkey Space\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        auto shown = pages(r.trace);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.expected);
        EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
    }
}

TEST(HelpViewer, AnEndlessLineKeepsOnlyWhatAScreenCouldShow) {
    DataDir d;
    d.write("judex.doc", std::string(100000, 'x') + "\r\njxdocend\r\n");
    auto r = play(d, kToHelp + "key Space\ncells end\n");
    ASSERT_EQ(r.exitCode, 0);
    auto shown = pages(r.trace);
    ASSERT_EQ(shown.size(), 1u);
    // The line is cut at 512 characters and its remainder dropped, not wrapped: the marker follows
    // on the very next row.
    EXPECT_EQ(shown[0], (std::vector<Line>{{45, std::string(512, 'x')}, {54, "TEXTENDE"}}));
}

TEST(HelpViewer, NothingToShowOnlyFlashesTheButton) {
    // Three ways for the open to fail, all with the same outcome: no page box and no error box.
    struct Case {
        const char* name;
        std::function<void(const DataDir&)> prepare;
        std::string fault;
    } cases[] = {
        {"no help file", [](const DataDir&) {}, ""},
        {"judex.doc is a directory",
         [](const DataDir& d) { fs::create_directory(d.path() / "judex.doc"); }, ""},
        {"judex.doc cannot be opened",
         [](const DataDir& d) { d.write("judex.doc", "x\r\njxdocend\r\n"); },
         "fault open EACCES 1 judex.doc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        c.prepare(d);
        auto r = play(d, std::string(kToMainMenu) + c.fault + "key h\nkey 1\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(countOf(r.trace, "caption 25 \"Hilfe\"\ncaption 25 \"Hilfe\""), 1);  // flash
        EXPECT_TRUE(pages(r.trace).empty());
        EXPECT_EQ(r.trace.find("FEHLER"), std::string::npos);
        // The menu went on polling: the next key chose Rubrik 1.
        EXPECT_NE(r.trace.find("\"Thema: Verkehrsrecht\""), std::string::npos);
    }
}

TEST(HelpViewer, BrokenTextShowsTheErrorAndReturnsToTheMainScreen) {
    // Here the file opens but reading fails: number 62 when the text ends before the marker, 57
    // for a read error. linesShown counts the lines drawn before that. A byte 26 ends the text, so
    // a marker behind it is not found.
    struct Case {
        const char* name;
        std::string content;
        std::string fault;
        const char* number;
        size_t linesShown;
    } cases[] = {
        {"no end marker", fixture("malformed/no-marker.doc"), "", "62", 2},
        {"an empty file", fixture("malformed/empty.doc"), "", "62", 0},
        {"byte 26 before the marker", fixture("malformed/eof-byte-before-marker.doc"), "", "62", 1},
        {"a read error", numbered(30) + "jxdocend\r\n", "fault read EIO 1 judex.doc\n", "57", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.write("judex.doc", c.content);
        // Enter closes the error box.
        auto r = play(d, std::string(kToMainMenu) + c.fault + "key h\nkey Enter\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find(std::string("\" !!! FEHLER !!! Nr.: ") + c.number + "\""),
                  std::string::npos);
        auto shown = pages(r.trace);
        // The page box is drawn before the first line is read, so even an empty file yields one
        // page, with no lines in it.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].size(), c.linesShown);
        EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
        // The caption is looked for after the error box, since the main screen had shown it
        // before.
        size_t box = r.trace.find("FEHLER");
        EXPECT_NE(r.trace.find("\"Thema: Auswahl\"", box), std::string::npos);
    }
    // After the error the help opens again: the file was closed and the buttons are fresh.
    DataDir d;
    d.write("judex.doc", fixture("malformed/no-marker.doc"));
    // Counted in the whole trace, because pages() stops at the first return to the menu.
    auto again = play(d, std::string(kToMainMenu) + "key h\nkey Enter\nkey h\ncells end\n");
    EXPECT_EQ(countOf(again.trace, kPageBox), 2);
}

TEST(HelpViewer, TheShippedHelpTextPagesToItsEnd) {
    DataDir d;
    std::ifstream in(std::string(JUDEX_SOURCE_DIR) + "/data/demo/judex.doc", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    d.write("judex.doc", ss.str());
    // Pages of 24 lines, the last one ending with the marker.
    size_t lines = 0;
    for (size_t at = ss.str().find("\r\n"); at != std::string::npos;
         at = ss.str().find("\r\n", at + 2))
        ++lines;
    // Rounds up, with the marker's own line included: 48 lines make 2 pages, 49 make 3.
    size_t pageCount = (lines + 23) / 24;
    // With a single page the test would not turn any.
    ASSERT_GE(pageCount, 2u);
    std::string keys;
    for (size_t p = 0; p < pageCount; ++p) keys += "key Space\n";
    auto r = play(d, kToHelp + keys + "cells end\n");
    ASSERT_EQ(r.exitCode, 0);
    auto shown = pages(r.trace);
    ASSERT_EQ(shown.size(), pageCount);
    EXPECT_EQ(shown.back().back().text, "TEXTENDE");
    EXPECT_EQ(countOf(r.trace, kMainMenu), 2);
    // The full caption is searched, as the trace also holds the help text, where the bare word
    // could occur.
    EXPECT_EQ(r.trace.find("\" !!! FEHLER !!! Nr.:"), std::string::npos);
}
