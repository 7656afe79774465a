#pragma once
// The search index of a data directory as the program's next start reads it, against the record
// files: for each input and scope (all Rubriken, and each Rubrik alone) the search by the
// planner, the index answering all it can (no share), gives the scan's hits, byte for byte as
// the memo file writes them. A Rubrik that the index does not cover as the files are now (known
// stale, absent, damaged) leaves its answers to the scan, so an index agrees with the files or
// is known stale exactly when nothing differs.

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "store/RubrikTable.h"
#include "store/SearchIndex.h"

// Names the states in the messages of failed expectations.
inline void PrintTo(SearchIndex::State s, std::ostream* os) {
    static const char* names[] = {"Absent", "Stale", "Behind", "Current"};
    *os << names[static_cast<int>(s)];
}

struct IndexAgreement {
    // What check() says of each Rubrik (1-10).
    std::array<SearchIndex::State, RubrikTable::Rubriken + 1> states{};
    int answered = 0;   // Rubriken of the searches that the index answered
    int differing = 0;  // searches whose hits are not the scan's
    std::string first;  // the first of them
    // No Rubrik with records is known stale: each is indexed as its files are now, or but for
    // records appended since, or has no index yet (a Rubrik the writes made, which the next
    // update builds). What the program wrote and noted leaves it so.
    bool inStep(const std::filesystem::path& dir) const;
};

// With `index` none, one as the program makes it is read from the directory; `maxShare` is the
// planner's (1: the index answers all it can).
IndexAgreement compareIndexWithScan(const std::filesystem::path& dir,
                                    const std::vector<std::string>& inputs,
                                    SearchIndex* index = nullptr, double maxShare = 1.0);

// Inputs for the records of the directory (code page 437): pieces of them as a user types them,
// "+" pairs, and a few fixed ones.
std::vector<std::string> inputsFor(const std::filesystem::path& dir, uint32_t seed, int count);
