/*
 * Breaks an over-long line into rows by replaying it one character at a time and asking, at each
 * full row, which trailing word moves on.
 */
#include "store/WordCarry.h"

namespace word_carry {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\0';
}

}  // namespace

std::optional<size_t> carriedWordStart(std::string_view row) {
    static constexpr std::string_view kEndMarks = ",;.-!?:";
    if (row.empty()) return std::nullopt;
    char last = row.back();
    if (blank(last) || kEndMarks.find(last) != std::string_view::npos) return std::nullopt;
    size_t start = row.size() - 1;
    while (start > 0 && !blank(row[start - 1])) --start;
    // A word that fills the whole row has nowhere better to go.
    if (start == 0) return std::nullopt;
    return start;
}

std::vector<std::string> carryLine(std::string_view line, size_t width) {
    std::vector<std::string> rows;
    // Without the length test, "ab cd" at width 5 would lose "cd" to a second row.
    if (line.size() <= width || width == 0) {
        rows.emplace_back(line);
        return rows;
    }
    std::string row;
    for (char c : line) {
        row += c;
        if (row.size() < width) continue;
        // The character landed in the last cell: the end-of-row step.
        std::string carried;
        // With "ab cde" at width 5, the full row "ab cd" gives start 3: it is stored as "ab" and
        // three blanks, and "cd" opens the next row.
        if (auto start = carriedWordStart(row)) {
            carried = row.substr(*start);
            row.replace(*start, std::string::npos, carried.size(), ' ');
        }
        rows.push_back(std::move(row));
        // A carried word starts above 0, so it is shorter than the width and leaves room for the
        // next character.
        row = std::move(carried);
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace word_carry
