/*
 * Runs each input through the index-backed search and through the plain scan, over several scopes,
 * and counts the searches whose memo text differs. The state of each Rubrik is taken once, before
 * the first search, and inStep later judges these stored states against the A files on disk.
 * inputsFor cuts its inputs from the directory's own records, so that the searches have something
 * to find.
 */
#include "tests/support/IndexAgreement.h"

#include <optional>
#include <random>

#include "platform/Dos.h"
#include "search/MemoFile.h"
#include "search/SearchPlanner.h"
#include "store/MappedRubriken.h"
#include "store/RubrikReader.h"
#include "tests/support/GeneratedRubriken.h"

namespace fs = std::filesystem;

bool IndexAgreement::inStep(const fs::path& dir) const {
    const RubrikTable table;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        const fs::path a = table.fileName(dir.string() + "/", r, 'A');
        // A Rubrik without records is passed over whatever its state. The existence test comes
        // first because file_size throws for an absent file.
        if (!fs::exists(a) || fs::file_size(a) == 0) continue;
        if (states[r] == SearchIndex::State::Stale) return false;
    }
    return true;
}

IndexAgreement compareIndexWithScan(const fs::path& dir, const std::vector<std::string>& inputs,
                                    SearchIndex* given, double maxShare) {
    IndexAgreement out;
    Dos dos;
    const RubrikTable table;
    const std::string path = dir.string() + "/";
    const auto counts = searchgen::recordCounts(path);
    // Declared outside the condition so that an index made here lives as long as the reference to
    // it below.
    std::optional<SearchIndex> own;
    if (!given) own.emplace(dos, table, path);
    SearchIndex& index = given ? *given : *own;
    // The first scope collects every Rubrik number, those without records too; each Rubrik with
    // records adds a scope of its own. With records in 1 and 3 only, the scopes are {1..10}, {1}
    // and {3}.
    std::vector<std::vector<int>> scopes = {{}};
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        out.states[r] = index.check(r);
        scopes[0].push_back(r);
        if (counts[r].any()) scopes.push_back({r});
    }
    PlanOptions options;
    options.maxShare = maxShare;
    // Every other input reads the candidates through files kept mapped from search to search,
    // as the program does; the others through files mapped for the one search.
    MappedRubriken mapped(dos, table, path);
    bool keep = false;
    for (const std::string& input : inputs) {
        options.mapped = keep ? &mapped : nullptr;
        keep = !keep;
        const SearchTerms terms = prepareTerms(input);
        for (const auto& scope : scopes) {
            const ScanScope s{table, path, counts, scope};
            PlanCounts plan;
            HitTable planned = searchRubriken(dos, s, terms, &index, options, &plan);
            HitTable scanned = scanRubriken(dos, s, terms);
            // Both tables get the same search term, so the term cannot make the memo texts differ.
            planned.searchTerm = scanned.searchTerm = terms.searchTerm;
            // Summed over all searches, so one Rubrik counts again for each input and scope in
            // which the index answered it.
            out.answered += plan.answered;
            if (memoText(planned) == memoText(scanned)) continue;
            ++out.differing;
            if (out.first.empty())
                out.first = "\"" + input + "\" over " + std::to_string(scope.size()) +
                            " Rubriken from " + std::to_string(scope[0]);
        }
    }
    return out;
}

std::vector<std::string> inputsFor(const fs::path& dir, uint32_t seed, int count) {
    const RubrikTable table;
    const std::string path = dir.string() + "/";
    std::vector<DataDir::Record> records;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RubrikReader files(table, path, r);
        for (int p = 0; p < record_part::Count; ++p) files.openIfExists(p);
        // The A file alone sets how many records are read; the other three parts are asked for the
        // same numbers, counted from 1.
        const int64_t n = files.wholeRecords(record_part::A);
        for (int64_t i = 1; i <= n; ++i)
            records.push_back({files.record(record_part::A, i), files.record(record_part::G, i),
                               files.record(record_part::S, i), files.record(record_part::T, i)});
    }
    std::vector<std::string> out = {"Erbbaurecht", "a", "ZZZ", "a+b"};
    // Without records the piece below would take a remainder by zero.
    if (records.empty()) return out;
    std::mt19937 rng(seed);
    // Draws a record anew at each call, so the two terms of a pair may come from different
    // records.
    auto piece = [&] { return searchgen::typedPiece(rng, records[rng() % records.size()]); };
    for (int i = 0; i < count; ++i)
        out.push_back(rng() % 5 == 0 ? piece() + "+" + piece() : piece());
    return out;
}
