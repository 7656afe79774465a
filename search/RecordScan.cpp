#include "search/RecordScan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "store/RubrikReader.h"

namespace {

constexpr size_t FieldBytes = Datensatz::FieldWidth;    // A, G and S records
constexpr size_t TextBytes = Datensatz::TextLength;     // T records: 15 lines
constexpr size_t TextLineBytes = Datensatz::LineWidth;  // one text line

struct RubrikFiles {
    RubrikReader files;
    int64_t records = 0;
};

struct Block {
    const RubrikFiles* files;
    int64_t first;  // index of its first record (0-based)
    int64_t count;
};

struct BlockHits {
    std::vector<uint32_t> offsets;  // record indexes within the block
    std::string stichworte;         // FieldBytes per hit
};

// One worker's buffers, reused block after block.
struct Buffers {
    std::vector<unsigned char> a, g, s, t;
    std::vector<unsigned char> has1, has2;
    Buffers()
        : a(ScanBlockRecords * FieldBytes + TermMatcher::Padding),
          g(a.size()),
          s(a.size()),
          t(ScanBlockRecords * TextBytes + TermMatcher::Padding),
          has1(ScanBlockRecords),
          has2(ScanBlockRecords) {}
};

void readPart(const RubrikReader& f, int part, int64_t first, int64_t count,
              std::vector<unsigned char>& into) {
    // One read for the whole part; what lies beyond the file's end reads as bytes 0.
    f.read(part, first, count, reinterpret_cast<char*>(into.data()));
}

// Whether the term occurs in one of the three short fields of record i of the block.
bool inShortFields(const TermMatcher& m, const Buffers& b, size_t i) {
    size_t at = i * FieldBytes;
    return m.inAktenzeichen(b.a.data() + at) ||
           m.inLines(b.g.data() + at, FieldBytes, FieldBytes) ||
           m.inLines(b.s.data() + at, FieldBytes, FieldBytes);
}

bool inText(const TermMatcher& m, const Buffers& b, size_t i) {
    return m.inLines(b.t.data() + i * TextBytes, TextBytes, TextLineBytes);
}

void scanBlock(const Block& block, const TermMatcher& m1, const TermMatcher* m2, Buffers& b,
               BlockHits& out) {
    const RubrikFiles& f = *block.files;
    const size_t n = static_cast<size_t>(block.count);
    readPart(f.files, record_part::A, block.first, block.count, b.a);
    readPart(f.files, record_part::G, block.first, block.count, b.g);
    readPart(f.files, record_part::S, block.first, block.count, b.s);
    bool open = false;  // a record the short fields did not decide
    for (size_t i = 0; i < n; ++i) {
        b.has1[i] = inShortFields(m1, b, i);
        b.has2[i] = m2 && b.has1[i] && inShortFields(*m2, b, i);
        open = open || !b.has1[i] || (m2 && !b.has2[i]);
    }
    if (open) {
        readPart(f.files, record_part::T, block.first, block.count, b.t);
        for (size_t i = 0; i < n; ++i) {
            if (b.has1[i]) {
                if (m2 && !b.has2[i]) b.has2[i] = inText(*m2, b, i);
            } else if (inText(m1, b, i)) {
                // The first term only in the text: the second one is sought from F1 again.
                b.has1[i] = true;
                b.has2[i] = m2 && (inShortFields(*m2, b, i) || inText(*m2, b, i));
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!b.has1[i] || (m2 && !b.has2[i])) continue;
        out.offsets.push_back(static_cast<uint32_t>(i));
        out.stichworte.append(reinterpret_cast<const char*>(b.s.data() + i * FieldBytes),
                              FieldBytes);
    }
}

// The first failure in file order, so that a failing scan always reports the same error.
struct FirstFailure {
    std::mutex mutex;
    size_t block = SIZE_MAX;
    std::exception_ptr error;
    std::atomic<bool> failed{false};
    void record(size_t at, std::exception_ptr e) {
        std::lock_guard lock(mutex);
        if (at < block) {
            block = at;
            error = std::move(e);
        }
        failed = true;
    }
};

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
        double count = scope.counts[r];
        int64_t records =
            std::isfinite(count) && count > 0 ? static_cast<int64_t>(std::floor(count)) : 0;
        rubriken.push_back({std::move(files), records});
    }

    std::vector<Block> blocks;
    for (const RubrikFiles& f : rubriken)
        for (int64_t first = 0; first < f.records; first += ScanBlockRecords)
            blocks.push_back({&f, first, std::min<int64_t>(ScanBlockRecords, f.records - first)});

    TermMatcher m1(terms.term1);
    TermMatcher m2(terms.term2);
    const TermMatcher* second = terms.andSearch ? &m2 : nullptr;

    std::vector<BlockHits> found(blocks.size());
    std::atomic<size_t> next{0};
    FirstFailure failure;
    auto work = [&] {
        try {
            Buffers buffers;
            for (;;) {
                size_t i = next++;
                if (i >= blocks.size() || failure.failed) return;
                try {
                    scanBlock(blocks[i], m1, second, buffers, found[i]);
                } catch (...) {
                    failure.record(i, std::current_exception());
                    return;
                }
            }
        } catch (...) {
            failure.record(0, std::current_exception());  // the buffers could not be had
        }
    };
    size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    threads = std::min(threads, blocks.size());
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(threads);
        for (size_t t = 0; t < threads; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones running share the blocks
            }
        }
        if (pool.empty()) work();
        for (std::thread& t : pool) t.join();
    }
    if (failure.error) std::rethrow_exception(failure.error);

    size_t total = 0;
    for (const BlockHits& h : found) total += h.offsets.size();
    HitTable table;
    table.reserve(total, total * FieldBytes);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const int r = block.files->files.rubrik();
        const std::string& name = scope.table.caption(r);
        const BlockHits& h = found[i];
        for (size_t k = 0; k < h.offsets.size(); ++k) {
            int64_t recNo = block.first + h.offsets[k] + 1;
            table.add(name, recNo,
                      std::string_view(h.stichworte).substr(k * FieldBytes, FieldBytes), r, recNo);
        }
        found[i] = BlockHits();  // frees the block's copy at once
    }
    return table;
}
