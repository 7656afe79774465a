#pragma once
// The encoding of a text file from elsewhere, and its text in the program's code page 437.
//
// A file is UTF-8 when utf8::readsAsUtf8 says so. Any other file is code page 437 (what a DOS
// JUDEX and its exchange files hold) or Windows-1252 (what a German Windows writes: the "CSV" of
// Excel and LibreOffice, Word's plain text, most mail attachments), whichever reading turns its
// bytes into German text. The German letters of the two readings are different bytes:
//
//                    ä  ö  ü  ß  Ä  Ö  Ü  §
//   Windows-1252     E4 F6 FC DF C4 D6 DC A7
//   code page 437    84 94 81 E1 8E 99 9A 15
//
// and each reading makes something else of the other's (code page 437 reads E4 F6 FC as Σ ÷ ⁿ,
// Windows-1252 reads 84 94 as „ ”). The file is Windows-1252 when more of its bytes are German
// letters read so than read as code page 437: a letter counts where an ASCII letter stands
// beside it (so that a line of box characters, which code page 437 draws with the same bytes,
// counts for nothing), the ä and ö of code page 437 only between two ASCII letters (as „ and ”
// they stand beside a word), a § wherever it stands. A tie, a file of plain ASCII among them,
// is code page 437. Decided for the whole file before any of it is converted.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Utf8Text.h"

namespace text_encoding {

enum class Encoding { Cp437, Utf8, Windows1252 };

// The encoding of a file whose bytes arrive in pieces (a file read block by block): after the
// last piece it gives the answer detect gives for all of them at once, whatever the cuts.
class Detector {
  public:
    void add(std::string_view piece);
    Encoding encoding() const;

  private:
    // Counts a byte for the reading that makes it a German letter, given its neighbours (0
    // where the file has none).
    void judge(unsigned char before, unsigned char byte, unsigned char after);

    utf8::Detector utf8_;
    int64_t cp437Letters_ = 0, windows1252Letters_ = 0;
    unsigned char lastByte_ = 0;  // the last byte of the pieces so far
    // A byte that ended the last piece and waits for the byte after it.
    bool pending_ = false;
    unsigned char pendingBefore_ = 0, pendingByte_ = 0;
};

// The encoding of a whole file's bytes.
Encoding detect(std::string_view bytes);

// Text of a file in `encoding` as code page 437, cut after `most` bytes (see utf8::toCp437):
// code page 437 as it is; UTF-8 through utf8::toCp437; Windows-1252 each byte as its character,
// through the same table of substitutes where code page 437 has none ("–" as "-", "€" as
// "EUR", „ “ as '"'), its five unused bytes as "?". ASCII stays as it is in all three.
utf8::Converted toCp437(std::string_view text, Encoding encoding,
                        size_t most = std::string_view::npos);

// The name of the encoding as the user reads it: "Codepage 437", "UTF-8", "Windows-1252".
const char* name(Encoding encoding);

}  // namespace text_encoding
