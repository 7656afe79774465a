#pragma once
// Text from outside fitted into a record, for the sources whose texts are longer than a record
// holds (the courts' decisions, the abstracts of reference managers): a field cut at a blank, and
// paragraphs carried into the fifteen lines with the editor's word carry, the lines the record
// must end with kept and what does not fit cut with "...". All of it in code page 437, whose
// characters the widths count; UTF-8 comes in and goes out through the one table of substitutes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace record_text {

// UTF-8 as code page 437 (through the one table of substitutes; malformed bytes as "?"), and
// code page 437 as UTF-8.
std::string cp437Of(std::string_view utf8Text);
std::string utf8Of(std::string_view cp437Text);

// The text cut so that it has at most `width` characters: at the last blank within them (the word
// that would pass them left off), or at `width` when there is none; no blank at its end.
std::string cutAtBlank(std::string_view text, size_t width);

// A list ("§ 1 BGB, § 2 BGB, ...") after `label` in one line of at most `width` characters: cut
// after the last entry (at a comma) that fits, or at a blank when not even the first one does.
std::string listLine(std::string_view label, std::string_view list, size_t width);

// The text lines of a record (at most `lines` of `width`): the paragraphs, each carried into
// lines with the editor's word carry (an empty paragraph an empty line), then the lines of
// `tail`, which the text always ends with, a blank line before them where there is room. When
// the paragraphs need more lines than are left, the last one kept ends in "...".
std::vector<std::string> fittedLines(const std::vector<std::string>& paragraphs,
                                     const std::vector<std::string>& tail, size_t lines,
                                     size_t width);

// Lines joined by "\n" in UTF-8, as an InputRecord's text holds them.
std::string joinedUtf8(const std::vector<std::string>& lines);

}  // namespace record_text
