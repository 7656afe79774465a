// The keyword list through the program: one line per record in file order, the list of all
// Rubriken numbered straight through, Rubriken without an S file, W, the empty list, errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Dos.h"
#include "search/KeywordList.h"
#include "store/RubrikTable.h"
#include "tests/support/SearchTestSupport.h"

using namespace searchtest;

TEST(KeywordList, OneLinePerRecordAndTheChosenOneOpens) {
    DataDir d;
    std::vector<DataDir::Record> records = worded(3);
    records[1].stichwort = "";
    d.addRecords(1, records);
    auto r = play(d, toViewer(1) + "key s\nkey Down\nkey Enter\ncells chosen\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find(listText(70, 60, " 1)")), std::string::npos);
    EXPECT_NE(r.trace.find(listText(80, 108, std::string(60, ' '))), std::string::npos);
    EXPECT_NE(r.trace.find(listText(90, 60, " 3)")), std::string::npos);
    EXPECT_NE(r.trace.find("text 250 170 15 \"Datenspeicher: "), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(r, "chosen"), "AZ 2/95");
    EXPECT_NE(r.trace.find("caption 2 \"Akt.: 2\""), std::string::npos);
}

TEST(KeywordList, AllRubrikenAreNumberedStraightThroughAndSkipMissingSFiles) {
    DataDir d;
    d.addRecords(1, worded(2));
    d.addRecords(2, worded(3));
    d.addRecords(3, worded(4));
    std::filesystem::remove(d.path() / "JXKACS.jxd");
    auto r = play(d, std::string(kToMainMenu) + "key l\ncells list\n" + clickLine(2) +
                         clickLine(2) + "cells chosen\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("text 90 108 14 \"Wort 1    "), std::string::npos);
    EXPECT_NE(r.trace.find(listText(110, 60, " 5)")), std::string::npos);
    EXPECT_EQ(r.trace.find(listText(120, 60, " 6)")), std::string::npos);  // Rubrik 3: no S file
    EXPECT_EQ(shownAktenzeichen(r, "chosen"), "AZ 1/95");
    EXPECT_NE(after(r.trace, "caption 0 \"Thema:").find("Thema: Bank & Versicherung"),
              std::string::npos);
    // The word search leaves out the Rubrik without an S file too.
    auto s = play(d, searchFromMenu("wort"));
    EXPECT_EQ(memoHits(s.file("O.tmp")).size(), 5u);
}

TEST(KeywordList, WStartsTheWordSearchOfTheListsScope) {
    DataDir d;
    d.addRecords(1, worded(2));
    d.addRecords(2, worded(3));
    auto all = play(d, std::string(kToMainMenu) + "key l\nkey w\ntype az2/\nkey Enter\nkey Down\n" +
                           "key Enter\ncells chosen\n");
    ASSERT_EQ(all.exitCode, 0);
    EXPECT_NE(all.trace.find("caption 0 \"Thema: Textsuche\""), std::string::npos);
    EXPECT_EQ(memoHits(all.file("O.tmp")), (std::vector<std::pair<int, int64_t>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(shownAktenzeichen(all, "chosen"), "AZ 2/95");
    EXPECT_NE(after(all.trace, "caption 0 \"Thema:").find("Thema: Bank & Versicherung"),
              std::string::npos);

    auto viewer =
        play(d, toViewer(2) + "key s\nkey w\ntype az3/\nkey Enter\nkey Enter\n" + "cells chosen\n");
    ASSERT_EQ(viewer.exitCode, 0);
    EXPECT_EQ(memoHits(viewer.file("B.tmp")), (std::vector<std::pair<int, int64_t>>{{2, 3}}));
    EXPECT_EQ(shownAktenzeichen(viewer, "chosen"), "AZ 3/95");
}

TEST(KeywordList, EmptyListHandsBackNoRecord) {
    DataDir d;
    d.addRecords(1, worded(3));
    // The viewer's S file cannot be opened for the list: the list is empty.
    auto viewer =
        play(d, toViewer(1) + "key Right\nfault open EACCES every JXKAAS\nkey s\n" +
                    "cells list\n" + clickLine(0) + clickLine(0) +
                    "key Down\nkey Enter\ncells back\nfault clear\nkey Right\n" + "cells paged\n");
    ASSERT_EQ(viewer.exitCode, 0);
    EXPECT_EQ(viewer.trace.find(listText(70, 60, " 1)")), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(viewer, "back"), "AZ 2/95");
    EXPECT_EQ(shownAktenzeichen(viewer, "paged"), "AZ 3/95");

    std::filesystem::remove(d.path() / "JXKAAS.jxd");
    auto menu = play(d, std::string(kToMainMenu) + "key l\nkey Enter\n");
    ASSERT_EQ(menu.exitCode, 0);
    EXPECT_NE(after(menu.trace, "text 250 170 15").find("\"Thema: Auswahl\""), std::string::npos);
}

TEST(KeywordList, ReadErrorGoesToTheBoxOfTheCallersContext) {
    DataDir d;
    d.addRecords(1, worded(3));
    auto r = play(d, toViewer(1) + "key Right\nfault read EIO 1 JXKAAS\nkey s\nkey Enter\n" +
                         "key Right\ncells paged\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" !!! FEHLER !!! Nr.: 57\""), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 3/95");  // still in the viewer
}

TEST(KeywordList, LinesPastSixteenBitsNameTheirRecordsExactly) {
    DataDir d;
    // Rubrik 1: 70,000 records whose S file ends after record 2 (the rest reads as bytes 0);
    // Rubrik 2: three records.
    d.write("JXKAAS.jxd", std::string(60, 'a') + std::string(60, 'b'));
    d.addRecords(2, worded(3));
    std::array<RecordCount, 11> counts{};
    counts[1] = RecordCount::whole(70000);
    counts[2] = RecordCount::ofFile(3 * 60 + 30, record_part::A);  // whole records only
    Dos dos;
    RubrikTable table;
    KeywordTable kw = loadKeywords(dos, table, d.path().string() + "/", counts, {1, 2, 3});
    ASSERT_EQ(kw.size(), 70003);
    EXPECT_EQ(kw.text(2), std::string(60, 'b'));
    EXPECT_EQ(kw.text(3), std::string(60, '\0'));
    EXPECT_EQ(kw.text(70002).substr(0, 6), "Wort 2");
    EXPECT_EQ(kw.recordOf(70000), (std::pair<int, int64_t>{1, 70000}));
    EXPECT_EQ(kw.recordOf(70003), (std::pair<int, int64_t>{2, 3}));
}

TEST(KeywordList, AnSFileCutWhileTheListIsDrawnIsError62) {
    // The list reads its lines from the mapped S file as it draws them; another program cuts
    // the file to nothing before the first line (the second read of the file): the error box of
    // a short file, the list closed, the main screen again, the program still running.
    DataDir d;
    d.addRecords(1, worded(30));
    auto r = play(d, std::string(kToMainMenu) + "fault read cut 2 JXKAAS\nkey l\nkey Enter\n" +
                         "cells after\nkey 2\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" !!! FEHLER !!! Nr.: 62\""), std::string::npos);
    EXPECT_NE(after(r.trace, "!!! FEHLER !!!").find("\"Thema: Auswahl\""), std::string::npos);
    EXPECT_EQ(r.file("JXKAAS.jxd"), "");
}
