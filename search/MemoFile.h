#pragma once
// The memo file of a search scope: the hit list of the last search with hits, kept on disk so
// that "Memo" shows it again, also in a later run. A text file in code page 437, one item a line,
// CR LF line ends: the term, the number of hits, then per hit the Rubrik's name, the shown
// number, the Stichwort, the Rubrik and the record number. Texts stand between double quotes;
// a text that holds a double quote, a CR or a LF, which the quoted form cannot hold, is written
// as "#" followed by its bytes in hexadecimal, and reads back the same.

#include <string>

#include "search/HitTable.h"

class Dos;

// The memo file of a scope (1-10: A.tmp to J.tmp, 15: O.tmp) in the data directory.
std::string memoFileName(const std::string& dataDir, int scope);

// The file's bytes for the term and hits of the table.
std::string memoText(const HitTable& hits);

// Writes the memo file in place of an old one (which stays intact when a write fails) and
// marks it hidden.
void saveMemo(Dos& dos, const std::string& path, const HitTable& hits);

// Reads a memo file's bytes into the table: its term and its hits, entry by entry. A file that
// is short, garbled or has no hit throws DosError 62.
HitTable parseMemo(const std::string& bytes);
