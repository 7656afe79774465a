#include "search/SearchPlanner.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosError.h"
#include "search/CandidateCheck.h"
#include "store/MappedRubriken.h"
#include "store/SearchIndex.h"

namespace {

// The terms as the index takes them: the input upper-cased with its blanks (so that the words of
// a term typed with blanks count one by one), split at the "+" of an AND.
std::vector<std::string> indexTerms(const SearchTerms& terms) {
    const std::string& shown = terms.searchTerm;
    if (!terms.andSearch) return {shown};
    const size_t plus = shown.find('+');
    return {shown.substr(0, plus), shown.substr(plus + 1)};
}

}  // namespace

HitTable searchRubriken(Dos& dos, const ScanScope& scope, const SearchTerms& terms,
                        const SearchIndex* index, const PlanOptions& options, PlanCounts* counts) {
    ScanScope plan = scope;
    if (index) {
        const std::vector<std::string> own = indexTerms(terms);
        const std::vector<std::string_view> asked(own.begin(), own.end());
        for (int r : scope.rubriken) {
            std::optional<RubrikReader> fresh;
            RubrikReader* files = nullptr;
            try {
                if (options.mapped) {
                    files = options.mapped->files(r);
                } else {
                    fresh.emplace(scope.table, scope.dataDir, r);
                    if (fresh->complete(dos)) {
                        fresh->openAll();
                        files = &*fresh;
                    }
                }
            } catch (const DosError&) {
                // Files that cannot be opened or mapped now are the scan's: it reports what it
                // meets there as it does without an index.
                files = nullptr;
            }
            // A Rubrik without its four files is left to the scan, which leaves it out.
            if (!files) continue;
            SearchIndex::Answer a =
                index->candidates(*files, scope.counts[r].records(), asked, index_field::All,
                                  options.maxShare, MaxScanWorkers);
            if (a.scan) continue;
            plan.known[r] = a.records.empty() ? std::vector<int64_t>()
                                              : confirmCandidates(*files, terms, a.records,
                                                                  a.places, MaxScanWorkers);
        }
    }
    if (counts) {
        counts->answered = static_cast<int>(plan.known.size());
        counts->scanned = static_cast<int>(plan.rubriken.size() - plan.known.size());
    }
    return scanRubriken(dos, plan, terms);
}
