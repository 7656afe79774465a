// The word carry as a rule on a row, and a long line broken by it: the rows must be the ones the
// editor makes when the same line is typed into the text with "Lastword" on.
#include <gtest/gtest.h>

#include "store/WordCarry.h"
#include "tests/support/EntryScript.h"

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

}  // namespace

TEST(WordCarry, WordThatEndsTheRow) {
    struct Case {
        std::string row;
        std::optional<size_t> start;
    } cases[] = {
        {"aaa bbb", 4},
        {std::string("aaa\0bbb", 7), 4},  // a byte 0 is a blank
        {"aaa bb.", std::nullopt},        // ends in a mark that stays
        {"aaa bb:", std::nullopt},
        {"aaa bb-", std::nullopt},
        {"aaa bb ", std::nullopt},  // ends blank
        {"abcdefg", std::nullopt},  // one word fills the row
        {" abcdef", 1},             // the word right after a blank first cell goes
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(word_carry::carriedWordStart(c.row), c.start) << c.row;
}

TEST(WordCarry, LongLinesBreakAsTheEditorBreaksThem) {
    const std::vector<std::string> lines = {
        repeat("x", 70) + " abcdefgZ",
        "Der Mieter kann die Miete mindern, wenn der Laerm aus der Nachbarwohnung das uebliche "
        "Mass deutlich uebersteigt und der Vermieter trotz Abmahnung nichts unternimmt.",
        // A mark in the last cell stays there; the blank after it starts the next row.
        repeat("x", 70) + " abcdef, weiter",
        // One word longer than the row is cut at the last cell.
        repeat("y", 100),
        // The word ends exactly in the last cell.
        repeat("x", 73) + " abcd efg",
        repeat("Wort ", 40) + "Ende",
        // A blank first cell: the word after it goes to the next row, and fills that one.
        " " + repeat("z", 160),
        repeat("x", 78) + "!",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> rows = word_carry::carryLine(line, 78);
        ASSERT_GE(rows.size(), 2u);
        ASSERT_LE(rows.size(), 15u);
        DataDir d;
        auto r = play(d, toNewData() + "key Tab\nkey Tab\nkey Tab\ntype " + line + "\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        for (size_t k = 0; k < 15; ++k)
            EXPECT_EQ(textRow(r, "end", 7 + static_cast<int>(k)),
                      padded(k < rows.size() ? rows[k] : "", 78))
                << "row " << k + 1;
    }
}

TEST(WordCarry, LinesThatFitStayWhole) {
    for (std::string line :
         {std::string(), std::string("kurz"), repeat("x", 77) + " ", repeat("a b ", 19) + "cd"}) {
        ASSERT_LE(line.size(), 78u);
        EXPECT_EQ(word_carry::carryLine(line, 78), std::vector<std::string>{line});
    }
}
