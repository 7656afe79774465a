#pragma once
// The candidates of the search index confirmed: each candidate record read and tested by the
// scan's own test (RecordTest, search/TermMatcher.h), so that what stays is exactly what the scan
// finds among them.

#include <cstdint>
#include <vector>

#include "search/TermMatcher.h"
#include "store/RubrikReader.h"

// The records of `candidates` (numbers from 1, ascending, within the Rubrik's files) that hold
// the terms, in the same order. The parts of `files` (open) are mapped for it; a file cut under
// the mapping throws DosError as the scan's read does. Up to `maxThreads` threads.
std::vector<int64_t> confirmCandidates(RubrikReader& files, const SearchTerms& terms,
                                       const std::vector<int64_t>& candidates, unsigned maxThreads);
