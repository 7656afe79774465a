// Counts of records from file sizes: whole records for a pass, the count rounded for a record
// number formed from it, and the fraction of a file that ends inside a record shown as it is.
#include <gtest/gtest.h>

#include "store/RecordCount.h"

TEST(RecordCount, WholeRoundedAndShown) {
    struct Case {
        int64_t bytes;
        int part;
        int64_t records, rounded;
        const char* text;
    } cases[] = {
        {0, record_part::A, 0, 0, " 0"},
        {180, record_part::A, 3, 3, " 3"},
        {197, record_part::A, 3, 3, " 3.283333"},
        {4095, record_part::T, 3, 4, " 3.5"},
        {4094, record_part::T, 3, 3, " 3.499145"},
        {30, record_part::A, 0, 1, " .5"},
        {int64_t{16777217} * 1170, record_part::T, 16777217, 16777217, " 16777217"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        RecordCount n = RecordCount::ofFile(c.bytes, c.part);
        EXPECT_EQ(n.records(), c.records);
        EXPECT_EQ(n.rounded(), c.rounded);
        EXPECT_EQ(n.text(), c.text);
        EXPECT_EQ(n.any(), c.bytes > 0);
        // Below the record number one past the rounded count, not below the rounded count.
        EXPECT_TRUE(n.below(c.rounded + 1));
        EXPECT_EQ(n.below(c.rounded), c.bytes < c.rounded * partBytes(c.part));
    }
}

TEST(RecordCount, SumsOfTheMainScreen) {
    RecordCount total;
    total += RecordCount::ofFile(197, record_part::A);
    total += RecordCount::whole(5);
    EXPECT_EQ(total.text(), " 8.283333");
    // An import brings the Rubrik into step: its count replaces the old one in the sum.
    total -= RecordCount::ofFile(197, record_part::A);
    total += RecordCount::whole(4);
    EXPECT_EQ(total.text(), " 9");
    EXPECT_EQ(total, RecordCount::whole(9));
}
