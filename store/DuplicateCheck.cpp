#include "store/DuplicateCheck.h"

#include "store/RubrikReader.h"

Datensatz readStoredRecord(const RecordStore& store, int rubrik, int64_t recNo) {
    // Read-only: looking at a stored record creates and changes nothing. A missing file reads
    // as bytes 0, like the part of a record beyond the end of its file.
    RubrikReader files(store.table, store.dataDir, rubrik);
    RecordParts parts;
    for (int p = 0; p < record_part::Count; ++p) {
        files.openIfExists(p);
        parts[p] = files.record(p, recNo);
    }
    return datensatzOf(parts[record_part::A], parts[record_part::G], parts[record_part::S],
                       parts[record_part::T]);
}

std::vector<AktenzeichenIndex::Hit> storedDuplicates(
    RecordStore& store, const std::string& key, std::optional<AktenzeichenIndex::Hit> leaveOut) {
    store.azIndex.bind(store.dataDir);
    std::vector<AktenzeichenIndex::Hit> hits = store.azIndex.find(store.table, key);
    if (leaveOut) std::erase(hits, *leaveOut);
    return hits;
}
