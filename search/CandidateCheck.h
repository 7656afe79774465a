#pragma once
// The candidates of the search index confirmed: each candidate record read and tested by the
// scan's own test (RecordTest, search/TermMatcher.h), so that what stays is exactly what the scan
// finds among them.

#include <cstdint>
#include <span>
#include <vector>

#include "search/TermMatcher.h"
#include "store/RubrikReader.h"

// The records of `candidates` (numbers from 1, ascending, within the Rubrik's files) that hold
// the terms, in the same order. `places`, as SearchIndex::Answer gives them for the terms in
// turn (term1, then term2 of a "+" search), says which parts of each candidate can hold each
// term: only those are read and tested. Without them (empty, or not one per candidate and term)
// every part is. The parts of `files` (open) are mapped for it where they are not yet; a file cut
// under the mapping throws DosError as the scan's read does. Up to `maxThreads` threads.
std::vector<int64_t> confirmCandidates(RubrikReader& files, const SearchTerms& terms,
                                       const std::vector<int64_t>& candidates,
                                       std::span<const uint8_t> places, unsigned maxThreads);
