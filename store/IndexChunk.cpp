/*
 * Builds the index of a run of records as one block of bytes and finds in it the records that hold
 * given keys. ChunkBuilder writes a hash per record and, for each part, a directory of keys with
 * their lists; parseChunk locates and checks these, and addHolding searches them. How a list is
 * kept is not stored: keptAs() works it out from the key, its count and the number of records, so
 * builder, parser and search must share that rule, and changing it makes bytes written before read
 * wrongly.
 */
#include "store/IndexChunk.h"

#include <algorithm>
#include <cstring>

#include "store/IndexBytes.h"
#include "store/IndexHash.h"

namespace {

// How a list is kept, as the slot of a key says while a chunk is made.
constexpr uint32_t kEveryRecord = 0xFFFFFFFF;
// kEveryRecord has this bit set too, so a slot must be compared with kEveryRecord before the bit
// is tested.
constexpr uint32_t kBitmap = 0x80000000;  // with the bitmap's offset in the low bits

// Records read from a part's file at a time: a block of text that stays in the core's cache.
constexpr uint32_t kBlockRecords = 256;

// Key, count and offset into the part's lists, four bytes each.
constexpr size_t kEntryBytes = 12;
constexpr uint64_t kCacheLine = 64;
constexpr size_t kPartHeaderBytes = 16;

enum class Kept { Offsets, Bitmap, EveryRecord };

// Takes offsets of two bytes each while they need less room than a bitmap. With 1024 records the
// bitmap has 128 bytes: 63 records make a list of 126 bytes, 64 a bitmap. A short key that common
// gets no list and counts as held by every record, so a search can also give records without it.
Kept keptAs(uint32_t key, uint32_t count, uint32_t records) {
    if (2 * uint64_t{count} < index_chunk::bitmapBytes(records)) return Kept::Offsets;
    return index_key::isShort(key) ? Kept::EveryRecord : Kept::Bitmap;
}

uint64_t listBytesOf(Kept kept, uint32_t count, uint32_t records) {
    switch (kept) {
        case Kept::Offsets:
            return 2 * uint64_t{count};
        case Kept::Bitmap:
            return index_chunk::bitmapBytes(records);
        case Kept::EveryRecord:
            break;
    }
    return 0;
}

using index_bytes::load;
using index_bytes::put;

// Leaves a length divisible by 8 as it is; 13 bytes get 3 more. The length is that of the whole
// string, while parseChunk counts from the chunk's start, so a chunk must begin at a multiple of
// 8.
void padTo8(std::string& out) {
    out.append((8 - out.size() % 8) % 8, '\0');
}

}  // namespace

// The part's number goes in because a record's hash is the sum over its parts: without it, two
// fields with their contents swapped would give the same sum.
uint64_t partHash(int part, const unsigned char* bytes) {
    return indexHash(bytes, static_cast<size_t>(partBytes(part)), static_cast<uint64_t>(part) + 1);
}

ChunkBuilder::ChunkBuilder(const IndexSymbols& symbols)
    : symbols_(symbols), keys_(index_key::Count) {}

// Gives each record visited a mark of its own, so that a key repeated in it is noticed without
// clearing the table between records. Before the numbers start again the old marks are set to 0,
// which is no stamp.
uint32_t ChunkBuilder::nextStamp() {
    if (++stamp_ == 0xFFFFFFFF) {
        for (Key& k : keys_) k.last = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// Appends the chunk to `out`, or puts `out` back to its former length when stopped. The place of
// the hashes is passed on as an offset, not a pointer, since an append can move the buffer.
bool ChunkBuilder::build(const RubrikReader& files, uint32_t chunk, int64_t first, uint32_t records,
                         const std::atomic<bool>* stop, std::string& out) {
    const size_t start = out.size();
    put(out, chunk);
    put(out, records);
    const size_t hashesAt = out.size();
    out.append(size_t{records} * 8, '\0');
    for (int p = 0; p < record_part::Count; ++p)
        if (!addPart(files, p, first, records, stop, out, hashesAt)) {
            out.resize(start);
            return false;
        }
    return true;
}

// Goes over the part twice: the first pass counts, which fixes the size and place of each list,
// and the second fills them. Both must meet the same bytes, as a list has room for just the
// records counted. Key::slot is the count at first, then the place to write to.
bool ChunkBuilder::addPart(const RubrikReader& files, int part, int64_t first, uint32_t records,
                           const std::atomic<bool>* stop, std::string& out, size_t hashesAt) {
    const size_t length = static_cast<size_t>(partBytes(part));
    uint8_t scratch[Datensatz::TextLength];
    Key* const keys = keys_.data();
    // First pass: which keys stand in how many records, and each record's hash.
    touched_.clear();
    for (uint32_t b = 0; b < records; b += kBlockRecords) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const uint32_t n = std::min(kBlockRecords, records - b);
        const auto* bytes =
            reinterpret_cast<const unsigned char*>(files.records(part, first + b, n, block_));
        for (uint32_t i = 0; i < n; ++i) {
            const unsigned char* rec = bytes + i * length;
            uint64_t h = load<uint64_t>(out.data() + hashesAt + (b + i) * 8) + partHash(part, rec);
            std::memcpy(out.data() + hashesAt + (b + i) * 8, &h, 8);
            const uint32_t s = nextStamp();
            partGrams(symbols_, part, rec, scratch, [&](uint32_t key) {
                Key& k = keys[key];
                // A key repeated within a record counts once, so the slot counts records, not
                // occurrences.
                if (k.last == s) return;
                k.last = s;
                if (k.slot++ == 0) touched_.push_back(key);
            });
        }
    }
    // lowerBound() and parseChunk() need the keys in rising order.
    std::sort(touched_.begin(), touched_.end());

    // The directory: bitmaps first (whole words, a cache line apart, so that the same record's
    // bits of many bitmaps do not all fall into the same few sets of the cache), then the
    // offset lists.
    const uint64_t bitmapStride = listBytesOf(Kept::Bitmap, 0, records) + kCacheLine;
    // Measures the bitmaps to find where the offset lists begin: with 1024 records the stride is
    // 128 + 64 = 192, so three bitmaps lie at 0, 192 and 384 and the offsets start at 576.
    uint64_t cursor = 0;
    for (uint32_t key : touched_)
        if (keptAs(key, keys[key].slot, records) == Kept::Bitmap) cursor += bitmapStride;
    uint64_t offsetsAt = cursor;
    const uint32_t entries = static_cast<uint32_t>(touched_.size());
    put(out, entries);
    put(out, uint32_t{0});
    const size_t listBytesAt = out.size();
    put(out, uint64_t{0});
    uint64_t bitmapAt = 0;
    for (uint32_t key : touched_) {
        const uint32_t count = keys[key].slot;
        const Kept kept = keptAs(key, count, records);
        uint64_t at = 0;
        if (kept == Kept::Bitmap) {
            at = bitmapAt;
            bitmapAt += bitmapStride;
            keys[key].slot = kBitmap | static_cast<uint32_t>(at);
        } else if (kept == Kept::Offsets) {
            at = offsetsAt;
            offsetsAt += listBytesOf(kept, count, records);
            keys[key].slot = static_cast<uint32_t>(at);
        } else {
            keys[key].slot = kEveryRecord;
        }
        put(out, key);
        put(out, count);
        put(out, static_cast<uint32_t>(at));
    }
    padTo8(out);
    const uint64_t listBytes = offsetsAt;
    std::memcpy(out.data() + listBytesAt, &listBytes, 8);
    const size_t listsAt = out.size();
    out.append(listBytes, '\0');
    padTo8(out);

    // Second pass: every record into the lists of its keys, in record order.
    char* const lists = out.data() + listsAt;
    // `out` must not grow from here on, or `lists` could point into a buffer given up.
    for (uint32_t b = 0; b < records; b += kBlockRecords) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const uint32_t n = std::min(kBlockRecords, records - b);
        const auto* bytes =
            reinterpret_cast<const unsigned char*>(files.records(part, first + b, n, block_));
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t s = nextStamp();
            const uint32_t local = b + i;
            partGrams(symbols_, part, bytes + i * length, scratch, [&](uint32_t key) {
                Key& k = keys[key];
                if (k.last == s) return;
                k.last = s;
                const uint32_t v = k.slot;
                if (v == kEveryRecord) return;
                if (v & kBitmap) {
                    // Record 300 is bit 4 of byte 37; read as eight-byte words on a little-endian
                    // machine, that is bit 44 of word 4, where the search looks for it.
                    lists[(v & ~kBitmap) + local / 8] |= static_cast<char>(1u << (local % 8));
                } else {
                    const uint16_t o = static_cast<uint16_t>(local);
                    std::memcpy(lists + v, &o, 2);
                    // Moves on to the next free place, so the offsets end up in rising order,
                    // which the merge in addHolding() needs.
                    k.slot = v + 2;
                }
            });
        }
    }
    // The next part counts from 0 again; resetting just the touched keys spares a walk over the
    // whole table.
    for (uint32_t key : touched_) keys[key].slot = 0;
    return true;
}

uint64_t ChunkView::hash(const char* chunkBytes, uint32_t i) const {
    return load<uint64_t>(chunkBytes + 8 + size_t{i} * 8);
}

// Turns the bytes into places counted from the chunk's start and checks that directories and lists
// lie within `length`, since the search does not check this again. What the lists hold is not
// looked at.
bool parseChunk(const char* bytes, uint64_t length, ChunkView& view) {
    if (length < 8) return false;
    view.chunk = load<uint32_t>(bytes);
    view.records = load<uint32_t>(bytes + 4);
    if (view.records > index_chunk::MaxRecords) return false;
    uint64_t at = 8 + uint64_t{view.records} * 8;
    for (auto& part : view.parts) {
        if (at + kPartHeaderBytes > length) return false;
        part.entries = load<uint32_t>(bytes + at);
        part.listBytes = load<uint64_t>(bytes + at + 8);
        part.entriesAt = at + kPartHeaderBytes;
        if (part.entries > index_key::Count) return false;
        at = part.entriesAt + uint64_t{part.entries} * kEntryBytes;
        at = (at + 7) / 8 * 8;
        part.listsAt = at;
        if (part.listBytes > length || at > length - part.listBytes) return false;
        uint32_t previous = 0;
        for (uint32_t e = 0; e < part.entries; ++e) {
            const char* entry = bytes + part.entriesAt + uint64_t{e} * kEntryBytes;
            const uint32_t key = load<uint32_t>(entry), count = load<uint32_t>(entry + 4);
            const uint32_t offset = load<uint32_t>(entry + 8);
            if (key >= index_key::Count || (e > 0 && key <= previous)) return false;
            if (count == 0 || count > view.records) return false;
            const uint64_t size =
                listBytesOf(keptAs(key, count, view.records), count, view.records);
            if (offset > part.listBytes || size > part.listBytes - offset) return false;
            previous = key;
        }
        at = (part.listsAt + part.listBytes + 7) / 8 * 8;
    }
    return at <= length;
}

// `keys` is the most keys a search with this scratch may have: addHolding() fills `lists` without
// checking its size.
ChunkScratch::ChunkScratch(size_t keys)
    : offsets(index_chunk::MostOffsets),
      merged(index_chunk::MostOffsets),
      words(index_chunk::ChunkWords),
      lists(keys) {}

namespace {

// The entry of the first key not below `key` in a part's directory (or its end).
uint32_t lowerBound(const char* entries, uint32_t count, uint32_t key) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (load<uint32_t>(entries + uint64_t{mid} * kEntryBytes) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// ORs the records of the list of entry `e` into `into`.
void addList(const char* entries, const char* lists, uint32_t e, uint32_t records, uint64_t* into) {
    const char* entry = entries + uint64_t{e} * kEntryBytes;
    const uint32_t key = load<uint32_t>(entry), count = load<uint32_t>(entry + 4);
    const char* at = lists + load<uint32_t>(entry + 8);
    const size_t words = index_chunk::bitmapBytes(records) / 8;
    switch (keptAs(key, count, records)) {
        case Kept::Offsets:
            for (uint32_t i = 0; i < count; ++i) {
                const uint16_t o = load<uint16_t>(at + 2 * size_t{i});
                // parseChunk() does not check the offsets themselves; one past the last record
                // could set a bit outside `into`.
                if (o < records) into[o / 64] |= uint64_t{1} << (o % 64);
            }
            break;
        case Kept::Bitmap:
            for (size_t w = 0; w < words; ++w) into[w] |= load<uint64_t>(at + w * 8);
            break;
        case Kept::EveryRecord:
            // The last word gets bits for existing records only: 100 records fill one word and 36
            // bits of the second. `records` must not be 0, as there would be no last word.
            for (size_t w = 0; w + 1 < words; ++w) into[w] = ~uint64_t{0};
            into[words - 1] |= records % 64 ? (uint64_t{1} << (records % 64)) - 1 : ~uint64_t{0};
            break;
    }
}

// The records that hold a bigram: as a word of two symbols, or at the start or end of one of
// their trigrams.
void addBigram(const char* entries, uint32_t count, const char* lists, uint32_t bigram,
               uint32_t records, uint64_t* into) {
    // With symbols 1 and 2 the pair is 1 * 64 + 2 = 66: the trigrams it starts are the keys 4224
    // to 4287, those it ends are 66 plus a multiple of 4096.
    const uint32_t pair = bigram - index_key::FirstBigram;
    uint32_t e = lowerBound(entries, count, bigram);
    if (e < count && load<uint32_t>(entries + uint64_t{e} * kEntryBytes) == bigram)
        addList(entries, lists, e, records, into);
    // The trigrams it starts lie side by side in the directory.
    for (e = lowerBound(entries, count, pair << 6);
         e < count && load<uint32_t>(entries + uint64_t{e} * kEntryBytes) < (pair + 1) << 6; ++e)
        addList(entries, lists, e, records, into);
    for (uint32_t z = 0; z < 64; ++z) {
        const uint32_t key = z << 12 | pair;
        e = lowerBound(entries, count, key);
        if (e < count && load<uint32_t>(entries + uint64_t{e} * kEntryBytes) == key)
            addList(entries, lists, e, records, into);
    }
}

}  // namespace

// Intersects the lists of `keys` and ORs the result into `into`, where bits already set stay. A
// single short key is also sought inside trigrams; among several keys it stands for its own list
// only.
void addHolding(const char* chunkBytes, const ChunkView& view, int part,
                const std::vector<uint32_t>& keys, uint64_t* into, ChunkScratch& scratch) {
    const ChunkView::Part& p = view.parts[part];
    const uint32_t records = view.records;
    if (keys.empty() || records == 0) return;
    const char* entries = chunkBytes + p.entriesAt;
    const char* lists = chunkBytes + p.listsAt;
    if (keys.size() == 1 && index_key::isShort(keys[0])) {
        addBigram(entries, p.entries, lists, keys[0], records, into);
        return;
    }
    // The list of each key; a key that no record holds leaves nothing to add.
    size_t found = 0;
    for (uint32_t key : keys) {
        const uint32_t lo = lowerBound(entries, p.entries, key);
        const char* entry = entries + uint64_t{lo} * kEntryBytes;
        if (lo == p.entries || load<uint32_t>(entry) != key) return;
        ChunkScratch::List& l = scratch.lists[found++];
        l.count = load<uint32_t>(entry + 4);
        l.where = static_cast<uint32_t>(keptAs(key, l.count, records));
        l.at = lists + load<uint32_t>(entry + 8);
    }
    auto byCount = [](const ChunkScratch::List& a, const ChunkScratch::List& b) {
        return a.count < b.count;
    };
    // Rarest first keeps the candidates few. It also puts offset lists ahead of the others, as
    // they are the ones with counts below a limit, so if the first is not one, none is.
    std::sort(scratch.lists.begin(), scratch.lists.begin() + static_cast<long>(found), byCount);
    const ChunkScratch::List* l = scratch.lists.data();
    const size_t words = index_chunk::bitmapBytes(records) / 8;
    auto bitOf = [](const char* bitmap, uint32_t i) {
        return (static_cast<unsigned char>(bitmap[i / 8]) >> (i % 8)) & 1;
    };
    if (l[0].where == static_cast<uint32_t>(Kept::Offsets)) {
        // The rarest list's records, kept where every other list holds them too.
        uint16_t* cand = scratch.offsets.data();
        size_t n = 0;
        for (uint32_t i = 0; i < l[0].count; ++i) {
            uint16_t o = load<uint16_t>(l[0].at + 2 * size_t{i});
            if (o < records) cand[n++] = o;
        }
        for (size_t k = 1; k < found && n > 0; ++k) {
            size_t kept = 0;
            if (l[k].where == static_cast<uint32_t>(Kept::Bitmap)) {
                for (size_t i = 0; i < n; ++i)
                    if (bitOf(l[k].at, cand[i])) cand[kept++] = cand[i];
            } else if (l[k].where == static_cast<uint32_t>(Kept::Offsets)) {
                uint16_t* out = scratch.merged.data();
                size_t i = 0;
                // Walks two rising lists side by side: candidates 3, 9, 20 against 9, 15, 20 leave
                // 9 and 20.
                for (uint32_t j = 0; i < n && j < l[k].count; ++j) {
                    uint16_t o = load<uint16_t>(l[k].at + 2 * size_t{j});
                    while (i < n && cand[i] < o) ++i;
                    if (i < n && cand[i] == o) out[kept++] = cand[i++];
                }
                std::copy(out, out + kept, cand);
            } else {
                kept = n;
            }
            n = kept;
        }
        for (size_t i = 0; i < n; ++i) into[cand[i] / 64] |= uint64_t{1} << (cand[i] % 64);
        return;
    }
    // Only bitmaps and lists of every record: the words of the bitmaps ANDed.
    uint64_t* acc = scratch.words.data();
    std::fill(acc, acc + words, ~uint64_t{0});
    // Clears the bits past the last record, which would otherwise survive when there is no bitmap
    // to AND with.
    if (records % 64) acc[words - 1] = (uint64_t{1} << (records % 64)) - 1;
    for (size_t k = 0; k < found; ++k) {
        if (l[k].where != static_cast<uint32_t>(Kept::Bitmap)) continue;
        for (size_t w = 0; w < words; ++w) acc[w] &= load<uint64_t>(l[k].at + w * 8);
    }
    for (size_t w = 0; w < words; ++w) into[w] |= acc[w];
}
