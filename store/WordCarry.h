#pragma once
// The editor's word carry ("Lastword"): when typing runs past the last cell of a row, the word
// that ends there moves to the start of the next row. The same rule breaks a text line from
// outside that is longer than a record's line (judex-import), so both give the same rows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace word_carry {

// Where the word that ends in the row's last cell starts (an index into `row`), when the word
// carry takes it along: none when the last cell is blank (a space or byte 0) or one of
// , ; . - ! ? : , and none when the word fills the whole row.
std::optional<size_t> carriedWordStart(std::string_view row);

// The rows that typing `line` into empty rows of `width` cells gives with the word carry on:
// each time a character lands in the last cell, the word ending there (if any) starts the next
// row and typing goes on after it. A line of at most `width` characters is one row; a row the
// last character leaves empty is not counted. Rows are not padded.
std::vector<std::string> carryLine(std::string_view line, size_t width);

}  // namespace word_carry
