// The key index of the stored Aktenzeichen: the same answers as reading every A file, kept up
// to date by what the program writes and by what others write.
#include <gtest/gtest.h>

#include <filesystem>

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
    index.refresh(table);
    std::vector<Hit> expected = {{1, 2}, {3, 2}, {3, 3}, {10, 2}};
    EXPECT_EQ(index.find(table, compareKey("AZ12/95")), expected);
    EXPECT_EQ(index.first(table, compareKey("az 12/95")), (Hit{1, 2}));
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
    // Another program appends to Rubrik 2 behind the program's back: the next refresh sees it.
    d.addRecords(2, {{"B", "", "", ""}});
    index.refresh(table);
    EXPECT_EQ(index.find(table, "B"), (std::vector<Hit>{{2, 1}}));
    // A record the index was told of but that never reached the file is not reported.
    index.noteWritten(1, 3, std::string_view("D"));
    EXPECT_TRUE(index.mayHold("D"));
    EXPECT_TRUE(index.find(table, "D").empty());
    // A Rubrik that lost its files has no records.
    for (char l : {'A', 'G', 'S', 'T'})
        std::filesystem::remove(d.path() / (std::string("JXKAA") + l + ".jxd"));
    index.refresh(table);
    EXPECT_TRUE(index.find(table, "A").empty());
}
