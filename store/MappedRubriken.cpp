#include "store/MappedRubriken.h"

#include <vector>

#include "platform/DosError.h"

MappedRubriken::MappedRubriken(Dos& dos, const RubrikTable& table, std::string dataDir)
    : dos_(dos), table_(table), dataDir_(std::move(dataDir)) {}

MappedRubriken::~MappedRubriken() {
    stopWarming_ = true;
    warming_.wait();
}

RubrikReader* MappedRubriken::files(int r) {
    if (r < 1 || r > RubrikTable::Rubriken)
        throw DosError(dos_error::BadRecordNumber, "no such Rubrik");
    Kept& k = kept_[r];
    if (k.reader) {
        bool same = true;
        for (int p = 0; p < record_part::Count && same; ++p)
            same = dos_.stampOf(k.reader->path(p)) == k.stamps[p];
        if (same) return k.reader.get();
        k.reader.reset();
    }
    auto reader = std::make_shared<RubrikReader>(table_, dataDir_, r);
    if (!reader->complete(dos_)) return nullptr;
    reader->openAll();
    // The stamps before the mappings: a file that grows in between is mapped with more than its
    // stamp says, and so opened anew next time rather than read short.
    for (int p = 0; p < record_part::Count; ++p) k.stamps[p] = reader->stamp(p);
    for (int p = 0; p < record_part::Count; ++p) reader->map(p);
    k.reader = std::move(reader);
    return k.reader.get();
}

void MappedRubriken::drop(int r) {
    if (r >= 1 && r <= RubrikTable::Rubriken) kept_[r].reader.reset();
}

void MappedRubriken::dropAll() {
    for (Kept& k : kept_) k.reader.reset();
}

std::vector<std::shared_ptr<const RubrikReader>> MappedRubriken::openAll() {
    std::vector<std::shared_ptr<const RubrikReader>> readers;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        try {
            // A part the system would not map is read in blocks and mapped again by a later
            // search: that reader is changed then, so it is left out here.
            RubrikReader* reader = files(r);
            bool mapped = reader != nullptr;
            for (int p = 0; mapped && p < record_part::Count; ++p) mapped = reader->mapped(p);
            if (mapped) readers.push_back(kept_[r].reader);
        } catch (const DosError&) {
            // Left to the search, which reports what it meets there.
        }
    }
    return readers;
}

void MappedRubriken::warm() {
    auto mapIn = [this](const std::vector<std::shared_ptr<const RubrikReader>>& readers) {
        for (const auto& reader : readers)
            for (int p = 0; p < record_part::Count; ++p) reader->mapInResident(p, stopWarming_);
    };
    if (heldBack_) {
        // Done by settle() on the thread that calls it, the opening included.
        warming_.start([this, mapIn] { mapIn(openAll()); });
        return;
    }
    // A warm() that runs is done first: this one starts from what the files are now. The files
    // are opened here, on the thread that owns them; only the mapping in runs beside.
    warming_.wait();
    auto readers = openAll();
    if (!readers.empty()) warming_.start([mapIn, readers = std::move(readers)] { mapIn(readers); });
}
