#pragma once
// The ASCII exchange file: per record a line with the Rubrik number, the Aktenzeichen, Gericht
// and Stichwort lines, the text lines up to the last one that is not blank, and an "EOF" line;
// code page 437, every line ended by CR LF. A file written elsewhere in UTF-8 is read too.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "platform/TextEncoding.h"
#include "store/Datensatz.h"

// --- writing ---

// Appends one exchange record to `out`. Bytes 0 become blanks; so do the bytes 26, 13 and 10,
// which would end the file or split a line when it is read back.
void appendAsciiRecord(std::string& out, int rubrik, std::string_view aktenzeichen,
                       std::string_view gericht, std::string_view stichwort,
                       std::string_view textRecord);

// An exchange file written in large blocks and made durable at the end. A write that fails
// part-way cuts the file back to the end of the last record it holds whole.
class AsciiFileWriter {
  public:
    // Opens `path`, creating it; `append` keeps what it holds, otherwise it is emptied (and a
    // link of that name is replaced by a file of its own, never written through).
    AsciiFileWriter(const std::string& path, bool append);
    // Adds one record (see appendAsciiRecord).
    void add(int rubrik, std::string_view aktenzeichen, std::string_view gericht,
             std::string_view stichwort, std::string_view textRecord);
    void flush();
    // flush() and makes the file durable.
    void commit();

  private:
    void salvage();
    RecordFile file_;
    std::string buffer_;
    std::vector<size_t> ends_;  // where each collected record ends in buffer_
    int64_t written_ = 0;       // bytes of the file holding whole records
};

// --- reading ---

// Lines of an exchange file, read in large blocks. A line ends with CR (a following LF belongs
// to it) or with a lone LF; a last line without a line end is a line too; byte 26 ends the file.
// Before the first line the reader reads the file through once (up to a byte 26) and decides
// its encoding for all of it (text_encoding::Detector): UTF-8 when it starts with the
// byte-order mark, or when it is valid UTF-8 and holds a character of more than one byte;
// otherwise code page 437 or, where its bytes read as German letters in that code page rather
// than in code page 437, Windows-1252. The byte-order mark is no part of the first line.
class AsciiLineReader {
  public:
    explicit AsciiLineReader(const std::string& path);
    // No more lines: the end of the file, or byte 26 next.
    bool atEnd();
    // Another record follows: there are lines left, and not only blank ones (empty or of
    // blanks and tabs), which an editor leaves after the last "EOF".
    bool recordsLeft();
    // The next line without its line end, as the file holds it; false at the end.
    bool line(std::string& out);
    // How the file is read (its lines still to be converted unless it is code page 437).
    text_encoding::Encoding encoding() const { return encoding_; }

  private:
    bool fill();
    RecordFile file_;
    std::string block_;
    size_t pos_ = 0;
    int64_t offset_ = 0;
    bool eof_ = false;
    text_encoding::Encoding encoding_ = text_encoding::Encoding::Cp437;
};

struct AsciiRecord {
    int rubrik = 0;
    // In code page 437; as read, of any length, from a code page 437 file; from a UTF-8 or
    // Windows-1252 file converted (text_encoding::toCp437) and cut to the field's width, which
    // counts the converted bytes.
    std::string aktenzeichen, gericht, stichwort;
    std::array<std::string, Datensatz::Lines> text;
    // The characters of a UTF-8 or Windows-1252 file that the fields kept as substitutes.
    int64_t substituted = 0;
    // The fields and text lines longer than their width (60, 78) with more than blanks past
    // it: the record keeps them cut.
    int64_t cut = 0;
    // The record as the record files hold it: each field cut to or padded with blanks to its
    // width, missing text lines 78 blanks.
    Datensatz datensatz() const;
};

enum class AsciiRead {
    Record,       // a whole record
    FormatError,  // a Rubrik line that is no number 1-10 of up to 3 characters, or no "EOF" line
                  // after the fifteenth text line
};

// The value of a Rubrik line, or 0 when it is none: one item (leading blanks skipped; it ends at
// a comma or the line end, a quoted one at its closing quote; trailing blanks dropped) of at
// most three characters whose value, rounded, is 1 to 10.
int asciiRubrik(std::string_view line);
// Reads the next record. The file ending inside a record is error 62.
AsciiRead readAsciiRecord(AsciiLineReader& in, AsciiRecord& out);
// After a format error: skips lines up to and including the next "EOF" line, or to the end.
void skipAsciiRecord(AsciiLineReader& in);
// The line is the end marker "EOF", in any letter case.
bool isEofLine(std::string_view line);
