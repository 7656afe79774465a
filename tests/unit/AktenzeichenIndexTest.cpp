// The key index of the stored Aktenzeichen: the same answers as reading every A file, kept up
// to date by what the program writes and by what others write.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/AktenzeichenIndex.h"
#include "store/CompareKey.h"
#include "tests/support/Play.h"

namespace {

using Hit = AktenzeichenIndex::Hit;

std::string dirOf(const DataDir& d) {
    return d.path().string() + "/";
}

}  // namespace

TEST(AktenzeichenIndex, AnswersInRubrikThenRecordOrder) {
    DataDir d;
    d.addRecords(3, {{"x 1", "", "", ""}, {"AZ 12/95", "", "", ""}, {"az12/95", "", "", ""}});
    d.addRecords(1, {{"", "", "", ""}, {std::string("A\0Z 1 2/9 5", 11), "", "", ""}});
    // A last record cut short in the file: its missing part reads as bytes 0.
    std::string cut = "AZ12/95";
    cut.resize(37, ' ');
    d.write("JXKAJA.jxd", std::string(60, ' ') + cut);
    RubrikTable table;
    AktenzeichenIndex index;
    index.bind(dirOf(d));
    std::vector<Hit> expected = {{1, 2}, {3, 2}, {3, 3}, {10, 2}};
    EXPECT_EQ(index.find(table, compareKey("AZ12/95")), expected);
    EXPECT_EQ(index.find(table, compareKey("az 12/95")), expected);
    EXPECT_TRUE(index.find(table, compareKey("AZ12/96")).empty());
    EXPECT_TRUE(index.find(table, "").empty());
    EXPECT_FALSE(index.mayHold("NOTTHERE"));
}

TEST(AktenzeichenIndex, FollowsWritesOfTheProgramAndOfOthers) {
    DataDir d;
    d.addRecords(1, {{"A", "", "", ""}, {"B", "", "", ""}});
    RubrikTable table;
    AktenzeichenIndex index;
    index.bind(dirOf(d));
    index.refresh(table);
    // The program changes record 2 to "C": the index is told.
    std::string a = d.read("JXKAAA.jxd");
    a.replace(60, 60, std::string("C") + std::string(59, ' '));
    d.write("JXKAAA.jxd", a);
    RecordFile f;
    ASSERT_TRUE(f.openIfExists(d.path().string() + "/JXKAAA.jxd", 60));
    index.noteWritten(1, 2, std::string("C"), f.stamp());
    EXPECT_TRUE(index.find(table, "B").empty());
    EXPECT_EQ(index.find(table, "C"), (std::vector<Hit>{{1, 2}}));
    // Another program appends to Rubrik 2 behind the program's back: the next lookup sees it.
    d.addRecords(2, {{"B", "", "", ""}});
    EXPECT_EQ(index.find(table, "B"), (std::vector<Hit>{{2, 1}}));
    // A record the index was told of but that never reached the file is not reported.
    index.noteWritten(1, 3, std::string_view("D"));
    EXPECT_TRUE(index.mayHold("D"));
    EXPECT_TRUE(index.find(table, "D").empty());
    // A Rubrik that lost its files has no records.
    for (char l : {'A', 'G', 'S', 'T'})
        std::filesystem::remove(d.path() / (std::string("JXKAA") + l + ".jxd"));
    EXPECT_TRUE(index.find(table, "A").empty());
}

TEST(CompareKey, TheHashOfAStoredFieldIsTheHashOfItsKey) {
    // The index hashes stored fields at once (64 bytes at a time where the processor can) and a
    // typed key through its compare key: both must agree, or a stored duplicate is missed.
    std::mt19937 rng(60);
    const std::string common = cp("az 12/95 Ü äöüéñåç ß") + std::string(3, '\0');
    for (int i = 0; i < 20000; ++i) {
        std::string field(60, ' ');
        size_t used = rng() % 61;
        for (size_t k = 0; k < used; ++k)
            field[k] =
                rng() % 4 == 0 ? static_cast<char>(rng() % 256) : common[rng() % common.size()];
        std::string key = compareKey(field);
        ASSERT_EQ(fieldKeyHash(field.data()), compareKeyHash(key.data(), key.size()))
            << "field of " << used << " bytes";
        ASSERT_EQ(key.empty(), compareKeyHash(key.data(), key.size()) == 0);
        ASSERT_EQ(AktenzeichenIndex::keyHash(field.data(), field.size()),
                  compareKeyHash(key.data(), key.size()));
    }
}
