#pragma once
// The two text conventions of the program: numbers as text, and the list-input rule by which
// the program's own text files are read.

#include <cstdint>
#include <string>
#include <vector>

// A number as the program shows it: a blank in the sign place when it is not negative, then
// the digits; a fraction keeps its decimals (" 5", "-3", " 1.5", " .25").
std::string numText(double value);
// A whole number (a record number, a count) the same way: " 12", "-3".
std::string numText(int64_t value);
inline std::string numText(int value) {
    return numText(static_cast<int64_t>(value));
}
// A number as written to the program's own text files: numText and one trailing blank.
inline std::string fileNumText(double value) {
    return numText(value) + " ";
}

// Reads a text file item by item: leading blanks are skipped; a quoted item ends at the closing
// quote (the rest of its field up to the comma or line end is dropped); an unquoted item ends at
// a comma or the line end. Lines end with CR LF (a bare LF is accepted too).
class ListReader {
  public:
    explicit ListReader(std::string content) : text_(std::move(content)) {}
    // The next item as text; throws DosError 62 when the file has no more items.
    std::string text();
    // The next item as a number; throws DosError 62 when there is none or it is no number.
    double number();
    bool atEnd() const;

  private:
    std::string text_;
    size_t pos_ = 0;
};

// Formats for the program's text files.
inline std::string quotedLine(const std::string& s) {
    return "\"" + s + "\"\r\n";
}
