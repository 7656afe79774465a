/*
 * Pins how numbers are written as text and how a list reader takes comma- and line-separated items
 * back out, including its errors.
 */
#include <gtest/gtest.h>

#include "platform/DosError.h"
#include "platform/TextFormat.h"

// A non-negative number keeps a blank where the minus would stand, and a fraction below one loses
// its zero: 0.25 gives " .25".
TEST(NumText, SignPlaceAndDecimals) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{5, " 5"},     {0, " 0"},      {-3, "-3"},        {12, " 12"},
                 {1.5, " 1.5"}, {0.25, " .25"}, {30000, " 30000"}, {70.0 / 60.0, " 1.166667"}};
    for (const Case& c : cases) EXPECT_EQ(numText(c.value), c.text) << c.value;
    EXPECT_EQ(fileNumText(1), " 1 ");
}

TEST(NumText, WholeNumbersReadAsTheSameNumbersInReal) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; up to 2^53 the cast to
    // double is exact.
    for (int64_t v : {int64_t{0}, int64_t{7}, int64_t{-3}, int64_t{65536}, int64_t{16777217},
                      int64_t{999999999999999}, int64_t{-999999999999999},
                      int64_t{1000000000000000}, int64_t{1} << 53})
        EXPECT_EQ(numText(v), numText(static_cast<double>(v))) << v;
}

TEST(ListReader, ItemsByTheListInputRule) {
    // Whatever follows a closing quote is dropped up to the line end, so " tail" never becomes an
    // item.
    ListReader in("  plain,\"quoted, with comma\" tail\r\n  lead\r\n\"x\"\r\n 10 \r\n");
    EXPECT_EQ(in.text(), "plain");
    EXPECT_EQ(in.text(), "quoted, with comma");
    EXPECT_EQ(in.text(), "lead");
    EXPECT_EQ(in.text(), "x");
    EXPECT_EQ(in.number(), 10);
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.text(), DosError);
}

TEST(ListReader, GarbledNumberIsAnError) {
    ListReader in("abc\r\n");
    try {
        in.number();
        FAIL();
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), 62);
    }
}
