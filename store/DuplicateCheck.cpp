#include "store/DuplicateCheck.h"

#include "store/RubrikReader.h"

Datensatz readStoredRecord(const RecordStore& store, int rubrik, int64_t recNo) {
    // Read-only: looking at a stored record creates and changes nothing. A missing file reads
    // as bytes 0, like the part of a record beyond the end of its file.
    RubrikReader files(store.table, store.dataDir, rubrik);
    std::string fields[record_part::Count];
    for (int p = 0; p < record_part::Count; ++p) {
        files.openIfExists(p);
        fields[p] = files.record(p, recNo);
    }
    Datensatz d;
    d.aktenzeichen = fields[record_part::A];
    d.gericht = fields[record_part::G];
    d.stichwort = fields[record_part::S];
    d.setTextRecord(fields[record_part::T]);
    return d;
}

std::vector<AktenzeichenIndex::Hit> storedDuplicates(
    RecordStore& store, const std::string& key, std::optional<AktenzeichenIndex::Hit> leaveOut) {
    store.azIndex.bind(store.dataDir);
    store.azIndex.refresh(store.table);
    std::vector<AktenzeichenIndex::Hit> hits = store.azIndex.find(store.table, key);
    if (leaveOut) std::erase(hits, *leaveOut);
    return hits;
}
