#include "search/CandidateCheck.h"

#include <array>

#include "platform/WorkerPool.h"

namespace {

// Candidates tested by one worker at a time: a Rubrik's few thousand shared by the workers.
constexpr size_t kPieceRecords = 512;
// How many candidates ahead the parts to be tested are fetched into the cache, so that the
// memory's latency overlaps the tests of the candidates before.
constexpr size_t kAhead = 8;
constexpr unsigned kEveryPart = (1u << record_part::Count) - 1;

}  // namespace

std::vector<int64_t> confirmCandidates(RubrikReader& files, const SearchTerms& terms,
                                       const std::vector<int64_t>& candidates,
                                       std::span<const uint8_t> places, unsigned maxThreads) {
    for (int p = 0; p < record_part::Count; ++p)
        if (!files.mapped(p)) files.map(p);
    const RecordTest test(terms);
    const size_t perCandidate = terms.andSearch ? 2 : 1;
    if (places.size() != candidates.size() * perCandidate) places = {};
    // The parts that can hold the first and the second term of candidate i.
    auto partsOf = [&](size_t i, size_t term) -> unsigned {
        return places.empty() ? kEveryPart : places[i * perCandidate + term];
    };
    auto needed = [&](size_t i) { return partsOf(i, 0) | (terms.andSearch ? partsOf(i, 1) : 0); };
    std::vector<unsigned char> holds(candidates.size(), 0);
    const size_t pieces = (candidates.size() + kPieceRecords - 1) / kPieceRecords;
    const unsigned workers = workerCount(pieces, maxThreads);
    std::vector<std::array<std::vector<char>, record_part::Count>> buffers(workers);
    parallelFor(pieces, maxThreads, [&](size_t piece, unsigned worker) {
        const size_t from = piece * kPieceRecords;
        const size_t to = std::min(candidates.size(), from + kPieceRecords);
        auto& buffer = buffers[worker];
        auto prefetch = [&](size_t i) {
            const unsigned parts = needed(i);
            for (int p = 0; p < record_part::Count; ++p)
                if (parts & (1u << p)) files.prefetch(p, candidates[i] - 1, 1);
        };
        for (size_t i = from; i < std::min(to, from + kAhead); ++i) prefetch(i);
        files.guarded([&] {
            for (size_t i = from; i < to; ++i) {
                if (i + kAhead < to) prefetch(i + kAhead);
                const int64_t at = candidates[i] - 1;
                const unsigned parts = needed(i);
                const unsigned char* part[record_part::Count] = {};
                for (int p = 0; p < record_part::Count; ++p)
                    if (parts & (1u << p))
                        part[p] = reinterpret_cast<const unsigned char*>(
                            files.records(p, at, 1, buffer[p]));
                holds[i] = test.hitIn(partsOf(i, 0), terms.andSearch ? partsOf(i, 1) : 0, part[0],
                                      part[1], part[2], part[3]);
            }
        });
    });
    std::vector<int64_t> confirmed;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (holds[i]) confirmed.push_back(candidates[i]);
    return confirmed;
}
