#pragma once
// The citation keys of judex-export --csl: each record's key is made of its court and its
// Aktenzeichen (citation::citationKey), so that it stays the same wherever the records are kept.
// Records whose keys would be the same get the date of their Gericht line appended
// ("BGH-IX-ZR-72/20-2021-07-01"); keys still the same (or a record without a date) then get
// "-2", "-3" in export order, the first keeping its key. A record without court and Aktenzeichen
// is keyed by its Stichwort, one without any of the three "Datensatz".
//
// The keys are worked out before the records go out (a first pass over the A, G and S files), kept
// compactly: the bytes of every key in one buffer, the few changed keys beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/Citation.h"
#include "store/RubrikTable.h"

class Dos;

class CitationKeys {
  public:
    // The key a record is given before it is compared with the others (UTF-8 fields).
    static std::string baseKey(std::string_view aktenzeichen, std::string_view gericht,
                               std::string_view stichwort);

    // Adds the next record in export order: its key before the comparison and its date.
    void add(std::string_view key, const std::optional<citation::Date>& date);
    // Compares the keys of the records added and settles the ones that are the same.
    void settle();
    // The key of the n-th record added (from 0), once settled.
    std::string key(size_t n) const;
    size_t size() const { return ends_.size(); }

    // The keys of every record of the data directory `dir`, Rubrik after Rubrik, settled; a
    // Rubrik whose files cannot be read adds what was read of it.
    void collect(Dos& dos, const RubrikTable& table, const std::string& dir);
    // The key of record nr of Rubrik r as collect() found it; a record it did not see (the files
    // grew since) gets its base key.
    std::string keyOf(int r, int64_t nr, std::string_view aktenzeichen, std::string_view gericht,
                      std::string_view stichwort) const;

  private:
    std::string_view base(size_t n) const;
    // The record added first with this base key (its slot in the table holds n + 1), or none.
    std::optional<size_t> findBase(std::string_view key) const;

    std::string bytes_;            // the base keys one after the other
    std::vector<uint32_t> ends_;   // where each record's base key ends in bytes_
    std::vector<uint32_t> dates_;  // JJJJMMTT, 0 without a date
    std::unordered_map<uint32_t, std::string> changed_;  // the settled keys that differ
    std::vector<uint32_t> slots_;  // open addressing over the base keys: n + 1, 0 for free
    // The records of Rubrik r are those from first_[r] on, count_[r] of them (collect()).
    size_t first_[RubrikTable::Rubriken + 1] = {};
    int64_t count_[RubrikTable::Rubriken + 1] = {};
};
