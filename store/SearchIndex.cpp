#include "store/SearchIndex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/DosError.h"
#include "platform/MappedRead.h"
#include "platform/WorkerPool.h"
#include "store/IndexBytes.h"
#include "store/IndexChunk.h"

namespace {

constexpr uint64_t kSegmentHeader = 24;
// A file is rewritten once what it no longer needs is more than what it does, and a megabyte.
constexpr uint64_t kSlackBytes = 1 << 20;
// The most chunks a Rubrik's index has (2^32 records in chunks of 65,536): a file that names a
// chunk beyond is no index of ours, and costs no memory for the chunks it names.
constexpr int64_t kMostChunks = 1 << 16;
// Records read at a time when records are hashed.
constexpr int64_t kHashBlock = 256;
// The chunks a worker asks at least: a thread costs about as much to start as asking a few.
constexpr size_t kChunksAWorker = 4;

using index_bytes::put;

// A chunk that covers no record: written over one that no longer fits the files.
std::string emptyChunk(uint32_t chunk) {
    std::string out;
    put(out, chunk);
    put(out, uint32_t{0});
    for (int p = 0; p < record_part::Count; ++p) {
        put(out, uint32_t{0});
        put(out, uint32_t{0});
        put(out, uint64_t{0});
    }
    return out;
}

uint64_t segmentBytes(uint64_t bytes) {
    return kSegmentHeader + (bytes + 7) / 8 * 8;
}

uint64_t recordBytes(const IndexedRecord& r) {
    uint64_t keys = 0;
    for (const auto& k : r.keys) keys += k.size();
    return 32 + 4 * keys;
}

// The hashes of records first .. first + count - 1 (from 0), read in blocks.
void hashRecords(const RubrikReader& files, int64_t first, int64_t count, uint64_t* into,
                 std::vector<char>& buffer) {
    std::fill(into, into + count, 0);
    for (int p = 0; p < record_part::Count; ++p) {
        const size_t length = static_cast<size_t>(partBytes(p));
        for (int64_t b = 0; b < count; b += kHashBlock) {
            const int64_t n = std::min(kHashBlock, count - b);
            const auto* bytes =
                reinterpret_cast<const unsigned char*>(files.records(p, first + b, n, buffer));
            for (int64_t i = 0; i < n; ++i) into[b + i] += partHash(p, bytes + i * length);
        }
    }
}

// Sets bits from .. to - 1 of a bitmap.
void setBits(uint64_t* bits, uint32_t from, uint32_t to) {
    for (; from < to && from % 64 != 0; ++from) bits[from / 64] |= uint64_t{1} << (from % 64);
    for (; from + 64 <= to; from += 64) bits[from / 64] = ~uint64_t{0};
    for (; from < to; ++from) bits[from / 64] |= uint64_t{1} << (from % 64);
}

bool bitSet(const uint64_t* bits, uint32_t i) {
    return (bits[i / 64] >> (i % 64)) & 1;
}

// The candidates of one chunk, in record order, with the field classes of each term.
struct ChunkAnswer {
    std::vector<int64_t> records;
    std::vector<uint8_t> places;
};

// What one worker asks the chunks with: the buffers of the query and the bitmaps of a chunk.
struct ChunkQuery {
    static constexpr size_t Words = index_chunk::ChunkWords;
    ChunkQuery(size_t keys, size_t terms)
        : scratch(keys), bits(Words), termBits(Words), held(terms * record_part::Count * Words) {}
    ChunkScratch scratch;
    std::vector<uint64_t> bits;      // the candidates
    std::vector<uint64_t> termBits;  // the records that may hold the term at hand
    // Per term and field class: the records whose class may hold the term.
    std::vector<uint64_t> held;
    uint64_t* heldBits(size_t term, int part) {
        return held.data() + (term * record_part::Count + static_cast<size_t>(part)) * Words;
    }

    // Asks one chunk (the n records from `first`, from 0; `chunk` null where none is made yet,
    // `singles` the records indexed one by one since) for records that may hold every term, each
    // in one of `fields`: into `bits`, with each term's classes in `held`. Their number. Reads
    // the chunk's mapping under its guard: a fault there throws DosError.
    size_t ask(const std::vector<TermGrams>& grams, unsigned fields,
               std::span<const FileView* const> views, const ChunkView* chunk,
               const std::map<int64_t, IndexedRecord>* singles, int64_t first, uint32_t n) {
        const size_t words = index_chunk::bitmapBytes(n) / 8;
        auto asked = [&](int part) { return (fields & (1u << part)) != 0; };
        std::fill(bits.begin(), bits.begin() + static_cast<long>(words), 0);
        setBits(bits.data(), 0, n);
        const uint32_t base = chunk ? std::min(chunk->records, n) : 0;
        for (size_t t = 0; t < grams.size(); ++t) {
            const TermGrams& g = grams[t];
            if (g.unconstrained()) continue;
            for (int p = 0; p < record_part::Count; ++p)
                if (asked(p)) std::fill(heldBits(t, p), heldBits(t, p) + words, 0);
            if (chunk) {
                const char* bytes = views[0]->data() + chunk->at;
                readMapped(views, [&] {
                    for (int p = 0; p < record_part::Count; ++p)
                        if (asked(p))
                            for (const auto& set : g.sets)
                                addHolding(bytes, *chunk, p, set, heldBits(t, p), scratch);
                });
            }
            for (int p = 0; p < record_part::Count; ++p) {
                if (!asked(p)) continue;
                uint64_t* h = heldBits(t, p);
                // Records past what the chunk covers are candidates until they are indexed.
                setBits(h, base, n);
                // A record indexed on its own since the chunk was made holds what its keys say.
                if (!singles) continue;
                for (const auto& [recNo, rec] : *singles) {
                    const int64_t i = recNo - 1 - first;
                    if (i >= n) break;
                    bool holds = false;
                    for (const auto& set : g.sets) holds = holds || keysHold(rec.keys[p], set);
                    const uint64_t bit = uint64_t{1} << (i % 64);
                    h[i / 64] = holds ? h[i / 64] | bit : h[i / 64] & ~bit;
                }
            }
            std::fill(termBits.begin(), termBits.begin() + static_cast<long>(words), 0);
            for (int p = 0; p < record_part::Count; ++p)
                if (asked(p))
                    for (size_t w = 0; w < words; ++w) termBits[w] |= heldBits(t, p)[w];
            for (size_t w = 0; w < words; ++w) bits[w] &= termBits[w];
        }
        size_t count = 0;
        for (size_t w = 0; w < words; ++w)
            count += static_cast<size_t>(__builtin_popcountll(bits[w]));
        return count;
    }

    // The `count` candidates in `bits`, of the chunk's n records from `first` (from 0), into
    // `out`.
    void collect(const std::vector<TermGrams>& grams, unsigned fields, int64_t first, uint32_t n,
                 size_t count, ChunkAnswer& out) {
        const size_t words = index_chunk::bitmapBytes(n) / 8;
        out.records.reserve(count);
        out.places.reserve(count * grams.size());
        for (size_t w = 0; w < words; ++w)
            for (uint64_t b = bits[w]; b != 0; b &= b - 1) {
                const uint32_t i = static_cast<uint32_t>(w * 64) + __builtin_ctzll(b);
                out.records.push_back(first + i + 1);
                for (size_t t = 0; t < grams.size(); ++t) {
                    unsigned in = fields;
                    if (!grams[t].unconstrained()) {
                        in = 0;
                        for (int p = 0; p < record_part::Count; ++p)
                            if ((fields & (1u << p)) && bitSet(heldBits(t, p), i)) in |= 1u << p;
                    }
                    out.places.push_back(static_cast<uint8_t>(in));
                }
            }
    }
};

}  // namespace

struct SearchIndex::Rubrik {
    explicit Rubrik(uint32_t records) : chunkRecords(records) {}
    const int64_t chunkRecords;
    mutable std::mutex mutex;
    bool loaded = false;        // the file was read (or found missing)
    bool usable = false;        // a sound file is loaded
    bool trusted = false;       // its stamps are the record files' as last compared
    bool cutTail = false;       // the file ends in a segment cut short: cut it off before writing
    bool leftoverGone = false;  // no file of a stopped rewrite lies beside it
    FileView view;
    uint64_t fileBytes = 0;  // the sound part of the file: where the next segment goes
    uint64_t liveBytes = 0;  // of it, what later segments did not replace
    IndexStamps stamps;
    std::vector<ChunkView> chunks;  // by chunk number; 0 records: none
    // By chunk: the records indexed one by one since the chunk was made.
    std::vector<std::map<int64_t, IndexedRecord>> records;

    void reset() {
        loaded = usable = trusted = cutTail = false;
        view = FileView();
        fileBytes = liveBytes = 0;
        stamps = {};
        chunks.clear();
        records.clear();
    }
    void haveChunk(uint32_t k) {
        if (chunks.size() <= k) {
            chunks.resize(k + 1);
            records.resize(k + 1);
        }
    }
    void putChunk(const ChunkView& v) {
        haveChunk(v.chunk);
        if (chunks[v.chunk].records > 0) liveBytes -= segmentBytes(chunks[v.chunk].bytes);
        for (const auto& [n, r] : records[v.chunk]) liveBytes -= recordBytes(r);
        records[v.chunk].clear();
        chunks[v.chunk] = v;
        if (v.records > 0) liveBytes += segmentBytes(v.bytes);
    }
    void putRecord(IndexedRecord r) {
        const uint32_t k = static_cast<uint32_t>((r.recNo - 1) / chunkRecords);
        haveChunk(k);
        auto it = records[k].find(r.recNo);
        if (it != records[k].end()) liveBytes -= recordBytes(it->second);
        liveBytes += recordBytes(r);
        records[k][r.recNo] = std::move(r);
    }
    bool covers(int64_t recNo) const {
        const size_t k = static_cast<size_t>((recNo - 1) / chunkRecords);
        const uint32_t local = static_cast<uint32_t>((recNo - 1) % chunkRecords);
        return k < chunks.size() && (local < chunks[k].records || records[k].count(recNo) > 0);
    }
    // Whether chunk k is to be made (anew) for `total` records in the files.
    bool wantsChunk(size_t k, int64_t total) const {
        const int64_t want = std::min<int64_t>(chunkRecords, total - chunkRecords * k);
        if (k >= chunks.size()) return want > 0;
        const int64_t base = chunks[k].records;
        if (base > want || records[k].size() > RecordLimit) return true;
        int64_t beyond = 0;  // records past the chunk's end that are indexed one by one
        for (const auto& [n, r] : records[k])
            if ((n - 1) % chunkRecords >= base) ++beyond;
        return base + beyond < want;
    }
};

struct SearchIndex::Piece {
    int r = 0;
    uint32_t chunk = 0;
};

SearchIndex::SearchIndex(Dos& dos, const RubrikTable& table, std::string dataDir,
                         const Options& options)
    : dos_(dos),
      table_(table),
      dataDir_(std::move(dataDir)),
      symbols_(*options.symbols),
      chunkRecords_(std::clamp<uint32_t>(options.chunkRecords, 64, ChunkRecords)) {
    for (auto& x : rubriken_) x = std::make_unique<Rubrik>(chunkRecords_);
}

SearchIndex::~SearchIndex() = default;

std::string SearchIndex::fileName(const std::string& dataDir, int r) {
    return dataDir + "jxidx" + (r < 10 ? "0" : "") + std::to_string(r) + ".dat";
}

SearchIndex::Rubrik& SearchIndex::rubrik(int r) const {
    if (r < 1 || r > RubrikTable::Rubriken)
        throw DosError(dos_error::BadRecordNumber, "no such Rubrik");
    return *rubriken_[r];
}

RubrikStamps SearchIndex::stampsOf(const RubrikFileSet& files) {
    RubrikStamps s;
    for (int p = 0; p < record_part::Count; ++p)
        if (files[p].isOpen()) s[p] = files[p].stamp();
    return s;
}

int64_t SearchIndex::fileBytes(int r) const {
    Rubrik& x = rubrik(r);
    std::lock_guard lock(x.mutex);
    return x.usable ? static_cast<int64_t>(x.fileBytes) : 0;
}

void SearchIndex::load(Rubrik& x, int r) {
    try {
        loadFile(x, r);
    } catch (const DosError&) {
        // A file that cannot be read (a link in its place, a read error) is no index: it is made
        // anew, in place of whatever bears its name.
        x.reset();
        x.loaded = true;
    }
}

void SearchIndex::loadFile(Rubrik& x, int r) {
    x.reset();
    x.loaded = true;
    RecordFile file;
    if (!file.openExistingNoLink(fileName(dataDir_, r), 1, false)) return;
    FileView view = file.view();
    if (!view.mapped()) return;
    const FileView* views[] = {&view};
    SegmentWalk walk;
    readMapped(views, [&] { walkSegments(view.data(), view.size(), walk); });
    if (walk.damaged || walk.segments.empty() || walk.segments[0].kind != index_segment::Start)
        return;
    IndexStart start;
    bool fits = false, stamped = false;
    const char* data = view.data();
    readMapped(views, [&] {
        const IndexSegment& s = walk.segments[0];
        fits = decodeStart(data + s.at, s.bytes, start);
    });
    if (!fits || start.form != index_segment::Form || start.rubrik != static_cast<uint32_t>(r) ||
        start.chunkRecords != chunkRecords_ || start.symbols != symbols_.fingerprint())
        return;
    x.liveBytes = segmentBytes(walk.segments[0].bytes);
    for (size_t i = 1; i < walk.segments.size(); ++i) {
        const IndexSegment& s = walk.segments[i];
        bool sound = false;
        if (s.kind == index_segment::Chunk) {
            ChunkView v;
            readMapped(views, [&] { sound = parseChunk(data + s.at, s.bytes, v); });
            v.at = s.at;
            v.bytes = s.bytes;
            sound = sound && v.chunk < kMostChunks;
            if (sound) x.putChunk(v);
        } else if (s.kind == index_segment::Records) {
            std::string bytes(s.bytes, '\0');
            readMapped(views, [&] { std::memcpy(bytes.data(), data + s.at, s.bytes); });
            std::vector<IndexedRecord> records;
            sound = decodeRecords(bytes.data(), bytes.size(), records);
            for (IndexedRecord& rec : records) {
                sound = sound && (rec.recNo - 1) / x.chunkRecords < kMostChunks;
                if (sound) x.putRecord(std::move(rec));
            }
        } else if (s.kind == index_segment::Stamps) {
            IndexStamps stamps;
            readMapped(views, [&] { sound = decodeStamps(data + s.at, s.bytes, stamps); });
            if (sound) x.stamps = stamps;
            stamped = stamped || sound;
        }
        if (!sound) {
            x.reset();
            x.loaded = true;
            return;
        }
    }
    if (!stamped) {
        x.reset();
        x.loaded = true;
        return;
    }
    x.liveBytes += segmentBytes(encodeStamps(x.stamps).size());
    x.fileBytes = walk.goodEnd;
    x.cutTail = walk.goodEnd < view.size();
    x.view = std::move(view);
    x.usable = true;
}

std::string SearchIndex::startSegment(int r) const {
    IndexStart start;
    start.rubrik = static_cast<uint32_t>(r);
    start.chunkRecords = chunkRecords_;
    start.symbols = symbols_.fingerprint();
    std::string bytes;
    appendSegment(bytes, index_segment::Start, encodeStart(start));
    return bytes;
}

void SearchIndex::create(Rubrik& x, int r, const IndexStamps& now) {
    std::string bytes = startSegment(r);
    appendSegment(bytes, index_segment::Stamps, encodeStamps(now));
    x.reset();
    ReplacingWriter writer(fileName(dataDir_, r));
    writer.append(bytes);
    writer.commit();
    load(x, r);
    x.trusted = x.usable;
}

void SearchIndex::append(Rubrik& x, int r, const std::string& segments) {
    try {
        RecordFile file;
        if (!file.openExistingNoLink(fileName(dataDir_, r), 1, true))
            throw DosError(dos_error::FileNotFound, "index file gone");
        if (x.cutTail) {
            file.truncate(static_cast<int64_t>(x.fileBytes));
            x.cutTail = false;
        }
        file.writeAt(static_cast<int64_t>(x.fileBytes), segments.data(), segments.size());
        x.fileBytes += segments.size();
        // New chunks are read through a mapping that holds them.
        if (x.fileBytes > x.view.size()) x.view = file.view();
    } catch (...) {
        // What the write left is read again (and a segment it cut short dropped) next time.
        x.reset();
        throw;
    }
}

void SearchIndex::rewrite(Rubrik& x, int r) {
    std::string bytes = startSegment(r);
    ReplacingWriter writer(fileName(dataDir_, r));
    writer.append(bytes);
    const FileView* views[] = {&x.view};
    std::string segment;
    for (const ChunkView& v : x.chunks) {
        if (v.records == 0) continue;
        segment.assign(segmentBytes(v.bytes), '\0');
        readMapped(views, [&] {
            std::memcpy(segment.data(), x.view.data() + v.at - kSegmentHeader, segment.size());
        });
        writer.append(segment);
    }
    std::vector<const IndexedRecord*> records;
    for (const auto& chunk : x.records)
        for (const auto& [n, rec] : chunk) records.push_back(&rec);
    bytes.clear();
    if (!records.empty()) appendSegment(bytes, index_segment::Records, encodeRecords(records));
    appendSegment(bytes, index_segment::Stamps, encodeStamps(x.stamps));
    writer.append(bytes);
    writer.commit();
    const bool trusted = x.trusted;
    load(x, r);
    x.trusted = trusted && x.usable;
}

SearchIndex::State SearchIndex::check(int r) {
    Rubrik& x = rubrik(r);
    RubrikReader files(table_, dataDir_, r);
    if (!files.complete(dos_)) return State::Current;
    files.openAll();
    const RubrikStamps now = stampsOf(files);
    std::lock_guard lock(x.mutex);
    if (!x.loaded) load(x, r);
    if (!x.usable) return State::Absent;
    if (x.stamps.files != now) {
        x.trusted = false;
        return State::Stale;
    }
    x.trusted = true;
    const int64_t total = x.stamps.records;
    for (size_t k = 0; int64_t{chunkRecords_} * static_cast<int64_t>(k) < total; ++k)
        if (x.wantsChunk(k, total)) return State::Behind;
    return State::Current;
}

IndexedRecord SearchIndex::indexRecord(const RubrikReader& files, int64_t recNo) const {
    IndexedRecord rec;
    rec.recNo = recNo;
    uint8_t scratch[Datensatz::TextLength];
    for (int p = 0; p < record_part::Count; ++p) {
        const std::string bytes = files.record(p, recNo);
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        rec.hash += partHash(p, b);
        auto& keys = rec.keys[p];
        partGrams(symbols_, p, b, scratch, [&](uint32_t key) { keys.push_back(key); });
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    return rec;
}

void SearchIndex::noteRecords(int r, int64_t first, int64_t last, bool all,
                              const RubrikStamps& before) {
    Rubrik& x = rubrik(r);
    std::lock_guard lock(x.mutex);
    if (!x.usable || !x.trusted || x.stamps.files != before || first < 1 || last < first) {
        x.trusted = false;
        return;
    }
    try {
        RubrikReader files(table_, dataDir_, r);
        for (int p = 0; p < record_part::Count; ++p) files.openIfExists(p);
        IndexStamps after{stampsOf(files), files.wholeRecords(record_part::A)};
        std::vector<IndexedRecord> records;
        for (int64_t n = first; n <= last; ++n)
            if (all || x.covers(n)) records.push_back(indexRecord(files, n));
        std::string segments;
        if (!records.empty()) {
            std::vector<const IndexedRecord*> refs;
            for (const IndexedRecord& rec : records) refs.push_back(&rec);
            appendSegment(segments, index_segment::Records, encodeRecords(refs));
        }
        appendSegment(segments, index_segment::Stamps, encodeStamps(after));
        append(x, r, segments);
        for (IndexedRecord& rec : records) x.putRecord(std::move(rec));
        x.stamps = after;
    } catch (const DosError&) {
        // The index is derived data: the write of the records stands, the index is stale.
        x.trusted = false;
    } catch (const std::bad_alloc&) {
        x.trusted = false;
    }
}

void SearchIndex::noteAppended(int r, int64_t first, int64_t last, const RubrikStamps& before) {
    noteRecords(r, first, last, last - first + 1 <= AppendNowLimit, before);
}

void SearchIndex::noteReplaced(int r, int64_t recNo, const RubrikStamps& before) {
    noteRecords(r, recNo, recNo, true, before);
}

void SearchIndex::noteFailed(int r) {
    Rubrik& x = rubrik(r);
    std::lock_guard lock(x.mutex);
    x.trusted = false;
}

bool SearchIndex::verify(std::span<const int> stale, unsigned maxThreads,
                         const std::atomic<bool>* stop) {
    // Every chunk of a stale Rubrik that covers records: do its records' hashes still fit?
    struct Check {
        int r = 0;
        uint32_t chunk = 0;
        bool fits = true;
    };
    std::vector<Check> checks;
    std::array<IndexStamps, RubrikTable::Rubriken + 1> now;
    for (int r : stale) {
        RubrikReader files(table_, dataDir_, r);
        files.openAll();
        now[r] = {stampsOf(files), files.wholeRecords(record_part::A)};
        Rubrik& x = rubrik(r);
        for (uint32_t k = 0; k < x.chunks.size(); ++k)
            if (x.chunks[k].records > 0 || !x.records[k].empty()) checks.push_back({r, k, true});
    }
    std::atomic<bool> stopped{false};
    parallelFor(checks.size(), maxThreads, [&](size_t i, unsigned) {
        if (stop && stop->load()) {
            stopped = true;
            return;
        }
        Check& c = checks[i];
        const Rubrik& x = rubrik(c.r);
        const ChunkView& v = x.chunks[c.chunk];
        const auto& singles = x.records[c.chunk];
        const int64_t first = int64_t{chunkRecords_} * c.chunk;
        int64_t covered = v.records;
        if (!singles.empty()) covered = std::max(covered, singles.rbegin()->first - first);
        if (first + covered > now[c.r].records) {
            c.fits = false;  // the files are shorter than what the chunk covers
            return;
        }
        RubrikReader files(table_, dataDir_, c.r);
        files.openAll();
        std::vector<uint64_t> actual(static_cast<size_t>(covered)), kept(v.records);
        std::vector<char> buffer;
        hashRecords(files, first, covered, actual.data(), buffer);
        const FileView* views[] = {&x.view};
        readMapped(views, [&] {
            for (uint32_t j = 0; j < v.records; ++j) kept[j] = v.hash(x.view.data() + v.at, j);
        });
        for (uint32_t j = 0; j < v.records; ++j)
            if (!singles.count(first + j + 1) && kept[j] != actual[j]) c.fits = false;
        for (const auto& [n, rec] : singles)
            if (rec.hash != actual[static_cast<size_t>(n - 1 - first)]) c.fits = false;
    });
    if (stopped) return false;
    bool allDone = true;
    for (int r : stale) {
        RubrikReader files(table_, dataDir_, r);
        files.openAll();
        if (stampsOf(files) != now[r].files) {
            allDone = false;  // changed again while it was read: checked again next time
            continue;
        }
        Rubrik& x = rubrik(r);
        std::vector<uint32_t> unfit;
        for (const Check& c : checks)
            if (c.r == r && !c.fits) unfit.push_back(c.chunk);
        std::string segments;
        for (uint32_t k : unfit) appendSegment(segments, index_segment::Chunk, emptyChunk(k));
        appendSegment(segments, index_segment::Stamps, encodeStamps(now[r]));
        std::lock_guard lock(x.mutex);
        append(x, r, segments);
        for (uint32_t k : unfit) {
            ChunkView empty;
            empty.chunk = k;
            x.putChunk(empty);
        }
        x.stamps = now[r];
        x.trusted = true;
    }
    return allDone;
}

bool SearchIndex::update(std::span<const int> rubriken, unsigned maxThreads,
                         const std::atomic<bool>* stop) {
    std::vector<int> stale, ready;
    for (int r : rubriken) {
        RubrikReader files(table_, dataDir_, r);
        if (!files.complete(dos_)) continue;
        files.openAll();
        const IndexStamps now{stampsOf(files), files.wholeRecords(record_part::A)};
        Rubrik& x = rubrik(r);
        std::lock_guard lock(x.mutex);
        if (!x.leftoverGone) {
            // What a rewrite stopped by the program's end left beside the file.
            const std::string leftover = fileName(dataDir_, r) + ".new";
            if (dos_.testReadable(leftover) == 0) dos_.removeFile(leftover);
            x.leftoverGone = true;
        }
        if (!x.loaded) load(x, r);
        if (!x.usable) {
            create(x, r, now);
        } else if (x.stamps.files != now.files) {
            x.trusted = false;
            stale.push_back(r);
            continue;
        }
        x.trusted = true;
        ready.push_back(r);
    }
    bool done = true;
    if (!stale.empty()) {
        done = verify(stale, maxThreads, stop);
        for (int r : stale)
            if (rubrik(r).trusted) ready.push_back(r);
    }

    std::vector<Piece> pieces;
    for (int r : ready) {
        const Rubrik& x = rubrik(r);
        const int64_t total = x.stamps.records;
        for (size_t k = 0; int64_t{chunkRecords_} * static_cast<int64_t>(k) < total; ++k)
            if (x.wantsChunk(k, total)) pieces.push_back({r, static_cast<uint32_t>(k)});
    }
    // The largest pieces first, so that the workers end together.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
        auto records = [&](const Piece& p) {
            return std::min<int64_t>(chunkRecords_,
                                     rubrik(p.r).stamps.records - int64_t{chunkRecords_} * p.chunk);
        };
        return records(a) > records(b);
    });
    std::vector<std::unique_ptr<ChunkBuilder>> builders(workerCount(pieces.size(), maxThreads));
    std::atomic<bool> interrupted{false};
    parallelFor(pieces.size(), maxThreads, [&](size_t i, unsigned worker) {
        if ((stop && stop->load()) || interrupted) {
            interrupted = true;
            return;
        }
        const Piece& piece = pieces[i];
        Rubrik& x = rubrik(piece.r);
        IndexStamps expected;
        {
            std::lock_guard lock(x.mutex);
            if (!x.trusted) return;
            expected = x.stamps;
        }
        RubrikReader files(table_, dataDir_, piece.r);
        files.openAll();
        const int64_t first = int64_t{chunkRecords_} * piece.chunk;
        const uint32_t records =
            static_cast<uint32_t>(std::min<int64_t>(chunkRecords_, expected.records - first));
        if (!builders[worker]) builders[worker] = std::make_unique<ChunkBuilder>(symbols_);
        std::string bytes;
        const bool built = stampsOf(files) == expected.files &&
                           builders[worker]->build(files, piece.chunk, first, records, stop, bytes);
        if (!built || stampsOf(files) != expected.files) {
            // Stopped, or the files changed while they were read: nothing of it is kept.
            interrupted = true;
            return;
        }
        ChunkView v;
        if (!parseChunk(bytes.data(), bytes.size(), v)) return;
        std::string segment;
        appendSegment(segment, index_segment::Chunk, bytes);
        std::lock_guard lock(x.mutex);
        if (!x.trusted || !(x.stamps.files == expected.files)) return;
        v.at = x.fileBytes + kSegmentHeader;
        v.bytes = bytes.size();
        append(x, piece.r, segment);
        x.putChunk(v);
    });
    if (interrupted) return false;

    for (int r : ready) {
        Rubrik& x = rubrik(r);
        std::lock_guard lock(x.mutex);
        if (x.usable && x.trusted && x.fileBytes > 2 * x.liveBytes + kSlackBytes) rewrite(x, r);
    }
    return done;
}

SearchIndex::Answer SearchIndex::candidates(const RubrikReader& files, int64_t records,
                                            std::span<const std::string_view> terms,
                                            unsigned fields, double maxShare,
                                            unsigned maxThreads) const {
    Answer answer;
    fields &= index_field::All;
    std::vector<TermGrams> grams;
    size_t keys = 0;
    bool asks = false;
    for (std::string_view t : terms) {
        grams.push_back(termGrams(symbols_, t));
        asks = asks || !grams.back().unconstrained();
        for (const auto& set : grams.back().sets) keys = std::max(keys, set.size());
    }
    if (!asks || fields == 0) return answer;
    if (records <= 0) {
        answer.scan = false;
        return answer;
    }
    const RubrikStamps now = stampsOf(files);
    Rubrik& x = rubrik(files.rubrik());
    std::lock_guard lock(x.mutex);
    if (!x.usable || !x.trusted || x.stamps.files != now) return answer;

    // The chunks are asked side by side, each into an answer of its own, joined in their order.
    const size_t chunks = static_cast<size_t>((records + chunkRecords_ - 1) / chunkRecords_);
    const unsigned threads = static_cast<unsigned>(
        std::min<size_t>(maxThreads, std::max<size_t>(1, chunks / kChunksAWorker)));
    std::vector<ChunkAnswer> pieces(chunks);
    std::vector<std::unique_ptr<ChunkQuery>> queries(workerCount(chunks, threads));
    const FileView* views[] = {&x.view};
    const double most = maxShare * static_cast<double>(records);
    std::atomic<size_t> total{0};
    std::atomic<bool> tooMany{false};
    try {
        parallelFor(chunks, threads, [&](size_t k, unsigned worker) {
            if (tooMany) return;
            if (!queries[worker])
                queries[worker] = std::make_unique<ChunkQuery>(keys, grams.size());
            const int64_t first = int64_t{chunkRecords_} * static_cast<int64_t>(k);
            const uint32_t n =
                static_cast<uint32_t>(std::min<int64_t>(chunkRecords_, records - first));
            const ChunkView* chunk =
                k < x.chunks.size() && x.chunks[k].records > 0 ? &x.chunks[k] : nullptr;
            const std::map<int64_t, IndexedRecord>* singles =
                k < x.records.size() ? &x.records[k] : nullptr;
            ChunkQuery& q = *queries[worker];
            const size_t count = q.ask(grams, fields, views, chunk, singles, first, n);
            // Past the share the whole Rubrik is scanned: what the chunks found is of no use.
            if (static_cast<double>(total += count) > most) {
                tooMany = true;
                return;
            }
            q.collect(grams, fields, first, n, count, pieces[k]);
        });
    } catch (const DosError&) {
        x.reset();  // cut under its mapping: read again (and so found damaged)
        return Answer{};
    }
    if (tooMany) return answer;
    answer.records.reserve(total);
    answer.places.reserve(total * grams.size());
    for (ChunkAnswer& piece : pieces) {
        answer.records.insert(answer.records.end(), piece.records.begin(), piece.records.end());
        answer.places.insert(answer.places.end(), piece.places.begin(), piece.places.end());
    }
    answer.scan = false;
    return answer;
}
