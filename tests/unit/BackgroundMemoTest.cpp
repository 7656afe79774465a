// The memo file of a search is written in the background while its hit list is shown: "Memo"
// right after the search shows it whole, the end of the program waits for it, and a write that
// fails after the list showed gives the error box and keeps the old memo. Each in the harness's
// settled way (the writer done before the next input) and, where the outcome does not hang on
// timing, with the writer on its own thread as in the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/SearchTestSupport.h"

using namespace searchtest;

namespace {

const std::string kOldMemo = "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n";

// Rubrik 1 with `n` records that all hold "Wort" in their Stichwort: a memo file of some MB,
// which takes its writer a while.
void manyRecords(const DataDir& d, int n) {
    std::string a, g, s;
    for (int i = 1; i <= n; ++i) {
        std::string az = "AZ " + std::to_string(i), st = "Wort " + std::to_string(i);
        az.resize(60, ' ');
        st.resize(60, ' ');
        a += az;
        s += st;
        g += std::string("Gericht") + std::string(53, ' ');
    }
    d.write("JXKAAA.jxd", a);
    d.write("JXKAAG.jxd", g);
    d.write("JXKAAS.jxd", s);
    d.write("JXKAAT.jxd", std::string(static_cast<size_t>(n) * 1170, ' '));
}

PlayOptions onItsThread() {
    PlayOptions o;
    o.settleBackground = false;
    return o;
}

}  // namespace

TEST(BackgroundMemo, MemoRightAfterTheSearchShowsTheWholeNewList) {
    constexpr int n = 30000;
    for (bool settled : {true, false}) {
        SCOPED_TRACE(settled ? "settled" : "on its thread");
        DataDir d;
        manyRecords(d, n);
        d.write("O.tmp", kOldMemo);
        PlayOptions o = settled ? PlayOptions{} : onItsThread();
        auto r = play(d, searchFromMenu("wort") + "key Esc\nkey m\ncells memo\nkey End\n", o);
        ASSERT_EQ(r.exitCode, 0);
        // The list of the search, then the memo list with the same hits.
        EXPECT_EQ(countOf(r.trace, "\" 30000 gefunden\""), 2);
        EXPECT_EQ(countOf(r.trace, "\"Suchbegriff WORT gefunden unter Stichwort:\""), 2);
        EXPECT_EQ(r.trace.find("FEHLER"), std::string::npos);
        auto hits = memoHits(r.file("O.tmp"));
        ASSERT_EQ(hits.size(), static_cast<size_t>(n));
        EXPECT_EQ(hits.back(), (std::pair<int, int64_t>{1, n}));
        EXPECT_FALSE(r.exists("O.tmp.new"));
    }
}

TEST(BackgroundMemo, TheEndOfTheProgramWaitsForTheWholeFile) {
    constexpr int n = 40000;
    struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        // The script runs out while the list is shown: the harness stops the program there.
        {"stopped at the list", searchFromMenu("wort")},
        // Esc leaves the list, Esc and Enter end the program in order (the log is written).
        {"ended from the main screen", searchFromMenu("wort") + "key Esc\nkey Esc\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        manyRecords(d, n);
        auto r = play(d, c.script, onItsThread());
        ASSERT_EQ(r.exitCode, 0);
        auto hits = memoHits(r.file("O.tmp"));
        ASSERT_EQ(hits.size(), static_cast<size_t>(n));
        EXPECT_EQ(hits[n / 2], (std::pair<int, int64_t>{1, n / 2 + 1}));
        EXPECT_FALSE(r.exists("O.tmp.new"));
    }
}

TEST(BackgroundMemo, AWriteFailureAfterTheListShowsTheBoxThereAndKeepsTheOldMemo) {
    struct Case {
        const char* name;
        std::string script;
        const char* memo;    // the memo file of the search
        const char* header;  // the list's header
        const char* after;   // shown after the box: where the program goes on
    } cases[] = {
        {"main screen",
         std::string(kToMainMenu) + "fault write ENOSPC 1 O.tmp\nkey s\ntype wort\nkey Enter\n" +
             "key Enter\ncells after\n",
         "O.tmp", "\" 3 gefunden\"", "caption 0 \"Thema: Auswahl\""},
        {"viewer",
         toViewer(1) + "fault write ENOSPC 1 A.tmp\nkey w\ntype wort\nkey Enter\nkey Enter\n" +
             "key Right\ncells after\n",
         "A.tmp", "\" 3 gefunden [ WORT ]\"", "caption 2 \"Akt.: 2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.addRecords(1, worded(3));
        d.write(c.memo, kOldMemo);
        auto r = play(d, c.script);
        ASSERT_EQ(r.exitCode, 0);
        size_t list = r.trace.find(c.header);
        size_t box = r.trace.find("\" !!! FEHLER !!! Nr.: 61\"");
        ASSERT_NE(list, std::string::npos);
        ASSERT_NE(box, std::string::npos);
        EXPECT_LT(list, box) << "the box comes after the list is shown";
        EXPECT_NE(r.trace.find(c.after, box), std::string::npos);
        EXPECT_EQ(countOf(r.trace, "!!! FEHLER !!!"), 1);
        EXPECT_EQ(r.file(c.memo), kOldMemo);
        EXPECT_FALSE(r.exists(std::string(c.memo) + ".new"));
    }
    // The viewer's search goes on in the viewer: the next record is shown.
    DataDir d;
    d.addRecords(1, worded(3));
    auto r = play(d, toViewer(1) + "fault write ENOSPC 1 A.tmp\nkey w\ntype wort\nkey Enter\n" +
                         "key Enter\nkey Right\ncells after\n");
    EXPECT_EQ(shownAktenzeichen(r, "after"), "AZ 2/95");
    EXPECT_FALSE(r.exists("A.tmp"));
}

TEST(BackgroundMemo, AFailureWhileTheProgramEndsKeepsTheOldMemo) {
    // The writer on its own thread fails at every write while the program is stopped at the
    // list: no box any more, but the old memo stays as it was and nothing is left beside it.
    DataDir d;
    manyRecords(d, 20000);
    d.write("O.tmp", kOldMemo);
    auto r = play(d,
                  std::string(kToMainMenu) + "fault write ENOSPC every O.tmp\nkey s\n" +
                      "type wort\nkey Enter\n",
                  onItsThread());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" 20000 gefunden\""), std::string::npos);
    EXPECT_EQ(r.file("O.tmp"), kOldMemo);
    EXPECT_FALSE(r.exists("O.tmp.new"));
}
