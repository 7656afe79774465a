// Record numbers in very large Rubriken, and Rubriken whose four files are out of step (left so
// by another program or an old crash): shown as they are and left alone until a save, which
// writes the new record one past the longest file's last whole record, in all four files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char kLetters[] = {'A', 'G', 'S', 'T'};
const size_t kLengths[] = {60, 60, 60, 1170};

std::string fileName(int i) {
    return std::string("JXKAA") + kLetters[i] + ".jxd";
}

const std::string kSave = toNewData() + "type NEU 1/26\nkey Alt+U\nkey Enter\nkey Esc\n";

}  // namespace

TEST(RecordNumbers, ComeFromTheWholeFileSizeInHugeRubriken) {
    // Sparse files of that many records, the last record of each marked.
    for (long long records : {7342225LL, 16777213LL}) {
        SCOPED_TRACE(records);
        DataDir d;
        writeTitlesAzCheckOff(d);
        for (int i = 0; i < 4; ++i) {
            fs::path p = d.path() / fileName(i);
            d.write(fileName(i), "");
            fs::resize_file(p, (records - 1) * kLengths[i]);
            std::ofstream out(p, std::ios::binary | std::ios::app);
            out << padded("LAST", kLengths[i]);
        }
        // The viewer's last record is the last one of the files.
        auto v = play(d, viewertest::toViewer() + "key End\ncells last\nkey Esc\n");
        EXPECT_EQ(viewertest::shownAktenzeichen(v, "last"), "LAST");
        EXPECT_EQ(captions(v.trace, 2, "Akt.:").back(), shownNumber(records));

        // A save goes right behind it: no blank record between, nothing overwritten.
        auto r = play(d, kSave);
        for (int i = 0; i < 4; ++i) {
            fs::path p = d.path() / fileName(i);
            EXPECT_EQ(fs::file_size(p), static_cast<uintmax_t>((records + 1) * kLengths[i]));
            std::ifstream in(p, std::ios::binary);
            std::string tail(2 * kLengths[i], '\0');
            in.seekg((records - 1) * kLengths[i]);
            in.read(tail.data(), tail.size());
            EXPECT_EQ(tail.substr(0, 4), "LAST") << fileName(i);
            if (i == 0) {
                EXPECT_EQ(tail.substr(60), formBytes("NEU 1/26", 60));
            }
        }
        EXPECT_EQ(lastCaption(r.trace, 14), shownNumber(records + 1));
    }
}

TEST(OutOfStep, ShownAsTheyAreAndLeftAloneUntilASave) {
    struct Case {
        const char* name;
        size_t sizes[4];          // bytes of A, G, S, T
        const char* mainCount;    // the main screen counts the A file
        const char* viewerCount;  // the viewer counts the T file
        long long newRecord;      // the number a save writes
    } cases[] = {
        {"A, G and S of 5 records, T of 3", {300, 300, 300, 3510}, " 5", " 3", 6},
        {"T of 3.5 records", {180, 180, 180, 4095}, " 3", " 3.5", 4},
        {"A of 3 records and 17 bytes", {197, 180, 180, 3510}, " 3.283333", " 3", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        writeTitlesAzCheckOff(d);
        std::string before[4];
        for (int i = 0; i < 4; ++i) {
            for (size_t at = 0; at < c.sizes[i]; ++at)
                before[i].push_back(static_cast<char>('a' + (at / kLengths[i]) % 26));
            d.write(fileName(i), before[i]);
        }
        auto v = play(d, viewertest::toViewer() + "key End\nkey Home\nkey Esc\nkey Esc\n");
        ASSERT_EQ(v.exitCode, 0);
        EXPECT_EQ(lastCaption(v.trace, 14), c.mainCount);
        EXPECT_EQ(captions(v.trace, 1, "Ges.:").front(), c.viewerCount);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v.file(fileName(i)), before[i]) << fileName(i);

        auto r = play(d, kSave);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_FALSE(has(r.trace, "FEHLER"));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(fileName(i));
            std::string now = r.file(fileName(i));
            size_t len = kLengths[i], start = (c.newRecord - 1) * len;
            ASSERT_EQ(now.size(), c.newRecord * len);
            // Every whole record the file held is unchanged; a shorter file is filled with
            // bytes 0 up to the new record.
            size_t whole = before[i].size() / len * len;
            EXPECT_EQ(now.substr(0, whole), before[i].substr(0, whole));
            if (whole < start) {
                EXPECT_EQ(now.substr(whole, start - whole).find_first_not_of('\0'),
                          std::string::npos);
            }
        }
        EXPECT_EQ(r.file(fileName(0)).substr((c.newRecord - 1) * 60), formBytes("NEU 1/26", 60));
        // All four agree now, and the main screen counts the new record.
        EXPECT_EQ(lastCaption(r.trace, 14), shownNumber(c.newRecord));
    }
}

TEST(OutOfStep, AnImportAppendsBehindTheLongestFileToo) {
    // T holds five records, A, G and S three and a half: the import's record becomes number 6.
    DataDir d;
    writeTitlesAzCheckOff(d);
    const size_t sizes[] = {210, 210, 210, 5850};
    std::string before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = std::string(sizes[i], static_cast<char>('a' + i));
        d.write(fileName(i), before[i]);
    }
    d.write("in.txt", " 1\r\nNEU 1/26\r\nG\r\nS\r\nEOF\r\n");
    auto r = play(d, importAscii((d.path() / "in.txt").string()) + "key Enter\nkey Esc\nkey x\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(has(r.trace, "FEHLER"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(fileName(i));
        std::string now = r.file(fileName(i));
        size_t len = kLengths[i], whole = before[i].size() / len * len;
        ASSERT_EQ(now.size(), 6 * len);
        EXPECT_EQ(now.substr(0, whole), before[i].substr(0, whole));
    }
    EXPECT_EQ(r.file(fileName(0)).substr(5 * 60), padded("NEU 1/26", 60));
    EXPECT_EQ(r.file(fileName(3)).substr(0, 5850), before[3]);
    // Back on the main screen, Rubrik 1 counts the six records the four files now hold.
    EXPECT_EQ(lastCaption(r.trace, 14), " 6");
}
