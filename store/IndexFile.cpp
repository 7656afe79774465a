/*
 * Frames bodies as segments, finds the segments again in a file's bytes, and turns the Start,
 * Stamps and Records bodies into bytes and back. An encoder's result goes through appendSegment;
 * walkSegments gives positions, not copies, for a decoder to be pointed at. A decoder reads fields
 * at the offsets its encoder put them, so the two change together.
 */
#include "store/IndexFile.h"

#include <algorithm>
#include <cstring>

#include "store/IndexBytes.h"
#include "store/IndexGrams.h"
#include "store/IndexHash.h"

namespace {

constexpr char kMagic[4] = {'J', 'X', 'I', 'X'};
constexpr uint64_t kHeaderBytes = 24;

using index_bytes::load;
using index_bytes::put;

// Kind and length go into the seed, so a header whose kind or length was altered fails the check
// although only the body is hashed.
uint64_t checksum(uint8_t kind, const char* bytes, uint64_t length) {
    return indexHash(bytes, length, uint64_t{kind} << 56 ^ length);
}

bool knownKind(uint8_t kind) {
    return kind >= index_segment::Start && kind <= index_segment::Stamps;
}

}  // namespace

void appendSegment(std::string& out, uint8_t kind, const std::string& bytes) {
    out.append(kMagic, 4);
    put(out, kind);
    put(out, uint8_t{0});
    put(out, uint16_t{0});
    put(out, static_cast<uint64_t>(bytes.size()));
    put(out, checksum(kind, bytes.data(), bytes.size()));
    out.append(bytes);
    // 13 bytes get 3 of padding and 16 get none: the outer % 8 turns a full 8 into 0.
    out.append((8 - bytes.size() % 8) % 8, '\0');
}

void walkSegments(const char* data, uint64_t size, SegmentWalk& w) {
    uint64_t at = 0;
    while (at < size) {
        if (size - at < kHeaderBytes) break;  // cut short
        const char* h = data + at;
        const uint8_t kind = static_cast<uint8_t>(h[4]);
        const uint64_t bytes = load<uint64_t>(h + 8);
        if (std::memcmp(h, kMagic, 4) != 0 || !knownKind(kind) || h[5] || h[6] || h[7]) {
            w.damaged = true;
            return;
        }
        const uint64_t padded = bytes + (8 - bytes % 8) % 8;
        // A length near 2^64 can wrap `padded` round to 0, so the plain length is compared as
        // well; the subtraction cannot wrap, as a whole header is known to fit.
        if (bytes > size || padded > size - at - kHeaderBytes) break;  // cut short
        if (checksum(kind, h + kHeaderBytes, bytes) != load<uint64_t>(h + 16)) {
            w.damaged = true;
            return;
        }
        w.segments.push_back({kind, at + kHeaderBytes, bytes});
        at += kHeaderBytes + padded;
        // Counts the padding in, so a segment appended at this place starts on a multiple of 8.
        w.goodEnd = at;
    }
}

std::string encodeStart(const IndexStart& s) {
    std::string out;
    put(out, s.form);
    put(out, s.rubrik);
    put(out, s.chunkRecords);
    // Brings the symbols to offset 16 and the body to the 24 bytes decodeStart asks for.
    put(out, uint32_t{0});
    put(out, s.symbols);
    return out;
}

bool decodeStart(const char* bytes, uint64_t length, IndexStart& s) {
    if (length != 24) return false;
    s.form = load<uint32_t>(bytes);
    s.rubrik = load<uint32_t>(bytes + 4);
    s.chunkRecords = load<uint32_t>(bytes + 8);
    s.symbols = load<uint64_t>(bytes + 16);
    return true;
}

std::string encodeStamps(const IndexStamps& s) {
    std::string out;
    for (const FileStamp& f : s.files) {
        put(out, f.size);
        put(out, f.mtimeNs);
        put(out, f.device);
        put(out, f.inode);
    }
    put(out, s.records);
    return out;
}

bool decodeStamps(const char* bytes, uint64_t length, IndexStamps& s) {
    if (length != 32 * record_part::Count + 8) return false;
    for (int p = 0; p < record_part::Count; ++p) {
        const char* f = bytes + 32 * p;
        s.files[p] = {load<int64_t>(f), load<int64_t>(f + 8), load<uint64_t>(f + 16),
                      load<uint64_t>(f + 24)};
    }
    s.records = load<int64_t>(bytes + 32 * record_part::Count);
    return s.records >= 0;
}

std::string encodeRecords(const std::vector<const IndexedRecord*>& records) {
    std::string out;
    put(out, static_cast<uint32_t>(records.size()));
    put(out, uint32_t{0});
    for (const IndexedRecord* r : records) {
        put(out, r->recNo);
        put(out, r->hash);
        // The sizes of all parts stand before the first key, so the decoder can check their sum
        // before it makes room for any.
        for (const auto& keys : r->keys) put(out, static_cast<uint32_t>(keys.size()));
        for (const auto& keys : r->keys)
            for (uint32_t k : keys) put(out, k);
    }
    return out;
}

bool decodeRecords(const char* bytes, uint64_t length, std::vector<IndexedRecord>& into) {
    if (length < 8) return false;
    const uint32_t count = load<uint32_t>(bytes);
    uint64_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        constexpr uint64_t fixed = 16 + 4 * record_part::Count;
        if (length - at < fixed) return false;
        IndexedRecord r;
        r.recNo = load<int64_t>(bytes + at);
        r.hash = load<uint64_t>(bytes + at + 8);
        uint32_t sizes[record_part::Count];
        uint64_t total = 0;
        for (int p = 0; p < record_part::Count; ++p) {
            sizes[p] = load<uint32_t>(bytes + at + 16 + 4 * p);
            total += sizes[p];
        }
        at += fixed;
        // The sum is 64 bits wide, so sizes that add up past 2^32 are still refused, and before
        // resize asks for the memory.
        if (r.recNo < 1 || total > (length - at) / 4) return false;
        for (int p = 0; p < record_part::Count; ++p) {
            auto& keys = r.keys[p];
            keys.resize(sizes[p]);
            if (sizes[p] > 0) std::memcpy(keys.data(), bytes + at, size_t{sizes[p]} * 4);
            at += uint64_t{sizes[p]} * 4;
            // keysHold needs sorted keys for std::includes; in rising order the last key alone
            // shows that all are below Count.
            if (!std::is_sorted(keys.begin(), keys.end()) ||
                std::adjacent_find(keys.begin(), keys.end()) != keys.end() ||
                (!keys.empty() && keys.back() >= index_key::Count))
                return false;
        }
        into.push_back(std::move(r));
    }
    // Bytes left over after the last record make the body fail too.
    return at == length;
}
