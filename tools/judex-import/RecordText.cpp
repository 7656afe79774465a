/*
 * Cuts code page 437 text to record widths and converts between it and UTF-8. One byte is one
 * character there, so the sizes count characters and a cut cannot split one; UTF-8 has to pass
 * through cp437Of first. fittedLines carries paragraphs into rows, shortens the last kept row with
 * cutAtBlank and adds the tail.
 */
#include "tools/judex-import/RecordText.h"

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"
#include "store/WordCarry.h"

namespace record_text {

namespace {

std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string cp437Of(std::string_view utf8Text) {
    return utf8::toCp437(utf8Text).text;
}

std::string utf8Of(std::string_view cp437Text) {
    return cp437::toUtf8(cp437Text);
}

std::string cutAtBlank(std::string_view text, size_t width) {
    if (text.size() > width) {
        // A blank just past the width means the last word fits whole: "ab cd ef" gives "ab cd" at
        // 5, but "ab" at 4. A blank at 0 would leave nothing, so the cut is then made at the
        // width.
        size_t blank = text[width] == ' ' ? width : text.substr(0, width).rfind(' ');
        text = text.substr(0, blank == std::string_view::npos || blank == 0 ? width : blank);
    }
    return std::string(withoutTrailingBlanks(text));
}

std::string listLine(std::string_view label, std::string_view list, size_t width) {
    std::string line = std::string(label) + std::string(list);
    if (line.size() <= width) return line;
    size_t room = width > label.size() ? width - label.size() : 0;
    // One character beyond the room is searched because the comma itself is dropped: with room 7,
    // "abcdefg, h" still keeps "abcdefg".
    size_t comma = list.substr(0, room + 1).rfind(',');
    if (comma == std::string_view::npos || comma == 0) return cutAtBlank(line, width);
    return std::string(label) + std::string(withoutTrailingBlanks(list.substr(0, comma)));
}

std::vector<std::string> fittedLines(const std::vector<std::string>& paragraphs,
                                     const std::vector<std::string>& tail, size_t lines,
                                     size_t width) {
    std::vector<std::string> body;
    for (const std::string& p : paragraphs) {
        if (p.empty()) {
            body.emplace_back();
            continue;
        }
        for (std::string& row : word_carry::carryLine(p, width)) body.push_back(std::move(row));
    }
    while (!body.empty() && withoutTrailingBlanks(body.back()).empty()) body.pop_back();
    const size_t room = lines > tail.size() ? lines - tail.size() : 0;
    if (body.size() > room) {
        body.resize(room);
        if (!body.empty()) {
            std::string last(withoutTrailingBlanks(body.back()));
            // The " ..." takes four characters: at width 20 a row of 17 is first cut to at most
            // 16.
            if (last.size() + 4 > width) last = cutAtBlank(last, width - 4);
            body.back() = last.empty() ? "..." : last + " ...";
        }
    }
    std::vector<std::string> out = std::move(body);
    // With 15 lines and a tail of 2, a body of 12 rows gets the blank line, one of 13 does not.
    if (!out.empty() && !tail.empty() && out.size() + 1 + tail.size() <= lines) out.emplace_back();
    for (const std::string& t : tail)
        if (out.size() < lines) out.push_back(t);
    // The blanks the word carry leaves where a word moved on are no part of the text.
    for (std::string& line : out) line.resize(withoutTrailingBlanks(line).size());
    return out;
}

std::string joinedUtf8(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) text += '\n';
        text += utf8Of(lines[k]);
    }
    return text;
}

}  // namespace record_text
