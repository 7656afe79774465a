#pragma once
// Helpers for the tests of new-data entry: the way into the editor, the record bytes a form
// gives, and reading the editor's cursor status and the cell rows of a field.

#include <string>

#include "form/RecordForm.h"
#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"

// From a fresh start to the cursor in the empty Aktenzeichen field of "Neue Daten eingeben".
inline std::string toNewData() {
    return std::string(kToMainMenu) + "key n\n";
}

// A field as the form stores it: CP437 of the UTF-8 text, every blank a byte 0, padded with
// bytes 0 to the width.
inline std::string formBytes(const std::string& utf8, size_t width) {
    std::string s = cp(utf8);
    for (char& c : s)
        if (c == ' ') c = '\0';
    s.resize(width, '\0');
    return s;
}

// The columns [firstCol, lastCol] of a row of a cell dump (ASCII contents only).
inline std::string cellsOf(const PlayResult& r, const std::string& dump, int row, int firstCol,
                           int lastCol) {
    return r.cellRow(dump, row).substr(firstCol - 1, lastCol - firstCol + 1);
}
inline std::string textRow(const PlayResult& r, const std::string& dump, int row) {
    return cellsOf(r, dump, row, form::TextFirstCol, form::TextLastCol);
}
inline std::string fieldRow(const PlayResult& r, const std::string& dump, int row) {
    return cellsOf(r, dump, row, form::FieldFirstCol, form::FieldLastCol);
}

// Text padded with blanks to a width.
inline std::string padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}
