#include "store/AktenzeichenIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <thread>

#include "store/CompareKey.h"
#include "store/Datensatz.h"

namespace {

constexpr int kLength = Datensatz::FieldWidth;

uint64_t hashKey(const char* key, size_t length) {
    if (length == 0) return 0;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (length * 0xFF51AFD7ED558CCDull);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, key + i, 8);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 29;
    }
    if (i < length) {
        uint64_t w = 0;
        std::memcpy(&w, key + i, length - i);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return h == 0 ? 1 : h;
}

}  // namespace

uint64_t AktenzeichenIndex::keyHash(const char* bytes, size_t length) {
    char small[kLength];
    std::string large;
    char* key = small;
    if (length > sizeof small) {
        large.resize(length);
        key = large.data();
    }
    return hashKey(key, compareKeyInto(bytes, length, key));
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

void AktenzeichenIndex::RubrikKeys::build(const char* records, int64_t count, size_t bytes) {
    hashes.assign(count, 0);
    char key[kLength];
    int64_t whole = std::min<int64_t>(count, static_cast<int64_t>(bytes / kLength));
    for (int64_t i = 0; i < whole; ++i)
        hashes[i] = hashKey(key, compareKeyInto(records + i * kLength, kLength, key));
    if (whole < count) {
        // The last record is cut short: its missing part reads as bytes 0.
        char last[kLength] = {};
        std::memcpy(last, records + whole * kLength, bytes - whole * kLength);
        hashes[whole] = hashKey(key, compareKeyInto(last, kLength, key));
    }
    rehash();
}

void AktenzeichenIndex::RubrikKeys::rehash() {
    size_t size = 64;
    while (size < 2 * hashes.size()) size *= 2;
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
    // The files are opened and mapped one after the other (each is one step of the fault seam,
    // in Rubrik order); the keys of the Rubriken that changed are then worked out side by side.
    RecordFile files[RubrikTable::Rubriken + 1];
    FileView views[RubrikTable::Rubriken + 1];
    FileStamp stamps[RubrikTable::Rubriken + 1];
    std::vector<int> changed;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RecordFile& a = files[r];
        if (a.openIfExists(table.fileName(dir_, r, 'A'), kLength)) stamps[r] = a.stamp();
        if (rubriken_[r].known && stamps[r] == rubriken_[r].stamp) continue;
        rubriken_[r].known = false;
        if (a.isOpen()) views[r] = a.view();
        changed.push_back(r);
    }
    // A failure of any of them (out of memory, above all) is handed back to this thread once
    // all have ended, and then goes on as the error it is.
    std::exception_ptr failures[RubrikTable::Rubriken + 1];
    auto work = [&](int r) {
        try {
            // The count as the program counts a Rubrik: size / 60, rounded.
            int64_t count = static_cast<int64_t>((views[r].size() + kLength / 2) / kLength);
            rubriken_[r].build(views[r].data(), count, views[r].size());
        } catch (...) {
            // Nothing half built stays behind to be asked.
            rubriken_[r].hashes.clear();
            rubriken_[r].heads.clear();
            rubriken_[r].next.clear();
            failures[r] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    std::vector<int> here;  // worked out on this thread: the first, and any no thread took
    for (size_t i = 0; i < changed.size(); ++i) {
        if (i > 0) {
            try {
                workers.emplace_back(work, changed[i]);
                continue;
            } catch (const std::exception&) {
                // No thread to be had (out of memory): this one does it.
            }
        }
        here.push_back(changed[i]);
    }
    for (int r : here) work(r);
    for (std::thread& t : workers) t.join();
    for (int r : changed)
        if (failures[r]) std::rethrow_exception(failures[r]);
    for (int r : changed) {
        rubriken_[r].stamp = stamps[r];
        rubriken_[r].known = true;
    }
}

bool AktenzeichenIndex::mayHold(const std::string& key) const {
    uint64_t hash = hashKey(key.data(), key.size());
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
    uint64_t hash = keyHash(aktenzeichen.data(), std::min<size_t>(aktenzeichen.size(), kLength));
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
    if (k.heads.size() < 2 * k.hashes.size()) {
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
    uint64_t hash = hashKey(key.data(), key.size());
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
                                                            const std::string& key) const {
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

std::optional<AktenzeichenIndex::Hit> AktenzeichenIndex::first(const RubrikTable& table,
                                                               const std::string& key) const {
    std::vector<Hit> hits = find(table, key);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}
