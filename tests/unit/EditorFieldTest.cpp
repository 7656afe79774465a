// The field editor on the record form: typing, the word carry, insert and overwrite, Backspace
// and Delete at the edges, the cursor keys and Enter, seen in the cells, the cursor status and
// the beeps.
#include <gtest/gtest.h>

#include "tests/support/EntryScript.h"

namespace {

// Tab three times from the Aktenzeichen field (empty, so no duplicate check) to the text.
const std::string kToText = "key Tab\nkey Tab\nkey Tab\n";
const std::string kFull78 =
    "0123456789012345678901234567890123456789012345678901234567890123456789"
    "01234567";  // 78 characters, no blank

std::string repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

struct Case {
    const char* name;
    std::string keys;   // after the way into the editor
    int row;            // the form row checked
    std::string cells;  // its field cells, padded with blanks
    int nextRow;        // a second row checked (0: none)
    std::string nextCells;
    std::string zeile, spalte;  // cursor status at the end
    int beeps;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, toNewData() + c.keys + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        bool text = c.row >= 7;
        auto rowOf = [&](int row) {
            return text ? textRow(r, "end", row) : fieldRow(r, "end", row);
        };
        size_t width = text ? 78 : 60;
        EXPECT_EQ(rowOf(c.row), padded(c.cells, width));
        if (c.nextRow) {
            EXPECT_EQ(rowOf(c.nextRow), padded(c.nextCells, width));
        }
        EXPECT_EQ(lastCaption(r.trace, 1), "Zeile: " + c.zeile);
        EXPECT_EQ(lastCaption(r.trace, 2), "Spalte: " + c.spalte);
        EXPECT_EQ(countOf(r.trace, "\nbeep\n"), c.beeps);
    }
}

}  // namespace

TEST(EditorField, WordCarryAtTheEndOfARow) {
    const std::string head(70, 'x');
    runCases({
        // The last word moves to the next row, the cursor right after it.
        {"carry on", kToText + "type " + head + " abcdefg\ntype Z\n", 7, head, 8, "abcdefgZ", "5",
         "9", 0},
        // F8 flips "Lastword" (the focused switch): only the cursor moves on.
        {"carry off", "key F8\n" + kToText + "type " + head + " abcdefg\ntype Z\n", 7,
         head + " abcdefg", 8, "Z", "5", "2", 0},
        // The switch keeps its value into the next fields.
        {"carry off carries over",
         "key F8\nkey Tab\n" + kToText.substr(8) + "type " + head + " abcdefg\n", 7,
         head + " abcdefg", 8, "", "5", "1", 0},
        {"row ends in a full stop", kToText + "type " + head + " abcdef.\n", 7, head + " abcdef.",
         8, "", "5", "1", 0},
        {"one word fills the row", kToText + "type " + kFull78 + "\n", 7, kFull78, 8, "", "5", "1",
         0},
        // The carried word lands over what the next row holds.
        {"over the next row",
         kToText + "key Down\ntype 123456789\nkey Up\nkey Home\nkey Tab\n" + kToText + "type " +
             std::string(74, 'x') + " abc\n",
         7, std::string(74, 'x'), 8, "abc456789", "5", "4", 0},
        // Right in the last column is typing past the end.
        {"right in the last column",
         kToText + "type " + std::string(75, 'y') + " a\nkey Left\n" + "type b\nkey Right\n", 7,
         std::string(75, 'y'), 8, "ba", "5", "3", 0},
        // In the last row, and in a one-row field, the word goes back where it was: a beep.
        {"one-row field", "type " + std::string(50, 'x') + " abcdefghi\n", 4,
         std::string(50, 'x') + " abcdefghi", 0, "", "1", "74", 1},
        {"last row", kToText + repeat("key Down\n", 14) + "type " + head + " abcdefg\n", 21,
         head + " abcdefg", 0, "", "18", "78", 1},
    });
}

TEST(EditorField, InsertAndOverwrite) {
    runCases({
        // A full row loses its last character to the one typed in insert mode.
        {"insert into a full row", kToText + "type " + kFull78 + "\nkey Up\ntype A\n", 7,
         std::string("A").append(kFull78, 0, 77), 0, "", "4", "2", 0},
        {"insert, last column blank", kToText + "type abc\nkey Home\ntype X\n", 7, "Xabc", 0, "",
         "4", "2", 0},
        {"overwrite", "type abc\nkey Home\nkey Ins\ntype X\n", 4, "Xbc", 0, "", "1", "16", 0},
        // The last column of a one-row field takes the character, beeps, keeps the cursor; in
        // overwrite mode the next character replaces it.
        {"overwrite the last column", "key Ins\ntype " + repeat("q", 60) + "\ntype R\n", 4,
         std::string(59, 'q') + "R", 0, "", "1", "74", 2},
        // Insert mode is on again in the next field.
        {"insert again in the next field", "key Ins\nkey Tab\ntype abc\nkey Home\ntype X\n", 5,
         "Xabc", 0, "", "2", "16", 0},
    });
}

TEST(EditorField, BackspaceAndDelete) {
    runCases({
        {"backspace in insert mode", "type abcd\nkey Left\nkey Left\nkey Backspace\n", 4, "acd", 0,
         "", "1", "16", 0},
        // Overwrite: the character left of the cursor goes, nothing shifts.
        {"backspace in overwrite mode", "type abcd\nkey Ins\nkey Left\nkey Backspace\n", 4, "ab d",
         0, "", "1", "17", 0},
        // In the first cell of the field in overwrite mode: blanked, a beep, the last column.
        {"overwrite backspace at the start", "type ab\nkey Home\nkey Ins\nkey Backspace\n", 4, " b",
         0, "", "1", "74", 1},
        // Insert mode at the start of a text row: nothing changes, the row above's last column.
        {"insert backspace at a row start",
         kToText + "type ab\nkey Enter\ntype cd\nkey Left\n" + "key Left\nkey Backspace\n", 8, "cd",
         7, "ab", "4", "78", 0},
        {"delete in the middle", "type abcd\nkey Home\nkey Del\n", 4, "bcd", 0, "", "1", "15", 0},
        {"delete leaves the last column blank", kToText + "type " + kFull78 + "\nkey Up\nkey Del\n",
         7, kFull78.substr(1), 0, "", "4", "1", 0},
    });
}

TEST(EditorField, CursorKeysAndEnter) {
    runCases({
        {"left in the first cell", "key Left\n", 4, "", 0, "", "1", "15", 1},
        {"left to the row above", kToText + "key Down\nkey Left\n", 7, "", 0, "", "4", "78", 0},
        // A one-row field refuses every move to another row.
        {"one-row field up and down", "type a\nkey Up\nkey Down\n", 4, "a", 0, "", "1", "16", 2},
        // Enter leaves a one-row field: the next character goes into the Gericht row.
        {"enter in a one-row field", "type a\nkey Enter\ntype g\n", 5, "g", 4, "a", "2", "16", 0},
        {"enter in the last row", kToText + "key End\nkey Enter\ntype z\n", 21, "z", 0, "", "18",
         "2", 1},
        {"enter moves to the next row", kToText + "type ab\nkey Enter\ntype c\n", 8, "c", 7, "ab",
         "5", "2", 0},
        {"end and home", kToText + "key End\nkey Home\n", 7, "", 0, "", "4", "1", 0},
        {"down at the last row", kToText + "key End\nkey Down\n", 21, "", 0, "", "18", "78", 1},
        // A two-byte key with no meaning only redraws the cursor.
        {"other function key", "type ab\nkey F1\n", 4, "ab", 0, "", "1", "17", 0},
    });
}

TEST(EditorField, TypedBlanksReadBackAsZero) {
    DataDir d;
    auto r = play(d, toNewData() + "type a b\nkey Alt+U\nkey Enter\n");
    EXPECT_EQ(r.file("JXKAAA.jxd"), formBytes("a b", 60));
}
