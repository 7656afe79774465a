#pragma once
// One chunk of the search index: the grams of up to 65,536 records of a Rubrik, per field class,
// each gram with the records that hold it as sorted 16-bit offsets into the chunk or as a bitmap
// of the chunk, whichever is smaller. A bigram that as a bitmap would be the smaller is kept as
// "every record" and costs nothing: a term that short and that common is
// searched by the scan anyway. The chunk also keeps the hash of every record it was made of, so a
// record changed behind the index's back is found.
//
// Layout (little-endian, 8-byte aligned parts):
//   uint32 chunk number, uint32 records; uint64 hash of each record;
//   per field class A, G, S, T: uint32 entries, uint32 0, uint64 list bytes,
//     entries x {uint32 key, uint32 records holding it, uint32 offset in the lists}, padding to 8,
//     the lists (bitmaps first, then the offset lists), padding to 8.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "store/IndexGrams.h"
#include "store/RubrikReader.h"

namespace index_chunk {
constexpr uint32_t MaxRecords = 65536;
// The bytes of a bitmap of `records` records: whole 64-bit words.
constexpr uint64_t bitmapBytes(uint32_t records) {
    return (uint64_t{records} + 63) / 64 * 8;
}
// The 64-bit words of the bitmap of a whole chunk.
constexpr size_t ChunkWords = bitmapBytes(MaxRecords) / 8;
// A list kept as offsets holds fewer records than this: one of more is no smaller than the
// chunk's bitmap.
constexpr uint32_t MostOffsets = static_cast<uint32_t>(bitmapBytes(MaxRecords) / 2);
}  // namespace index_chunk

// The hash of one record part as it stands (a record's hash is the sum of its four parts').
uint64_t partHash(int part, const unsigned char* bytes);

// Makes chunks. One builder per thread: it keeps tables of every key (about 2 MB).
class ChunkBuilder {
  public:
    explicit ChunkBuilder(const IndexSymbols& symbols);

    // Appends the chunk of records first .. first + records - 1 (from 0) of `files` (open, read in
    // blocks) to `out`. False, with `out` of no use, when `stop` was set meanwhile.
    bool build(const RubrikReader& files, uint32_t chunk, int64_t first, uint32_t records,
               const std::atomic<bool>* stop, std::string& out);

  private:
    bool addPart(const RubrikReader& files, int part, int64_t first, uint32_t records,
                 const std::atomic<bool>* stop, std::string& out, size_t hashesAt);
    uint32_t nextStamp();

    const IndexSymbols& symbols_;
    // Per key, side by side (one cache line for both): the stamp of the record that last held
    // it, and its count, then where its next offset goes.
    struct Key {
        uint32_t last = 0, slot = 0;
    };
    std::vector<Key> keys_;
    std::vector<uint32_t> touched_;
    std::vector<char> block_;
    uint32_t stamp_ = 0;
};

// Where the parts of a chunk lie in its bytes, checked once when the chunk is read.
struct ChunkView {
    struct Part {
        uint64_t entriesAt = 0, listsAt = 0, listBytes = 0;
        uint32_t entries = 0;
    };
    uint64_t at = 0;     // where the chunk's bytes start in the index file
    uint64_t bytes = 0;  // their number
    uint32_t chunk = 0, records = 0;
    Part parts[record_part::Count];

    // The hash of record `i` of the chunk.
    uint64_t hash(const char* chunkBytes, uint32_t i) const;
};

// Reads the layout of a chunk's bytes: false when they do not hold together (a size or offset
// beyond them, keys out of order, a list of another size than its count asks).
bool parseChunk(const char* bytes, uint64_t length, ChunkView& view);

// Buffers of the query of a chunk, made before the mapping is read.
struct ChunkScratch {
    std::vector<uint16_t> offsets, merged;  // room for the records of one list of offsets
    std::vector<uint64_t> words;            // a bitmap of a chunk
    struct List {
        uint32_t count = 0;
        uint32_t where = 0;  // index_chunk:: representation below
        const char* at = nullptr;
    };
    std::vector<List> lists;
    explicit ChunkScratch(size_t keys);
};

// ORs into `into` (a bitmap of the chunk's records) the records whose part `part` holds every one
// of `keys` (sorted; a bigram alone stands also at the start or end of a trigram, see
// store/IndexGrams.h). Reads the chunk's bytes: call it under the mapping's guard.
void addHolding(const char* chunkBytes, const ChunkView& view, int part,
                const std::vector<uint32_t>& keys, uint64_t* into, ChunkScratch& scratch);
