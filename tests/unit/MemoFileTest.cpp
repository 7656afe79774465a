// The memo file's bytes, what reads back from it, and the broken files it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "search/MemoFile.h"
#include "search/RecordScan.h"
#include "store/RubrikTable.h"
#include "tests/support/Play.h"

namespace {

// Read in binary, so CR LF and bytes 0 arrive as they are on disk. A file that cannot be opened
// gives an empty string, which then shows as a mismatch in the caller.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "memo" / name,
                     std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Fills with blanks to 60 bytes; a longer string would be cut to 60.
std::string padded(std::string s) {
    s.resize(60, ' ');
    return s;
}

void expectSame(const HitTable& a, const HitTable& b) {
    EXPECT_EQ(a.searchTerm, b.searchTerm);
    // Ends this helper when the sizes differ, so the loop never reads past the shorter table; the
    // calling test still goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.rubrikName(i), b.rubrikName(i)) << i;
        EXPECT_EQ(a.stichwort(i), b.stichwort(i)) << i;
        EXPECT_EQ(a.hit(i).shownNo, b.hit(i).shownNo) << i;
        EXPECT_EQ(a.hit(i).rubrik, b.hit(i).rubrik) << i;
        EXPECT_EQ(a.hit(i).recNo, b.hit(i).recNo) << i;
    }
}

}  // namespace

// The scope picks the letter counted from A: 1 gives A, 10 gives J, 15 gives O.
TEST(MemoFile, NamesByScope) {
    EXPECT_EQ(memoFileName("/d/", 1), "/d/A.tmp");
    EXPECT_EQ(memoFileName("/d/", 10), "/d/J.tmp");
    EXPECT_EQ(memoFileName("/d/", 15), "/d/O.tmp");
}

TEST(MemoFile, BytesOfTwoHitsAndWhatReadsBack) {
    HitTable hits;
    hits.searchTerm = "MIETE";
    std::string stichwort = padded(cp("Mietminderung Lärm"));
    hits.add("Mietrecht", 2, stichwort, 5, 2);
    hits.add("Mietrecht", 9, stichwort, 5, 9);
    // Writing and reading are each held against the same stored file, so a mistake made alike in
    // both directions cannot cancel itself out.
    EXPECT_EQ(memoText(hits), fixture("two-hits.tmp"));
    expectSame(parseMemo(fixture("two-hits.tmp")), hits);
}

TEST(MemoFile, TextsTheQuotesCannotHoldReadBackTheSame) {
    HitTable hits;
    hits.searchTerm = "\"MIETE\" + X";
    hits.add("Tips & \"Notizen\"", 1, padded("Zeile\r\nzwei \"zitiert\""), 10, 1);
    // 63 bytes ending in blanks and bytes 0, none of which may be trimmed. The record numbers
    // climb past what 16 bits hold (40000 signed, 70000 unsigned) and, with 5000000000, past 32
    // bits.
    hits.add("Mietrecht", 40000, padded("Ende in Blanks") + std::string(3, '\0'), 5, 40000);
    hits.add("Mietrecht", 70000, padded("nur \r"), 5, 70000);
    hits.add("Mietrecht", 5000000000, padded("nur \n"), 5, 5000000000);
    std::string bytes = memoText(hits);
    // Every item is one CR LF line: 2 + 5 per hit.
    size_t lines = 0;
    // Four hits make 22 lines; the CR LF inside the first Stichwort, written raw, would make it
    // 23.
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 2u + 5u * hits.size());
    // A # and then two hexadecimal digits a byte: 22 is the quote, 4D the M, 20 the blank, 2B the
    // plus.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "#224D4945544522202B2058");
    expectSame(parseMemo(bytes), hits);
}

TEST(MemoFile, ReadsFilesWrittenTheOldWay) {
    HitTable hits = parseMemo(fixture("plain-lf.tmp"));
    EXPECT_EQ(hits.searchTerm, "MIETE");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.rubrikName(0), "Mietrecht");
    EXPECT_EQ(hits.stichwort(0), "Wort");
    EXPECT_EQ(hits.hit(0).recNo, 7);
}

TEST(MemoFile, BrokenFilesAreError62) {
    int files = 0;
    // Each file in the directory is a case, so a further broken file is tested just by being put
    // there.
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(JUDEX_SOURCE_DIR) / "tests" /
                                             "fixtures" / "memo" / "malformed")) {
        ++files;
        std::string name = e.path().filename().string();
        try {
            parseMemo(fixture("malformed/" + name));
            ADD_FAILURE() << name << " was read";
        } catch (const DosError& err) {
            EXPECT_EQ(err.number(), 62) << name;
        }
    }
    // Without this an empty directory would pass with nothing checked.
    EXPECT_GT(files, 0);
}

TEST(MemoFile, AScanWritesTheBytesOfItsHitsOneByOne) {
    // The memo file of a scan is made from its hits in pieces, several side by side, with the
    // Stichwörter read from the S files: the bytes must be those of the same hits added one by
    // one. Stichwörter that need the hexadecimal form, bytes 0 and umlauts; more hits than one
    // piece holds, in two Rubriken.
    DataDir d;
    // The length 3 is given because a string made from the bare literal would end at its byte 0.
    const std::string odd[] = {"Zitat \"so\"",           "Zeile\r\nzwei", std::string("A\0B", 3),
                               cp("Mietminderung Lärm"), "nur \n",        ""};
    std::vector<DataDir::Record> one, three;
    for (int n = 1; n <= 70000; ++n)
        one.push_back({"AZ " + std::to_string(n), "Gericht", odd[n % 6] + std::to_string(n), ""});
    // Here no number follows, so record 4 keeps its line feed before the padding and record 5 has
    // an empty Stichwort.
    for (int n = 1; n <= 5; ++n) three.push_back({"AZ", "Gericht", odd[n], "Text"});
    d.addRecords(1, one);
    d.addRecords(3, three);
    // Indexed by the Rubrik's number, so slot 0 stays unused.
    std::array<RecordCount, 11> counts{};
    counts[1] = RecordCount::whole(70000);
    counts[3] = RecordCount::whole(5);
    Dos dos;
    RubrikTable table;
    std::string dir = d.path().string() + "/";
    // Every record has "Gericht" in its Gericht field, so all 70000 + 5 are hits.
    HitTable scanned = scanRubriken(dos, {table, dir, counts, {1, 3}}, prepareTerms("gericht"));
    ASSERT_EQ(scanned.size(), 70005u);
    // The term is the memo's first line, so both tables need the same one before their bytes are
    // compared.
    scanned.searchTerm = "GERICHT";
    HitTable stored;
    stored.searchTerm = scanned.searchTerm;
    for (size_t i = 0; i < scanned.size(); ++i) {
        HitTable::Hit h = scanned.hit(i);
        stored.add(scanned.rubrikName(i), h.shownNo, scanned.stichwort(i), h.rubrik, h.recNo);
    }
    saveMemo(dos, dir + "O.tmp", scanned);
    // Compared as a plain truth value, so a mismatch does not print both files in full.
    EXPECT_TRUE(d.read("O.tmp") == memoText(stored));
    expectSame(parseMemo(d.read("O.tmp")), stored);
}
