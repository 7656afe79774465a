#include "search/RecordScan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/WorkerPool.h"
#include "store/RubrikReader.h"

namespace {

constexpr size_t FieldBytes = Datensatz::FieldWidth;  // A, G and S records
constexpr size_t TextBytes = Datensatz::TextLength;   // T records: 15 lines
static_assert(RubrikReader::Padding >= TermMatcher::Padding);

// Records per chunk, the most: a worker's share of memory in the mapped files at a time (about
// 5 MB, given back when the chunk is done).
constexpr int64_t MaxChunkRecords = 16 * ScanBlockRecords;
// How far ahead the text of mapped records is fetched into the cache, and the cache's lines.
constexpr size_t PrefetchRecords = 8;
constexpr size_t CacheLine = 64;
// The records of the S file looked at in one read when Stichwörter are fetched.
constexpr int64_t StichwortWindow = 16384;

// A hit in 8 bytes: the record number above the Rubrik number (1-10 in the low four bits).
constexpr int RubrikBits = 4;
constexpr uint64_t packHit(int rubrik, int64_t recNo) {
    return static_cast<uint64_t>(recNo) << RubrikBits | static_cast<uint64_t>(rubrik);
}
constexpr int rubrikOf(uint64_t hit) {
    return static_cast<int>(hit & ((1u << RubrikBits) - 1));
}
constexpr int64_t recNoOf(uint64_t hit) {
    return static_cast<int64_t>(hit >> RubrikBits);
}

struct RubrikFiles {
    RubrikReader files;
    int64_t records = 0;                          // to be scanned
    const std::vector<int64_t>* known = nullptr;  // or its hits, found otherwise
    size_t firstChunk = 0, chunks = 0;            // its chunks of the scan
};

struct Chunk {
    const RubrikFiles* files;
    int64_t first;  // index of its first record (0-based)
    int64_t count;
};

// The hits of one chunk: a run in one of its worker's arenas.
struct Run {
    const uint64_t* hits = nullptr;
    size_t count = 0;
};

// The hits of a scan as the list and the memo file read them.
class ScannedHits : public HitTable::Source {
  public:
    std::vector<std::unique_ptr<uint64_t[]>> arenas;
    std::vector<Run> runs;      // the chunks' hits in file order, none empty
    std::vector<size_t> first;  // the index of each run's first hit
    size_t total = 0;
    std::array<std::string, RubrikTable::Rubriken + 1> captions;  // the names at the scan
    // The S file of each scanned Rubrik, kept open (and mapped) for the Stichwörter.
    std::array<std::optional<RubrikReader>, RubrikTable::Rubriken + 1> sFiles;

    size_t size() const override { return total; }

    HitTable::Hit hit(size_t i) const override {
        uint64_t h = at(i);
        return {recNoOf(h), recNoOf(h), rubrikOf(h)};
    }

    std::string_view rubrikName(size_t i) const override { return captions[rubrikOf(at(i))]; }

    void hits(size_t from, size_t count, HitTable::Hit* into,
              std::string_view* names) const override {
        if (count == 0) return;
        // Run by run from the one that holds hit `from`.
        size_t run = runOf(from), k = from - first[run];
        for (size_t n = 0; n < count; ++n) {
            if (k == runs[run].count) {
                ++run;
                k = 0;
            }
            uint64_t h = runs[run].hits[k++];
            into[n] = {recNoOf(h), recNoOf(h), rubrikOf(h)};
            names[n] = captions[rubrikOf(h)];
        }
    }

    void stichworte(size_t from, size_t count, char* into) const override {
        std::vector<char> buffer;
        size_t i = from;
        const size_t end = from + count;
        while (i < end) {
            // A window of the S file of one Rubrik that holds the Stichwörter of hits i .. j - 1.
            const uint64_t h = at(i);
            const int r = rubrikOf(h);
            const int64_t w0 = recNoOf(h) - 1;
            size_t j = i + 1;
            int64_t wEnd = w0 + 1;
            while (j < end) {
                uint64_t next = at(j);
                if (rubrikOf(next) != r || recNoOf(next) - 1 >= w0 + StichwortWindow) break;
                wEnd = recNoOf(next);
                ++j;
            }
            const RubrikReader& s = *sFiles[r];
            char* out = into + (i - from) * FieldBytes;
            s.guarded([&] {
                const char* window = s.records(record_part::S, w0, wEnd - w0, buffer);
                for (size_t k = i; k < j; ++k) {
                    std::memcpy(out, window + (recNoOf(at(k)) - 1 - w0) * FieldBytes, FieldBytes);
                    out += FieldBytes;
                }
            });
            if (wEnd - w0 > 1024) s.release(record_part::S, w0, wEnd - w0);
            i = j;
        }
    }

  private:
    size_t runOf(size_t i) const {
        return static_cast<size_t>(std::upper_bound(first.begin(), first.end(), i) -
                                   first.begin()) -
               1;
    }
    uint64_t at(size_t i) const {
        size_t run = runOf(i);
        return runs[run].hits[i - first[run]];
    }
};

// What one worker keeps: its block buffers (where a part is read, not mapped) and its arenas.
struct Worker {
    std::vector<char> a, g, s, t;
    unsigned char has1[ScanBlockRecords], has2[ScanBlockRecords];
    std::vector<std::unique_ptr<uint64_t[]>> arenas;
    uint64_t* arena = nullptr;
    size_t used = 0, capacity = 0;
    size_t arenaHits = 0;  // the size of each arena: the estimate of the worker's share

    // Room for `hits` more hits in one arena: a new arena when the current one has not.
    void makeRoom(size_t hits) {
        if (arena && capacity - used >= hits) return;
        size_t size = std::max(arenaHits, hits);
        arenas.emplace_back(new uint64_t[size]);
        arena = arenas.back().get();
        used = 0;
        capacity = size;
    }
};

const unsigned char* bytes(const char* p) {
    return reinterpret_cast<const unsigned char*>(p);
}

// Whether the term occurs in one of the three short fields of record i of the block.
bool inShortFields(const TermTest& m, const unsigned char* a, const unsigned char* g,
                   const unsigned char* s, size_t i) {
    size_t at = i * FieldBytes;
    return m.inShortFields(a + at, g + at, s + at);
}

bool inText(const TermTest& m, const unsigned char* t, size_t i) {
    return m.inText(t + i * TextBytes);
}

// The hits of a chunk, after the worker's arena: reads the mappings, so it runs under the
// guard and holds nothing that needs its destructor. The rule of RecordTest::hit, block by
// block.
void scanChunk(const Chunk& chunk, const RecordTest& test, Worker& w) {
    const TermTest& m1 = test.first();
    const TermTest* m2 = test.second();
    const RubrikReader& f = chunk.files->files;
    const int rubrik = f.rubrik();
    const int64_t end = chunk.first + chunk.count;
    for (int64_t first = chunk.first; first < end; first += ScanBlockRecords) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(ScanBlockRecords, end - first));
        const int64_t count = static_cast<int64_t>(n);
        const unsigned char* a = bytes(f.records(record_part::A, first, count, w.a));
        const unsigned char* g = bytes(f.records(record_part::G, first, count, w.g));
        const unsigned char* s = bytes(f.records(record_part::S, first, count, w.s));
        bool open = false;  // a record the short fields did not decide
        for (size_t i = 0; i < n; ++i) {
            w.has1[i] = inShortFields(m1, a, g, s, i);
            w.has2[i] = m2 && w.has1[i] && inShortFields(*m2, a, g, s, i);
            open = open || !w.has1[i] || (m2 && !w.has2[i]);
        }
        if (open) {
            const unsigned char* t = bytes(f.records(record_part::T, first, count, w.t));
            // Straight from the mapping the text is not in the cache yet: it is fetched a few
            // records ahead, so that the test of a record never waits for the memory.
            const bool ahead = f.mapped(record_part::T);
            for (size_t i = 0; i < n; ++i) {
                if (ahead && i + PrefetchRecords < n) {
                    const unsigned char* next = t + (i + PrefetchRecords) * TextBytes;
                    for (size_t at = 0; at < TextBytes; at += CacheLine)
                        __builtin_prefetch(next + at);
                }
                if (w.has1[i]) {
                    if (m2 && !w.has2[i]) w.has2[i] = inText(*m2, t, i);
                } else if (inText(m1, t, i)) {
                    // The first term only in the text: the second one is sought from F1 again.
                    w.has1[i] = true;
                    w.has2[i] = m2 && (inShortFields(*m2, a, g, s, i) || inText(*m2, t, i));
                }
            }
        }
        for (size_t i = 0; i < n; ++i)
            if (w.has1[i] && (!m2 || w.has2[i]))
                w.arena[w.used++] = packHit(rubrik, first + static_cast<int64_t>(i) + 1);
    }
}

}  // namespace

bool presentForReading(Dos& dos, const std::string& path) {
    int number = dos.testReadable(path);
    if (number == 0) return true;
    if (number == dos_error::FileNotFound || number == dos_error::PathNotFound) return false;
    throw DosError(number, "cannot read " + path);
}

HitTable scanRubriken(Dos& dos, const ScanScope& scope, const SearchTerms& terms) {
    std::vector<RubrikFiles> rubriken;
    rubriken.reserve(scope.rubriken.size());
    for (int r : scope.rubriken) {
        RubrikReader files(scope.table, scope.dataDir, r);
        if (!files.complete(dos)) continue;
        files.openAll();
        auto known = scope.known.find(r);
        if (known != scope.known.end()) {
            rubriken.push_back({std::move(files), 0, &known->second});
            continue;
        }
        if (scope.mapFiles)
            for (int p = 0; p < record_part::Count; ++p) files.map(p);
        rubriken.push_back({std::move(files), scope.counts[r].records()});
    }

    int64_t total = 0;
    for (const RubrikFiles& f : rubriken) total += f.records;
    const size_t cores = workerCount(SIZE_MAX, MaxScanWorkers);
    // Chunks small enough that every core gets several, so that they end together.
    int64_t chunkRecords = total / static_cast<int64_t>(cores * 8);
    chunkRecords = (chunkRecords + ScanBlockRecords - 1) / ScanBlockRecords * ScanBlockRecords;
    chunkRecords = std::clamp<int64_t>(chunkRecords, ScanBlockRecords, MaxChunkRecords);
    std::vector<Chunk> chunks;
    for (RubrikFiles& f : rubriken) {
        f.firstChunk = chunks.size();
        for (int64_t first = 0; first < f.records; first += chunkRecords)
            chunks.push_back({&f, first, std::min<int64_t>(chunkRecords, f.records - first)});
        f.chunks = chunks.size() - f.firstChunk;
    }

    const RecordTest test(terms);

    // One Worker for each worker the pool may give, each with its arenas: its share of the
    // records, and a quarter more for an uneven share.
    std::vector<Worker> workers(MaxScanWorkers);
    const size_t share = static_cast<size_t>(total) / workerCount(chunks.size(), MaxScanWorkers);
    for (Worker& w : workers) w.arenaHits = share + share / 4 + static_cast<size_t>(chunkRecords);
    std::vector<Run> found(chunks.size());
    // A failing chunk stops the scan; the pool throws the failure of the first in file order,
    // so that a failing scan always reports the same error.
    parallelFor(chunks.size(), MaxScanWorkers, [&](size_t i, unsigned worker) {
        Worker& w = workers[worker];
        const Chunk& chunk = chunks[i];
        w.makeRoom(static_cast<size_t>(chunk.count));
        const size_t before = w.used;
        const RubrikReader& f = chunk.files->files;
        f.guarded([&] { scanChunk(chunk, test, w); });
        found[i] = {w.arena + before, w.used - before};
        for (int p = 0; p < record_part::Count; ++p) f.release(p, chunk.first, chunk.count);
    });

    auto hits = std::make_shared<ScannedHits>();
    for (Worker& w : workers)
        for (auto& arena : w.arenas) hits->arenas.push_back(std::move(arena));
    auto addRun = [&](const Run& run) {
        if (run.count == 0) return;
        hits->runs.push_back(run);
        hits->first.push_back(hits->total);
        hits->total += run.count;
    };
    // Rubrik by Rubrik in the scope's order: a known Rubrik's hits, or its chunks' in file order.
    for (const RubrikFiles& f : rubriken) {
        if (f.known) {
            if (f.known->empty()) continue;
            const int r = f.files.rubrik();
            hits->arenas.emplace_back(new uint64_t[f.known->size()]);
            uint64_t* packed = hits->arenas.back().get();
            for (size_t i = 0; i < f.known->size(); ++i) packed[i] = packHit(r, (*f.known)[i]);
            addRun({packed, f.known->size()});
            continue;
        }
        for (size_t c = f.firstChunk; c < f.firstChunk + f.chunks; ++c) addRun(found[c]);
    }
    for (RubrikFiles& f : rubriken) {
        const int r = f.files.rubrik();
        hits->captions[r] = scope.table.caption(r);
        for (int p : {record_part::A, record_part::G, record_part::T}) f.files.close(p);
        hits->sFiles[r].emplace(std::move(f.files));
    }
    return HitTable(std::move(hits));
}
