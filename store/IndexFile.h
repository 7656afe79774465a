#pragma once
// The file form of the search index of one Rubrik: a run of segments, each a header (magic,
// kind, length, the checksum of its bytes) and its bytes, padded to 8. The file is written at its
// end only; a rewrite (to drop what later segments replaced) makes a new file beside it and
// renames it into place. What a segment holds:
//   Start    what the file is: its form, the Rubrik, the records of a chunk, the symbol table;
//   Chunk    one chunk of the index (store/IndexChunk.h), replacing any before of that number;
//   Records  records indexed one by one (appended or changed since their chunk was made), each
//            with its number, its hash and its keys per field class, replacing what came before;
//   Stamps   what the index covers from here on: the four record files' stamps (size, time of
//            the last change, which file) and the whole records of the A file.
// A segment cut short at the file's end (the program stopped while it was written) is dropped
// with what follows; any other fault (a checksum, a size, a form that does not fit) makes the
// whole file worthless.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "store/RecordLayout.h"

namespace index_segment {
constexpr uint8_t Start = 1;
constexpr uint8_t Chunk = 2;
constexpr uint8_t Records = 3;
constexpr uint8_t Stamps = 4;
constexpr uint32_t Form = 1;  // the form of the file; another is rebuilt
}  // namespace index_segment

// The record files' stamps, indexed by record_part::.
using RubrikStamps = std::array<FileStamp, record_part::Count>;

struct IndexSegment {
    uint8_t kind = 0;
    uint64_t at = 0;     // where its bytes start in the file
    uint64_t bytes = 0;  // their number (without the padding)
};

// Appends a segment of `kind` holding `bytes` to `out`.
void appendSegment(std::string& out, uint8_t kind, const std::string& bytes);

struct SegmentWalk {
    std::vector<IndexSegment> segments;  // the sound ones, in order
    uint64_t goodEnd = 0;                // where the last sound one ends
    bool damaged = false;                // a segment that is no segment, or fails its checksum
};
// The segments of the file's bytes into `walk` (empty before). Reads them all: call it under the
// mapping's guard.
void walkSegments(const char* data, uint64_t size, SegmentWalk& walk);

// The bytes of each kind.
struct IndexStart {
    uint32_t form = index_segment::Form;
    uint32_t rubrik = 0;
    uint32_t chunkRecords = 0;
    uint64_t symbols = 0;  // IndexSymbols::fingerprint()
};
std::string encodeStart(const IndexStart& s);
bool decodeStart(const char* bytes, uint64_t length, IndexStart& s);

struct IndexStamps {
    RubrikStamps files;
    int64_t records = 0;  // whole records of the A file
};
std::string encodeStamps(const IndexStamps& s);
bool decodeStamps(const char* bytes, uint64_t length, IndexStamps& s);

// One record indexed on its own.
struct IndexedRecord {
    int64_t recNo = 0;
    uint64_t hash = 0;
    std::array<std::vector<uint32_t>, record_part::Count> keys;  // sorted, each once
};
std::string encodeRecords(const std::vector<const IndexedRecord*>& records);
// False when the bytes do not hold together; what was decoded before stays in `into`.
bool decodeRecords(const char* bytes, uint64_t length, std::vector<IndexedRecord>& into);
