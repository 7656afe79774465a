#pragma once
// The scan of the word search over the record files of one or more Rubriken: which records hold
// the terms, in file order.
//
// The files are read in blocks, or mapped (where the system refuses, read in blocks all the
// same). Each Rubrik is cut into chunks of blocks of records; worker threads take the chunks in
// turn, test the A, G and S parts of a block first and its T part only when the short fields left
// a record open, and give the memory of what they mapped back behind them. Each worker keeps its
// hits in an arena of its own, reserved once; a hit is its Rubrik and record number in 8 bytes, and
// the chunks' hits are taken in file order. The Stichwort of a hit is read from its S file when it
// is asked for. A read error ends the scan with the error of the first chunk (in file order) that
// failed.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "search/HitTable.h"
#include "search/TermMatcher.h"
#include "store/RecordCount.h"

class Dos;
class RubrikTable;

struct ScanScope {
    const RubrikTable& table;
    std::string dataDir;                        // ends in "/"
    const std::array<RecordCount, 11>& counts;  // rubrikCount, index 1-10
    std::vector<int> rubriken;                  // in ascending order
    // Whether the parts are mapped for the pass (else read in blocks into buffers that stay in
    // the core's cache). Block reads are the default: on the machines measured, mapping and
    // giving back 13 GB of files costs more in page faults than the copy into the buffers.
    bool mapFiles = false;
    // The hits of Rubriken the caller found otherwise (the search index's candidates confirmed by
    // the scan's own test), record numbers ascending, by Rubrik: such a Rubrik of the scope is not
    // scanned, its hits stand in the table in its place.
    std::map<int, std::vector<int64_t>> known{};
};

// Whether a file of the search can be read: false when it is missing (a Rubrik without its files
// holds no records); any other failure (a read error, a file that is no regular file) is thrown,
// so a search never reports the hits of part of its scope as if they were all.
bool presentForReading(Dos& dos, const std::string& path);

// Scans the Rubriken of the scope (a Rubrik whose four files are not all present is left out)
// and returns its hits (a known Rubrik's in its place); whole records only, a part of a file
// beyond its end reads as bytes 0.
// The hits' names are the Rubriken's captions now; their Stichwörter are read from the S files
// (kept open for that) when the table is asked for them. The table's searchTerm is left empty.
HitTable scanRubriken(Dos& dos, const ScanScope& scope, const SearchTerms& terms);

// The most workers a scan uses.
constexpr unsigned MaxScanWorkers = 16;

// Records per block of the scan: small enough that a block's text (300 KB) is still in the
// core's cache when it is matched, which matters most where there are few cores.
constexpr int ScanBlockRecords = 256;
