#include "store/MappedRubriken.h"

#include "platform/DosError.h"

MappedRubriken::MappedRubriken(Dos& dos, const RubrikTable& table, std::string dataDir)
    : dos_(dos), table_(table), dataDir_(std::move(dataDir)) {}

MappedRubriken::~MappedRubriken() = default;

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
    auto reader = std::make_unique<RubrikReader>(table_, dataDir_, r);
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
