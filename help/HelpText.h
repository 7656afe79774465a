#pragma once
// The help text "judex.doc" read line by line, forward only, while the help viewer shows it.
// Lines end with CR LF (a bare LF ends a line too); a byte 26 ends the text; every other byte,
// a lone CR and the control bytes included, belongs to its line and shows as its CP437 glyph.

#include <cstdint>
#include <string>

#include "platform/Dos.h"

namespace help_text {
// The line that ends the text, compared exactly.
inline const std::string EndMarker = "jxdocend";
// The longest line kept: far more than the screen shows; the rest of a longer line is skipped.
constexpr size_t MaxLine = 512;
}  // namespace help_text

class HelpText {
  public:
    // Opens the file for reading; throws DosError when it cannot be opened, and 62 when it is
    // larger than any help text (read_limit::HelpText).
    HelpText(const std::string& path);
    // The next line without its line end. Throws DosError 62 once the text has no more lines
    // (a last line without line end still counts as a line).
    std::string nextLine();
    void close() { file_.close(); }

  private:
    // The next byte of the text, or -1 at its end (the end of the file or a byte 26).
    int nextByte();

    RecordFile file_;
    int64_t size_ = 0;
    int64_t chunkNo_ = 0;  // the chunk held in chunk_ (from 1; 0: none yet)
    std::string chunk_;
    int64_t offset_ = 0;  // of the next byte in the file
    bool ended_ = false;
};
