#pragma once
// Rows of CSV text (RFC 4180) as spreadsheets and judex-export write them: fields separated by
// one separator character, rows ended by CR LF, LF or a lone CR. A field in double quotes may
// hold separators, line breaks and quotes (written twice); a quote inside a field without quotes
// is taken as it stands. The bytes of a field are passed on unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/judex-import/InputError.h"

// The separator the first row (the header) uses: the one of ',' ';' and tab that it holds most
// often outside quotes; ',' when it holds none of them.
char csvSeparator(std::string_view text);

class CsvReader {
  public:
    // `text` without a byte-order mark.
    CsvReader(std::string_view text, char separator);

    // The fields of the next row; false when there is none. An empty line is a row of one empty
    // field. Throws InputError (the line the row starts on) for a quote that is never closed and
    // for anything but the separator or the row's end right after a closing quote.
    bool next(std::vector<std::string>& fields);
    // The line (from 1) on which the row last read starts.
    int64_t rowLine() const { return rowLine_; }

  private:
    void quotedField(std::string& field);
    // The line break at pos_, if any, is passed; true when there was one.
    bool passLineEnd();

    std::string_view text_;
    size_t pos_ = 0;
    char separator_;
    int64_t line_ = 1;
    int64_t rowLine_ = 0;
};
