#pragma once
// The word search by the search index where it is faster than the scan: for each Rubrik of the
// scope the index (store/SearchIndex.h) is asked which records may hold the terms; where it
// answers with candidates, no more than a share of the Rubrik's records, they are confirmed by
// the scan's own test (search/CandidateCheck.h), and every other Rubrik is scanned
// (search/RecordScan.h). The index never leaves out a record the scan finds and every candidate
// is tested as the scan tests a record, so the hits, their count and order, and the memo file
// written from them are the scan's, byte for byte; an index that cannot answer (missing, damaged,
// stale, being built) only leaves more to the scan.

#include "search/HitTable.h"
#include "search/RecordScan.h"
#include "search/TermMatcher.h"
#include "store/RubrikTable.h"

class Dos;
class MappedRubriken;
class SearchIndex;

// The share of a Rubrik's records past which its candidates are scanned instead: there
// confirming the candidates one by one costs what the scan of all records does (measured on two
// cores by the planner-share line of bench/SearchBench.cpp).
constexpr double PlannerShare = 0.30;

struct PlanOptions {
    double maxShare = PlannerShare;
    // The record files the caller keeps mapped from search to search: the candidates are read
    // through them (the pages the last searches touched stay mapped) instead of files opened
    // and mapped for this search alone. May be null.
    MappedRubriken* mapped = nullptr;
};

// What the planner did with the Rubriken of a search.
struct PlanCounts {
    int answered = 0;  // by the index's candidates
    int scanned = 0;
};

// The hits of the search over the scope (as scanRubriken gives them), by the index where it
// answers; `index` may be nullptr (all scanned).
HitTable searchRubriken(Dos& dos, const ScanScope& scope, const SearchTerms& terms,
                        const SearchIndex* index, const PlanOptions& options = {},
                        PlanCounts* counts = nullptr);
