#include "store/AktenzeichenIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "platform/DosError.h"
#include "platform/WorkerPool.h"
#include "store/CompareKey.h"
#include "store/Datensatz.h"
#include "store/RubrikReader.h"

namespace {

constexpr int kLength = Datensatz::FieldWidth;

// Records of an A file read at a time: a block that stays in the core's cache.
constexpr int64_t kHashRecords = 2048;

}  // namespace

uint64_t AktenzeichenIndex::keyHash(const char* bytes, size_t length) {
    char small[kLength];
    std::string large;
    char* key = small;
    if (length > sizeof small) {
        large.resize(length);
        key = large.data();
    }
    return compareKeyHash(key, compareKeyInto(bytes, length, key));
}

void AktenzeichenIndex::bind(const std::string& dir) {
    if (dir == dir_) return;
    dir_ = dir;
    for (int r = 0; r <= RubrikTable::Rubriken; ++r) forget(r);
}

void AktenzeichenIndex::forget(int r) {
    if (r < 0 || r > RubrikTable::Rubriken) return;
    rubriken_[r] = RubrikKeys{};
}

void AktenzeichenIndex::RubrikKeys::build(const RecordFile& file, int64_t count) {
    hashes.assign(count, 0);
    uint32_t* into = hashes.data();
    // The A file in blocks small enough to stay in the core's cache while they are hashed; what
    // lies beyond its end (the last record cut short, a file cut meanwhile) reads as bytes 0.
    std::vector<char> block(static_cast<size_t>(kHashRecords * kLength));
    for (int64_t first = 0; first < count; first += kHashRecords) {
        const int64_t n = std::min(kHashRecords, count - first);
        readRecords(file, kLength, first, n, block.data());
        for (int64_t i = 0; i < n; ++i)
            into[first + i] = narrowHash(fieldKeyHash(block.data() + i * kLength));
    }
    rehash();
}

void AktenzeichenIndex::RubrikKeys::rehash() {
    size_t size = 64;
    while (size < hashes.size()) size *= 2;
    heads.assign(size, -1);
    next.assign(hashes.size(), -1);
    for (size_t i = hashes.size(); i-- > 0;)
        if (hashes[i] != 0) link(static_cast<int32_t>(i));
}

void AktenzeichenIndex::RubrikKeys::link(int32_t i) {
    int32_t& head = heads[hashes[i] & (heads.size() - 1)];
    next[i] = head;
    head = i;
}

void AktenzeichenIndex::RubrikKeys::unlink(int32_t i) {
    for (int32_t* at = &heads[hashes[i] & (heads.size() - 1)]; *at >= 0; at = &next[*at]) {
        if (*at == i) {
            *at = next[i];
            return;
        }
    }
}

void AktenzeichenIndex::refresh(const RubrikTable& table) {
    // The files are opened one after the other (each is one step of the fault seam, in Rubrik
    // order); the keys of the Rubriken that changed are then worked out side by side, by as many
    // workers as there are cores, each reading its files in blocks.
    RecordFile files[RubrikTable::Rubriken + 1];
    FileStamp stamps[RubrikTable::Rubriken + 1];
    std::vector<int> changed;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RecordFile& a = files[r];
        if (a.openIfExists(table.fileName(dir_, r, 'A'), kLength)) stamps[r] = a.stamp();
        if (rubriken_[r].known && stamps[r] == rubriken_[r].stamp) continue;
        rubriken_[r].known = false;
        changed.push_back(r);
    }
    // A failure of any of them (out of memory, a read error) is handed back to this thread once
    // all have ended, and then goes on as the error it is.
    std::exception_ptr failures[RubrikTable::Rubriken + 1];
    parallelFor(changed.size(), AllCores, [&](size_t i, unsigned) {
        int r = changed[i];
        try {
            // The count as the program counts a Rubrik: size / 60, rounded.
            int64_t size = files[r].isOpen() ? std::max<int64_t>(stamps[r].size, 0) : 0;
            rubriken_[r].build(files[r], (size + kLength / 2) / kLength);
        } catch (...) {
            // Nothing half built stays behind to be asked.
            rubriken_[r].hashes.clear();
            rubriken_[r].heads.clear();
            rubriken_[r].next.clear();
            failures[r] = std::current_exception();
        }
    });
    for (int r : changed)
        if (failures[r])
            memoryErrorsAsDosError(
                [&] { std::rethrow_exception(failures[r]); });  // 7, not bad_alloc
    for (int r : changed) {
        rubriken_[r].stamp = stamps[r];
        rubriken_[r].known = true;
    }
}

bool AktenzeichenIndex::mayHold(const std::string& key) const {
    uint32_t hash = narrowHash(compareKeyHash(key.data(), key.size()));
    if (hash == 0) return false;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        const RubrikKeys& k = rubriken_[r];
        if (k.heads.empty()) continue;
        for (int32_t i = k.heads[hash & (k.heads.size() - 1)]; i >= 0; i = k.next[i])
            if (k.hashes[i] == hash) return true;
    }
    return false;
}

void AktenzeichenIndex::noteWritten(int r, int64_t recNo, const std::string& aktenzeichen,
                                    const FileStamp& after) {
    noteWritten(r, recNo, std::string_view(aktenzeichen));
    noteStamp(r, after);
}

void AktenzeichenIndex::noteStamp(int r, const FileStamp& after) {
    if (r >= 1 && r <= RubrikTable::Rubriken && rubriken_[r].known) rubriken_[r].stamp = after;
}

void AktenzeichenIndex::noteWritten(int r, int64_t recNo, std::string_view aktenzeichen) {
    if (r < 1 || r > RubrikTable::Rubriken || !rubriken_[r].known || recNo < 1) return;
    RubrikKeys& k = rubriken_[r];
    uint32_t hash =
        narrowHash(keyHash(aktenzeichen.data(), std::min<size_t>(aktenzeichen.size(), kLength)));
    size_t i = static_cast<size_t>(recNo - 1);
    if (i < k.hashes.size()) {
        if (k.hashes[i] == hash) return;
        if (k.hashes[i] != 0) k.unlink(static_cast<int32_t>(i));
        k.hashes[i] = hash;
        if (hash != 0) k.link(static_cast<int32_t>(i));
        return;
    }
    k.hashes.resize(i + 1, 0);
    k.hashes[i] = hash;
    if (k.heads.size() < k.hashes.size()) {
        k.rehash();
    } else {
        k.next.resize(k.hashes.size(), -1);
        if (hash != 0) k.link(static_cast<int32_t>(i));
    }
}

void AktenzeichenIndex::noteRecords(int r, int64_t records, const FileStamp& after) {
    if (r < 1 || r > RubrikTable::Rubriken || !rubriken_[r].known) return;
    RubrikKeys& k = rubriken_[r];
    if (records < 0 || static_cast<size_t>(records) > k.hashes.size()) {
        forget(r);
        return;
    }
    if (static_cast<size_t>(records) < k.hashes.size()) {
        k.hashes.resize(records);
        k.rehash();
    }
    k.stamp = after;
}

std::vector<AktenzeichenIndex::Hit> AktenzeichenIndex::candidates(const std::string& key) const {
    std::vector<Hit> found;
    uint32_t hash = narrowHash(compareKeyHash(key.data(), key.size()));
    if (hash == 0) return found;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        const RubrikKeys& k = rubriken_[r];
        if (k.heads.empty()) continue;
        size_t first = found.size();
        for (int32_t i = k.heads[hash & (k.heads.size() - 1)]; i >= 0; i = k.next[i])
            if (k.hashes[i] == hash) found.push_back({r, i + 1});
        std::sort(found.begin() + first, found.end(),
                  [](const Hit& x, const Hit& y) { return x.recNo < y.recNo; });
    }
    return found;
}

std::vector<AktenzeichenIndex::Hit> AktenzeichenIndex::find(const RubrikTable& table,
                                                            const std::string& key) {
    refresh(table);
    std::vector<Hit> confirmed;
    char stored[kLength];
    RecordFile a;
    int open = 0;
    for (const Hit& hit : candidates(key)) {
        // A hash says "probably"; the A file says yes or no.
        if (hit.rubrik != open) {
            a.close();
            open = hit.rubrik;
            if (!a.openIfExists(table.fileName(dir_, hit.rubrik, 'A'), kLength)) continue;
        } else if (!a.isOpen()) {
            continue;
        }
        std::string record = a.read(hit.recNo);
        size_t n = compareKeyInto(record.data(), record.size(), stored);
        if (std::string_view(stored, n) == key) confirmed.push_back(hit);
    }
    return confirmed;
}
