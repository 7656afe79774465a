#pragma once
// Text from today's programs on its way in: UTF-8 turned into the program's code page 437, with
// one table of substitutes for the characters code page 437 lacks. The exchange file's reader
// (of UTF-8 and of Windows-1252, platform/TextEncoding.h), the keyboard, the clipboard paste and
// judex-import use the same table.

#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 {

// The UTF-8 byte-order mark.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off).
bool isValid(std::string_view bytes);
// Whether a file of these bytes is to be read as UTF-8: it starts with the byte-order mark, or it
// is valid UTF-8 and holds at least one character of more than one byte. A file of code page 437
// practically never is: its umlauts and box characters are single bytes of 0x80 and above that
// do not form UTF-8 sequences.
bool readsAsUtf8(std::string_view bytes);

// readsAsUtf8 for bytes that arrive in pieces (a file read block by block): after the last
// piece it gives the answer readsAsUtf8 gives for all of them at once, whatever the cuts.
class Detector {
  public:
    void add(std::string_view piece);
    bool readsAsUtf8() const;

  private:
    std::string head_;     // the first bytes, up to the length of the byte-order mark
    std::string pending_;  // a sequence cut at the end of the last piece
    bool valid_ = true, multiByte_ = false;
};

// The code-page-437 form of a character that has no code of its own there: "-" for dashes, '"'
// for the typographic double quotes, "'" for the single ones, "..." for the ellipsis, "EUR" for
// the euro sign, a blank for the non-breaking space, nothing for the soft hyphen and the
// zero-width characters; an empty view with `known` false when the table has none.
std::string_view substitute(char32_t c, bool* known);

// UTF-8 text converted: every character with a CP437 form becomes that byte, every other one its
// substitute, or "?" when the table has none. `substituted` counts the characters that were not
// taken over as themselves (malformed bytes count as one "?" each). A byte-order mark at the
// start is skipped. The text is cut after `most` bytes of code page 437: only what it keeps is
// counted (a substitute cut there counts), and `cut` tells whether what it left off holds
// anything but blanks.
struct Converted {
    std::string text;
    int64_t substituted = 0;
    bool cut = false;
};
Converted toCp437(std::string_view utf8Text, size_t most = std::string_view::npos);

// What toCp437 counts: the characters not taken over as themselves, and the malformed bytes
// among them (none: the text kept is valid UTF-8).
struct Counts {
    int64_t substituted = 0;
    int64_t malformed = 0;
};
// toCp437 into `out`, whose old content it replaces (a loop keeps its room).
Counts toCp437Into(std::string& out, std::string_view utf8Text,
                   size_t most = std::string_view::npos);
// One character appended in code page 437 as toCp437 converts it: the table's substitute, else
// its own code, else "?". True when it was not taken over as itself.
bool appendCp437(std::string& out, char32_t c);
// Cuts a converted text to `most` bytes; `rest` is the input left unconverted. Sets `cut` when
// the text past `most` or the rest holds anything but blanks.
void cutTo(Converted& out, std::string_view rest, size_t most);

}  // namespace utf8
