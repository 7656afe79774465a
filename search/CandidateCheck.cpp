#include "search/CandidateCheck.h"

#include <array>

#include "platform/WorkerPool.h"

namespace {

// Candidates tested by one worker at a time.
constexpr size_t kPieceRecords = 4096;

}  // namespace

std::vector<int64_t> confirmCandidates(RubrikReader& files, const SearchTerms& terms,
                                       const std::vector<int64_t>& candidates,
                                       unsigned maxThreads) {
    for (int p = 0; p < record_part::Count; ++p)
        if (!files.mapped(p)) files.map(p);
    const RecordTest test(terms);
    std::vector<unsigned char> holds(candidates.size(), 0);
    const size_t pieces = (candidates.size() + kPieceRecords - 1) / kPieceRecords;
    const unsigned workers = workerCount(pieces, maxThreads);
    std::vector<std::array<std::vector<char>, record_part::Count>> buffers(workers);
    parallelFor(pieces, maxThreads, [&](size_t piece, unsigned worker) {
        const size_t from = piece * kPieceRecords;
        const size_t to = std::min(candidates.size(), from + kPieceRecords);
        auto& buffer = buffers[worker];
        files.guarded([&] {
            for (size_t i = from; i < to; ++i) {
                const int64_t at = candidates[i] - 1;
                const unsigned char* part[record_part::Count];
                for (int p = 0; p < record_part::Count; ++p)
                    part[p] =
                        reinterpret_cast<const unsigned char*>(files.records(p, at, 1, buffer[p]));
                holds[i] = test.hit(part[0], part[1], part[2], part[3]);
            }
        });
    });
    std::vector<int64_t> confirmed;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (holds[i]) confirmed.push_back(candidates[i]);
    return confirmed;
}
