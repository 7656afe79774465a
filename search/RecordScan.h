#pragma once
// The scan of the word search over the record files of one or more Rubriken: which records hold
// the terms, in file order, with their Stichwort as stored.
//
// Each Rubrik is cut into blocks of records; worker threads take the blocks in turn, read the A,
// G and S parts of a block first and its T part only when the short fields left a record open,
// and the hits of the blocks are put together in file order. A read error ends the scan with the
// error of the first block (in file order) that failed.

#include <array>
#include <string>
#include <vector>

#include "search/HitTable.h"
#include "search/TermMatcher.h"

class Dos;
class RubrikTable;

struct ScanScope {
    const RubrikTable& table;
    std::string dataDir;                   // ends in "/"
    const std::array<double, 11>& counts;  // rubrikCount, index 1-10
    std::vector<int> rubriken;             // in ascending order
};

// Whether a file of the search can be read: false when it is missing (a Rubrik without its files
// holds no records); any other failure (a read error, a file that is no regular file) is thrown,
// so a search never reports the hits of part of its scope as if they were all.
bool presentForReading(Dos& dos, const std::string& path);

// Scans the Rubriken of the scope (a Rubrik whose four files are not all present is left out)
// and returns its hits; whole records only, a part of a file beyond its end reads as bytes 0.
// The table's searchTerm is left empty.
HitTable scanRubriken(Dos& dos, const ScanScope& scope, const SearchTerms& terms);

// Records per block of the scan: small enough that a block's text (300 KB) is still in the
// core's cache when it is matched after the read, which matters most where there are few cores.
constexpr int ScanBlockRecords = 256;
