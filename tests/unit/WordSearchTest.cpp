// The word search through the program: the rules of the terms on records made for them, the
// hit lists from the main menu and the viewer, the memo files they leave, and the errors.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

#include "tests/support/SearchTestSupport.h"

using namespace searchtest;

namespace {

std::string line(int n, const std::string& text) {
    std::string t(1170, ' ');
    t.replace(static_cast<size_t>(n - 1) * 78, text.size(), text);
    return t;
}

// Rubrik 1 holds records made for the rules; Rubrik 2 has a match but no T file.
void addRuleRecords(const DataDir& d) {
    // The pairs differ in one point each, so a wrong rule shows up as a wrong record number: 1 and
    // 2 in the blanks of the Aktenzeichen, 2 and 3 in the blank between the two words, 4 and 5 in
    // the second term "zz", 6 and 7 in ß against SS.
    d.addRecords(1, {
                        {"12 o 345 / 93", "Amtsgericht", "Mietrecht", "Text"},        // 1
                        {"12O345/93", "Landgericht", cp("KündigungMiete"), "Text"},   // 2
                        {"AZ 3", "Gericht", "Wort", line(3, cp("Kündigung Miete"))},  // 3
                        {"AZ 4", "qq Gericht", "Wort", line(15, "zz")},               // 4
                        {"AZ 5", "qq Gericht", "Wort", "Text"},                       // 5
                        {"AZ 6", "Gericht", "Wort", line(2, cp("STRAßE straße"))},    // 6
                        {"AZ 7", "Gericht", "Wort", line(2, "STRASSE")},              // 7
                        {"AZ 8", "Gericht", "Wort",
                         line(3, std::string(74, '-') + "Zeil") +                  //
                             line(4, "enende").substr(3 * 78)},                    // 8
                        {"AZ 9", "Gericht", "Wort", line(5, "a q+ b")},            // 9
                        {"AZ 10", "Gericht", cp("MIETRECHT"), "miete und miete"},  // 10
                    });
    d.addRecords(2, {{"AZ 1", "Gericht", "Mietrecht", "Text"}});
    // The letter after "JXKA" stands for the Rubrik, B for the second, and the last letter for one
    // of its four files. Without this removal the search for "mietrecht" would have a hit in
    // Rubrik 2 as well.
    std::filesystem::remove(d.path() / "JXKABT.jxd");
}

// A hit outside Rubrik 1 comes out negative, so it can never equal an expected number: {1, 2}
// gives 2, but {3, 2} gives -2. The order of the hits is kept and is therefore part of each
// comparison.
std::vector<int64_t> recordsOf(const std::vector<std::pair<int, int64_t>>& hits) {
    std::vector<int64_t> out;
    for (auto [rubrik, recNo] : hits) out.push_back(rubrik == 1 ? recNo : -recNo);
    return out;
}

// Samba keeps the DOS attributes of a file in this extended attribute, and 0x2 is the bit for
// "hidden". A missing attribute, or a value longer than the buffer, makes getxattr return -1,
// which counts as not hidden.
bool hidden(const std::filesystem::path& p) {
    char value[16] = {};
    ssize_t n = ::getxattr(p.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return n > 0 && std::string(value, static_cast<size_t>(n)) == "0x2";
}

// Not every file system takes user attributes, so this tries one on a file of its own and removes
// it again. The inner block closes the stream before the attribute is set.
bool xattrsWork(const std::filesystem::path& dir) {
    std::filesystem::path probe = dir / "probe";
    { std::ofstream(probe) << "x"; }
    bool ok = ::setxattr(probe.c_str(), "user.test", "1", 1, 0) == 0;
    std::filesystem::remove(probe);
    return ok;
}

}  // namespace

TEST(WordSearch, FindsWhatTheTermsSay) {
    struct Case {
        const char* input;
        std::vector<int64_t> records;  // of Rubrik 1; empty: "nicht vorhanden"
    } cases[] = {
        {"  mietrecht  ", {1, 10}},   // Rubrik 2 has no T file and is left out
        {"Kündigung Miete", {2, 3}},  // without the blank, and as the phrase in a text line
        {"12 O 345/93", {1, 2}},      // the Aktenzeichen without its blanks
        {"qq+zz", {4}},
        {"zz+qq", {4}},
        {"q+", {9}},      // two characters: "Q+" as one term
        {"qq+", {4, 5}},  // an empty second term is in every record
        {"miete+miete", {2, 3, 10}},
        {"straße", {6}},  // ß has no upper case of its own
        {"STRASSE", {7}},
        {"Zeilenende", {}},  // split by a line end
        {"zeil", {8}},
        {"   ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // the empty term is in every record
        {"nirgends", {}},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, since a memo left by an earlier case would satisfy the
        // check for O.tmp, or break the one that it is absent.
        DataDir d;
        addRuleRecords(d);
        auto r = play(d, searchFromMenu(c.input));
        ASSERT_EQ(r.exitCode, 0) << c.input;
        // Without hits there is only the message and no memo file. With hits the same result is
        // checked twice, as the record numbers in the memo and as the count in the heading of the
        // list.
        if (c.records.empty()) {
            EXPECT_FALSE(r.exists("O.tmp")) << c.input;
            EXPECT_NE(r.trace.find("\"       nicht vorhanden\""), std::string::npos) << c.input;
        } else {
            ASSERT_TRUE(r.exists("O.tmp")) << c.input;
            EXPECT_EQ(recordsOf(memoHits(r.file("O.tmp"))), c.records) << c.input;
            std::string header = " " + std::to_string(c.records.size()) + " gefunden";
            EXPECT_NE(r.trace.find("text 245 320 1 \"" + header + "\""), std::string::npos)
                << c.input;
        }
    }
}

// "§" typed or pasted into the search line is searched for: a term with blanks finds the
// records that hold it as written, and those that hold it without blanks.
TEST(WordSearch, ParagraphSignsTypedOrPastedAreSearchedFor) {
    // Record 5 holds "§ 5749", which "§ 574" finds because a term may end inside a word. "574 bgb"
    // must not find it, as a 9 follows there. Record 3 has the number without the sign, so it
    // shows whether "§" really takes part in the search.
    auto makeRecords = [](const DataDir& d) {
        d.addRecords(1, {
                            {"AZ 1", "Gericht", "Wort", line(4, cp("Widerspruch nach § 574 BGB"))},
                            {"AZ 2", "Gericht", "Wort", line(1, cp("nach §574 BGB"))},
                            {"AZ 3", "Gericht", "Wort", line(2, " 574 BGB")},
                            {"AZ 4", "Gericht", cp("§§ 573, 574 BGB"), "Text"},
                            {"AZ 5", "Gericht", "Wort", line(6, cp("¶ 12 und § 5749"))},
                        });
    };
    struct Case {
        const char* how;  // the keys that put the term into the search line
        std::vector<int64_t> records;
        // The term as the heading of the hits repeats it, in upper case: "574 bgb" is shown as
        // "574 BGB".
        const char* shown;
    } cases[] = {
        {"type \u00a7 574", {1, 2, 5}, "\u00a7 574"},
        {"clipboard \u00a7 574\nkey Ctrl+V", {1, 2, 5}, "\u00a7 574"},
        {"type \u00a7\u00a7", {4}, "\u00a7\u00a7"},
        {"clipboard \u00a7\u00a7 573\nkey Shift+Ins", {4}, "\u00a7\u00a7 573"},
        {"type \u00b6 12", {5}, "\u00b6 12"},
        {"type 574 bgb", {1, 2, 3, 4}, "574 BGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        DataDir d;
        makeRecords(d);
        auto r = play(d, std::string(kToMainMenu) + "key s\n" + c.how + "\nkey Enter\n");
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_TRUE(r.exists("O.tmp"));
        EXPECT_EQ(recordsOf(memoHits(r.file("O.tmp"))), c.records);
        EXPECT_NE(r.trace.find(std::string("Suchbegriff ") + c.shown + " gefunden"),
                  std::string::npos);
    }
}

TEST(WordSearch, EscOrAnEmptyInputSearchesNothing) {
    for (const char* keys : {"key Esc\n", "key Enter\n"}) {
        DataDir d;
        addRuleRecords(d);
        // Deliberately no valid memo: if these bytes are still there afterwards, the file was not
        // written.
        d.write("O.tmp", "old");
        auto r = play(d, std::string(kToMainMenu) + "key s\n" + keys);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.file("O.tmp"), "old");
        EXPECT_EQ(r.trace.find("gefunden"), std::string::npos);
        EXPECT_NE(r.trace.rfind("\"Thema: Auswahl\""), std::string::npos);
    }
}

// The hits run through the Rubriken in order: records 1 and 2 of Rubrik 1, then 1 to 3 of Rubrik
// 3. Three steps down from the first hit lead to the fourth, record 2 of Rubrik 3. Rubrik 1 has an
// "AZ 2/95" too, so the Thema caption has to be checked along with the Aktenzeichen.
TEST(WordSearch, AllRubrikenListOpensTheChosenHitInTheViewer) {
    DataDir d;
    d.addRecords(1, worded(2));
    d.addRecords(3, worded(3));
    auto r =
        play(d, searchFromMenu("wort") + "cells list\nkey Down\nkey Down\nkey Down\nkey Enter\n" +
                    "cells viewer\n");
    ASSERT_EQ(r.exitCode, 0);
    // Name, shown number and ".Satz" per line; the highlighted hit's Stichwort below the list.
    EXPECT_NE(r.trace.find(listText(70, 160, "Verkehrsrecht")), std::string::npos);
    EXPECT_NE(r.trace.find(listText(90, 320, " 1")), std::string::npos);
    EXPECT_NE(r.trace.find(listText(90, 370, ".Satz")), std::string::npos);
    EXPECT_NE(r.trace.find("\"Suchbegriff WORT gefunden unter Stichwort:\""), std::string::npos);
    EXPECT_NE(r.cellRow("list", 22).find("Wort 1"), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(r, "viewer"), "AZ 2/95");
    EXPECT_NE(after(r.trace, "caption 0 \"Thema:").find(cp("Thema: Reiserecht")), std::string::npos)
        << after(r.trace, "caption 0 \"Thema:").substr(0, 80);
    EXPECT_EQ(recordsOf(memoHits(r.file("O.tmp"))).size(), 5u);
}

TEST(WordSearch, ViewerSearchListsItsRubrikAndWritesItsMemo) {
    DataDir d;
    d.addRecords(3, worded(4));
    d.addRecords(1, worded(2));
    // In the second search the first Enter starts it and the next one confirms the "nicht
    // vorhanden" message. The term "az3/" finds "AZ 3/95" by the rule that also compares without
    // blanks.
    auto r = play(d, toViewer(3) + "key Right\nkey w\ntype az3/\nkey Enter\ncells list\n" +
                         "key Enter\ncells chosen\nkey w\ntype nichts\nkey Enter\nkey Enter\n" +
                         "cells after\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" 1 gefunden [ AZ3/ ]\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 70 108 14 \"Wort 3    "), std::string::npos);  // all 60 bytes
    EXPECT_EQ(shownAktenzeichen(r, "chosen"), "AZ 3/95");
    // A search without hits shows the same record again and leaves the memo alone.
    EXPECT_EQ(shownAktenzeichen(r, "after"), "AZ 3/95");
    // A search from the viewer writes the memo of its own Rubrik, C for the third, and leaves
    // O.tmp, the memo of the main menu, alone. The hit in it is from the first search, as the
    // second found nothing.
    EXPECT_TRUE(r.exists("C.tmp"));
    EXPECT_FALSE(r.exists("O.tmp"));
    EXPECT_EQ(memoHits(r.file("C.tmp")), (std::vector<std::pair<int, int64_t>>{{3, 3}}));
}

// Records 2 and 9 are found through the text and the Gericht, since "Mietminderung" does not
// contain "miete". The memo still stores their Stichwort, which is what the hit list shows.
TEST(WordSearch, MemoFileBytesAndHiddenAttribute) {
    DataDir d;
    std::vector<DataDir::Record> records = worded(9);
    records[1].stichwort = cp("Mietminderung Lärm");
    records[1].text = "miete";
    records[8].stichwort = cp("Mietminderung Lärm");
    records[8].gericht = "Mieterverein";
    d.addRecords(5, records);
    auto r = play(d, toViewer(5) + "key w\ntype miete\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    std::string st = cp("Mietminderung Lärm");
    st.resize(60, ' ');
    // The term in upper case and the number of hits come first. Five lines follow for each hit:
    // Rubrik name, record number, Stichwort at its full 60 bytes, Rubrik number, and the record
    // number again. Strings are in quotes, numbers are not, and each line ends in CR LF.
    EXPECT_EQ(r.file("E.tmp"), "\"MIETE\"\r\n2\r\n\"Mietrecht\"\r\n2\r\n\"" + st +
                                   "\"\r\n5\r\n2\r\n\"Mietrecht\"\r\n9\r\n\"" + st +
                                   "\"\r\n5\r\n9\r\n");
    EXPECT_FALSE(r.exists("E.tmp.new"));
    if (xattrsWork(d.path())) {
        EXPECT_TRUE(hidden(d.path() / "E.tmp"));
    }
}

TEST(WordSearch, MemoShowsTheLastHitsOfItsScopeAgainInALaterRun) {
    DataDir d;
    d.addRecords(1, worded(3));
    d.addRecords(4, worded(2));
    // Memo before any search: the message, no list.
    auto before = play(d, std::string(kToMainMenu) + "key m\nkey Enter\n");
    EXPECT_NE(before.trace.find("\"      Temporäre Memodatei\""), std::string::npos);
    EXPECT_EQ(before.trace.find("gefunden"), std::string::npos);

    // All runs share one directory, so what the last one shows can only come from the files. The
    // search in the viewer of Rubrik 1 writes A.tmp and must not disturb the two hits of "az2/" in
    // O.tmp.
    play(d, searchFromMenu("wort"));
    play(d, searchFromMenu("az2/"));  // fewer hits: the file is replaced whole
    play(d, toViewer(1) + "key w\ntype wort\nkey Enter\nkey Esc\n");
    auto r = play(d, std::string(kToMainMenu) + "key m\ncells memo\nkey Down\nkey Enter\n" +
                         "cells viewer\nkey Esc\nkey 4\nkey m\nkey Enter\ncells viewer4\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" 2 gefunden\""), std::string::npos);
    EXPECT_NE(r.trace.find("\"Suchbegriff AZ2/ gefunden unter Stichwort:\""), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(r, "viewer"), "AZ 2/95");
    EXPECT_NE(after(r.trace, "caption 0 \"Thema:").find("Thema: Familie & Soziales"),
              std::string::npos);
    EXPECT_EQ(countOf(r.trace, "\"      Temporäre Memodatei\""), 1);  // Rubrik 4 has none
    EXPECT_EQ(shownAktenzeichen(r, "viewer4"), "AZ 1/95");
    EXPECT_EQ(memoHits(r.file("O.tmp")), (std::vector<std::pair<int, int64_t>>{{1, 2}, {4, 2}}));
    EXPECT_EQ(memoHits(r.file("A.tmp")).size(), 3u);
}

// The second search is started from the list of the first and replaces its memo: only record 3 is
// left in O.tmp, and Enter opens it as the first line of the new list.
TEST(WordSearch, WInTheHitListSearchesAgain) {
    DataDir d;
    d.addRecords(1, worded(3));
    auto r = play(
        d, searchFromMenu("wort") + "key w\ntype az3/\nkey Enter\nkey Enter\n" + "cells viewer\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(shownAktenzeichen(r, "viewer"), "AZ 3/95");
    EXPECT_EQ(memoHits(r.file("O.tmp")), (std::vector<std::pair<int, int64_t>>{{1, 3}}));
}

TEST(WordSearch, ReadErrorDuringTheScanShowsTheBoxAndWritesNoMemo) {
    DataDir d;
    d.addRecords(1, worded(3));
    d.addRecords(3, worded(3));
    d.write("O.tmp", "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n");
    // The fault is set once the main menu is up, so nothing on the way there uses it up. It
    // strikes in Rubrik 3, after Rubrik 1 with its three hits; these must be neither listed nor
    // saved, and the old memo with its one hit stays.
    auto r = play(d, std::string(kToMainMenu) + "fault read EIO 1 JXKAC\nkey s\ntype wort\n" +
                         "key Enter\nkey Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" !!! FEHLER !!! Nr.: 57\""), std::string::npos);
    EXPECT_EQ(r.trace.find("gefunden\""), std::string::npos);
    EXPECT_EQ(memoHits(r.file("O.tmp")), (std::vector<std::pair<int, int64_t>>{{1, 1}}));
    EXPECT_NE(r.trace.rfind("\"Thema: Auswahl\""), std::string::npos);
}

TEST(WordSearch, ARubrikThatCannotBeOpenedIsAnErrorNotLeftOut) {
    // A missing Rubrik holds no records; one whose files fail to open (a read error, a file
    // that is no regular file) must not make the list look complete.
    struct Case {
        const char* name;
        const char* keys;
    } cases[] = {
        {"word search", "key s\ntype wort\nkey Enter\nkey Enter\n"},
        {"keyword list", "key l\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.addRecords(1, worded(3));
        d.addRecords(3, worded(3));
        d.write("O.tmp", "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n");
        const std::string oldMemo = d.read("O.tmp");
        // With "every", no open of a Rubrik 3 file succeeds, however often it is tried. The
        // keyword list has to stop at the same error as the word search.
        auto r = play(d, std::string(kToMainMenu) + "fault open EIO every JXKAC\n" + c.keys);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("\" !!! FEHLER !!! Nr.: 57\""), std::string::npos);
        EXPECT_EQ(r.trace.find("gefunden\""), std::string::npos);
        EXPECT_EQ(r.file("O.tmp"), oldMemo);
    }
}

// The faults strike at creating, writing and syncing the new memo. The number in the box follows
// the error and not the step: EIO is 57 here as it is for a failed read or open.
TEST(WordSearch, MemoWriteErrorKeepsTheOldMemo) {
    struct Case {
        const char* fault;
        int number;
    } cases[] = {{"fault write ENOSPC 1 O.tmp", 61},
                 {"fault sync EIO 1 O.tmp", 57},
                 {"fault create EROFS 1 O.tmp", 70}};
    const std::string old = "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n";
    for (const Case& c : cases) {
        DataDir d;
        d.addRecords(1, worded(3));
        d.write("O.tmp", old);
        // The second Enter after the term confirms the error box. "Memo" is then asked for in the
        // same run, so the old hit must be readable right after the failure, not only after a
        // restart.
        auto r = play(d, std::string(kToMainMenu) + c.fault + "\nkey s\ntype wort\nkey Enter\n" +
                             "key Enter\nkey m\nkey Enter\ncells memo\n");
        ASSERT_EQ(r.exitCode, 0) << c.fault;
        EXPECT_NE(r.trace.find("\" !!! FEHLER !!! Nr.: " + std::to_string(c.number) + "\""),
                  std::string::npos)
            << c.fault;
        EXPECT_EQ(r.file("O.tmp"), old) << c.fault;
        EXPECT_FALSE(r.exists("O.tmp.new")) << c.fault;
        // "Memo" still shows the old hit.
        EXPECT_NE(r.trace.find("\"Suchbegriff ALT gefunden unter Stichwort:\""), std::string::npos)
            << c.fault;
    }
}

TEST(WordSearch, BrokenMemoFileIsError62InTheContextOfItsCaller) {
    DataDir d;
    d.addRecords(1, worded(3));
    // A well-formed start with a count of two billion and a single hit behind it; the other file
    // has a word where the count belongs. Both must end in error 62 and not in a list.
    d.write("O.tmp", "\"MIETE\"\r\n2000000000\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n");
    d.write("A.tmp", "\"MIETE\"\r\nzwei\r\n");
    auto r = play(d, std::string(kToMainMenu) + "key m\nkey Enter\ncells main\n" +
                         "key 1\nkey Right\nkey m\nkey Enter\ncells viewer\nkey Right\n" +
                         "cells paged\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(countOf(r.trace, "\" !!! FEHLER !!! Nr.: 62\""), 2);
    EXPECT_EQ(r.trace.find("gefunden\""), std::string::npos);
    // The viewer's memo comes back to the viewer, which goes on from the record it showed.
    EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 3/95");
}

// Both numbers are too large for 16 bits: 70000 would turn into 4464 and 69999 into 4463, so a
// narrow counter anywhere on the way would show as a wrong count or a wrong record.
TEST(WordSearch, CountsAndNumbersPastSixteenBits) {
    DataDir d;
    // 70,000 records: the short files real, the text file empty (its records read as bytes 0).
    const int n = 70000;
    std::string a, g, s;
    a.reserve(n * 60);
    for (int i = 1; i <= n; ++i) {
        std::string az = "AZ " + std::to_string(i);
        az.resize(60, ' ');
        a += az;
    }
    std::string gericht = "Gericht";
    gericht.resize(60, ' ');
    for (int i = 0; i < n; ++i) g += gericht;
    std::string wort = "Wort";
    wort.resize(60, ' ');
    for (int i = 0; i < n; ++i) s += wort;
    d.write("JXKAAA.jxd", a);
    d.write("JXKAAG.jxd", g);
    d.write("JXKAAS.jxd", s);
    d.write("JXKAAT.jxd", "");
    // "gericht" is in all records and tests the count. "AZ 69999" is in exactly one, as no number
    // up to 70000 continues it, and its memo replaces the one with 70000 hits.
    auto r = play(d, searchFromMenu("gericht") + "key Esc\nkey s\ntype AZ 69999\nkey Enter\n" +
                         "key Enter\ncells viewer\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\" 70000 gefunden\""), std::string::npos);
    EXPECT_EQ(memoHits(r.file("O.tmp")), (std::vector<std::pair<int, int64_t>>{{1, 69999}}));
    EXPECT_EQ(shownAktenzeichen(r, "viewer"), "AZ 69999");
    EXPECT_NE(r.trace.find("caption 2 \"Akt.: 69999\""), std::string::npos);

    // A memo of numbers past 65,535 lists and opens them exactly.
    d.write("O.tmp",
            "\"X\"\r\n2\r\n\"Verkehrsrecht\"\r\n65536\r\n\"W\"\r\n1\r\n65536\r\n"
            "\"Verkehrsrecht\"\r\n69998\r\n\"W\"\r\n1\r\n69998\r\n");
    // The list starts on the first hit, so one step down chooses record 69998. In 16 bits the two
    // numbers would be 0 and 4462.
    auto m = play(d, std::string(kToMainMenu) + "key m\nkey Down\nkey Enter\ncells viewer\n");
    EXPECT_NE(m.trace.find(listText(70, 320, " 65536")), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(m, "viewer"), "AZ 69998");
}
