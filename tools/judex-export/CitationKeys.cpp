/*
 * Builds one citation key per record and makes the keys distinct across the whole export. Records
 * are added in export order, their base keys packed into one buffer and their dates kept beside
 * it. Settling then hashes all base keys, finds the records that share one and stores a
 * replacement only where the key differs. Lookups before that step see unsettled keys, so it has
 * to follow the last addition; collecting a data directory runs both steps in that order. Lookup
 * by Rubrik and number relies on the ranges recorded while collecting.
 */
#include "tools/judex-export/CitationKeys.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "store/RecordBlockReader.h"
#include "store/RubrikReader.h"
#include "tools/judex-export/RecordExport.h"

namespace {

uint32_t packed(const std::optional<citation::Date>& d) {
    // Decimal packing keeps a date in one integer: 2021-07-01 becomes 20210701, which settle()
    // splits again.
    return d ? static_cast<uint32_t>(d->year * 10000 + d->month * 100 + d->day) : 0;
}

// Takes the court already read from the Gericht line, so that collect() parses that line once for
// both court and date.
std::string keyWith(std::string_view court, std::string_view aktenzeichen,
                    std::string_view stichwort) {
    std::string key = citation::citationKey(court, aktenzeichen);
    if (key.empty()) key = citation::citationKey(stichwort, "");
    if (key.empty()) key = "Datensatz";
    return key;
}

}  // namespace

std::string CitationKeys::baseKey(std::string_view aktenzeichen, std::string_view gericht,
                                  std::string_view stichwort) {
    return keyWith(citation::readGerichtLine(gericht).court, aktenzeichen, stichwort);
}

void CitationKeys::add(std::string_view key, const std::optional<citation::Date>& date) {
    bytes_ += key;
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
    dates_.push_back(packed(date));
}

std::string_view CitationKeys::base(size_t n) const {
    size_t from = n == 0 ? 0 : ends_[n - 1];
    // The view points into bytes_, so a later add() may invalidate it.
    return std::string_view(bytes_).substr(from, ends_[n] - from);
}

std::optional<size_t> CitationKeys::findBase(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    // Linear probing, wrapping at the end; it terminates because settle() leaves at least half of
    // the slots free.
    for (size_t s = std::hash<std::string_view>()(key) & mask;; s = (s + 1) & mask) {
        if (slots_[s] == 0) return std::nullopt;
        if (base(slots_[s] - 1) == key) return slots_[s] - 1;
    }
}

void CitationKeys::settle() {
    const size_t n = ends_.size();
    changed_.clear();
    // A power of two lets the mask replace a modulo: 3 records need 6 slots and get 8.
    size_t capacity = 1;
    while (capacity < 2 * n) capacity <<= 1;
    slots_.assign(n == 0 ? 0 : capacity, 0);
    // Which records share their base key with another one.
    std::vector<bool> shared(n);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < n; ++i) {
        std::string_view key = base(i);
        size_t s = std::hash<std::string_view>()(key) & mask;
        while (slots_[s] != 0 && base(slots_[s] - 1) != key) s = (s + 1) & mask;
        if (slots_[s] == 0) {
            slots_[s] = static_cast<uint32_t>(i + 1);
        } else {
            shared[i] = true;
            // The slot's owner is marked too, since it looked unique until this record came.
            shared[slots_[s] - 1] = true;
        }
    }
    // Those get their date, then a number, in export order; a key is never one that another
    // record keeps as it is.
    std::unordered_set<std::string> taken;
    // A key whose records share it is not kept, so the first of them may still take it.
    auto kept = [&](const std::string& key) {
        std::optional<size_t> owner = findBase(key);
        return owner && !shared[*owner];
    };
    for (size_t i = 0; i < n; ++i) {
        if (!shared[i]) continue;
        std::string key(base(i));
        if (dates_[i] != 0) {
            uint32_t d = dates_[i];
            // Appended piece by piece: "-" + the date is a false -Wrestrict of GCC 12.
            key += '-';
            key += citation::isoDate({static_cast<int>(d / 10000), static_cast<int>(d / 100 % 100),
                                      static_cast<int>(d % 100)});
        }
        std::string candidate = key;
        // Three undated records with key X become X, X-2 and X-3; if an unshared record already
        // owns X-2, they become X, X-3 and X-4.
        for (int suffix = 2; taken.count(candidate) != 0 || kept(candidate); ++suffix)
            candidate = key + "-" + std::to_string(suffix);
        if (candidate != base(i)) changed_[static_cast<uint32_t>(i)] = candidate;
        taken.insert(std::move(candidate));
    }
}

std::string CitationKeys::key(size_t n) const {
    auto it = changed_.find(static_cast<uint32_t>(n));
    return it != changed_.end() ? it->second : std::string(base(n));
}

void CitationKeys::collect(Dos& dos, const RubrikTable& table, const std::string& dir) {
    std::string aktenzeichen, gericht, stichwort;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        // Set before anything can throw, so that a Rubrik that fails midway still has a correct
        // range.
        first_[r] = ends_.size();
        try {
            RubrikReader files(table, dir, r);
            // The records as the export counts them (every started one of the longest file); only
            // the three fields the keys are made of are read.
            int64_t count = 0;
            for (int p = 0; p < record_part::Count; ++p) {
                if (dos.testReadable(files.path(p)) == dos_error::FileNotFound) continue;
                files.open(p);
                count = std::max(count, files.startedRecords(p));
            }
            files.close(record_part::T);
            RecordBlockReader in(files, 1, count);
            while (in.next()) {
                exportFieldInto(aktenzeichen, in.field(record_part::A));
                exportFieldInto(gericht, in.field(record_part::G));
                exportFieldInto(stichwort, in.field(record_part::S));
                citation::GerichtLine line = citation::readGerichtLine(gericht);
                add(keyWith(line.court, aktenzeichen, stichwort), line.date);
            }
        } catch (const DosError&) {
            // The export itself names the file; the records read before have their keys.
        }
        count_[r] = static_cast<int64_t>(ends_.size() - first_[r]);
    }
    // Runs once after the last Rubrik, so that equal keys in different Rubriken are found as well.
    settle();
}

std::string CitationKeys::keyOf(int r, int64_t nr, std::string_view aktenzeichen,
                                std::string_view gericht, std::string_view stichwort) const {
    if (r >= 1 && r <= RubrikTable::Rubriken && nr >= 1 && nr <= count_[r])
        return key(first_[r] + static_cast<size_t>(nr - 1));
    return baseKey(aktenzeichen, gericht, stichwort);
}
