// The search index against the scan: for random inputs over generated Rubriken its candidates hold
// every record the scan finds, with every part of theirs that holds a term, and the candidates
// confirmed by the scan's own test in those parts are exactly the scan's hits; an index that is
// damaged, cut, foreign or behind the record files is never believed; the writer's notes keep it in
// step, and a write stopped hard at any file operation leaves it in step or known stale.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/Cp437.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "search/CandidateCheck.h"
#include "search/RecordScan.h"
#include "store/Journal.h"
#include "store/RecordAppender.h"
#include "store/RecordStore.h"
#include "store/SearchIndex.h"
#include "tests/support/GeneratedRubriken.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;
using namespace searchgen;

namespace {

// What the index said to the inputs, against the scan.
struct Comparison {
    int asked = 0;      // Rubriken asked, over all inputs and scopes
    int answered = 0;   // of them answered with candidates (not "scan")
    int missed = 0;     // answers that lack a record the scan finds
    int wrong = 0;      // answers whose confirmed candidates are not the scan's hits
    int misplaced = 0;  // answers that leave out a part of a candidate that holds a term
    std::string first;
};

// Whether the places of the answer name every part of a candidate that holds one of the terms
// (the test of the term on that part alone).
bool placesHold(const RubrikReader& files, const SearchTerms& terms, const SearchIndex::Answer& a) {
    const TermTest tests[] = {{terms.term1, terms.phrase1}, {terms.term2, terms.phrase2}};
    const size_t perCandidate = terms.andSearch ? 2 : 1;
    if (a.places.size() != a.records.size() * perCandidate) return false;
    std::vector<char> buffer;
    for (size_t i = 0; i < a.records.size(); ++i)
        for (int p = 0; p < record_part::Count; ++p) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(
                files.records(p, a.records[i] - 1, 1, buffer));
            const unsigned char* part[record_part::Count] = {};
            part[p] = bytes;
            for (size_t t = 0; t < perCandidate; ++t)
                if (tests[t].inParts(1u << p, part[0], part[1], part[2], part[3]) &&
                    !(a.places[i * perCandidate + t] & (1u << p)))
                    return false;
        }
    return true;
}

// The terms of the index for the input: as the search prepares them, blanks kept.
std::vector<std::string> indexTerms(const std::string& input, const SearchTerms& terms) {
    std::string shown = upper(input);
    if (!terms.andSearch) return {shown};
    size_t plus = shown.find('+');
    return {shown.substr(0, plus), shown.substr(plus + 1)};
}

// The scopes of the search: all Rubriken, and one.
const std::vector<std::vector<int>> kScopes = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2}};

Comparison compareWithScan(const SearchIndex& index, const Generated& g,
                           const std::vector<std::string>& inputs,
                           const std::vector<std::vector<int>>& scopes = kScopes) {
    Comparison c;
    Dos dos;
    const auto counts = g.counts();
    for (const std::string& input : inputs) {
        const SearchTerms terms = prepareTerms(input);
        const std::vector<std::string> own = indexTerms(input, terms);
        const std::vector<std::string_view> asked(own.begin(), own.end());
        for (const auto& scope : scopes) {
            HitTable hits = scanRubriken(dos, {g.table, g.path, counts, scope}, terms);
            for (int r : scope) {
                RubrikReader files(g.table, g.path, r);
                if (!files.complete(dos)) continue;
                files.openAll();
                std::vector<int64_t> scanned;
                for (size_t i = 0; i < hits.size(); ++i)
                    if (hits.hit(i).rubrik == r) scanned.push_back(hits.hit(i).recNo);
                ++c.asked;
                const int64_t records = counts[r].records();
                SearchIndex::Answer a =
                    index.candidates(files, records, asked, index_field::All, 1.0, 2);
                if (a.scan) continue;
                ++c.answered;
                const bool holds = std::includes(a.records.begin(), a.records.end(),
                                                 scanned.begin(), scanned.end());
                const bool same =
                    confirmCandidates(files, terms, a.records, a.places, 1) == scanned;
                const bool placed = placesHold(files, terms, a);
                c.missed += !holds;
                c.wrong += !same;
                c.misplaced += !placed;
                if ((!holds || !same || !placed) && c.first.empty())
                    c.first =
                        "input \"" + cp437::toUtf8(input) + "\" in Rubrik " + std::to_string(r);
            }
        }
    }
    return c;
}

const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Reads every Rubrik's index file, as the program does at its start.
void checkAll(SearchIndex& index) {
    for (int r : kAll) index.check(r);
}

void expectAgrees(const SearchIndex& index, const Generated& g, uint32_t seed, int inputs = 100,
                  const std::vector<std::vector<int>>& scopes = kScopes, bool upToDate = true) {
    Comparison c = compareWithScan(index, g, g.inputs(seed, inputs), scopes);
    EXPECT_EQ(c.missed, 0) << c.first;
    EXPECT_EQ(c.wrong, 0) << c.first;
    EXPECT_EQ(c.misplaced, 0) << c.first;
    // Most answers of an index up to date come from it (the scan is left the terms of one
    // symbol and the phrases of such words).
    if (upToDate) {
        EXPECT_GT(c.answered, c.asked / 2) << c.answered << " of " << c.asked;
    }
}

// After a failure: the index agrees with the files where it answers at all.
void expectAgreesWhereItAnswers(const SearchIndex& index, const Generated& g, uint32_t seed) {
    expectAgrees(index, g, seed, 4, {kAll}, false);
}

// Rubrik 1's files open for reading, for their stamps and for candidates.
RubrikReader openRubrik(const Generated& g, int r) {
    RubrikReader files(g.table, g.path, r);
    files.openAll();
    return files;
}

std::vector<int64_t> candidatesOf(const SearchIndex& index, const Generated& g, int r,
                                  const std::string& term, bool* scan = nullptr) {
    RubrikReader files = openRubrik(g, r);
    const std::string_view terms[] = {term};
    SearchIndex::Answer a =
        index.candidates(files, files.wholeRecords(record_part::A), terms, index_field::All, 1.0);
    if (scan) *scan = a.scan;
    return a.records;
}

}  // namespace

// Random inputs over one and over several chunks a Rubrik: candidates hold every hit of the scan,
// and confirmed they are the scan's hits.
TEST(SearchIndex, CandidatesHoldEveryHitOfTheScan) {
    Generated g;
    for (uint32_t chunk : {SearchIndex::ChunkRecords, 512u, 64u}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        fs::remove(SearchIndex::fileName(g.path, 1));
        fs::remove(SearchIndex::fileName(g.path, 2));
        fs::remove(SearchIndex::fileName(g.path, 3));
        SearchIndex::Options o;
        o.chunkRecords = chunk;
        SearchIndex index(g.dos, g.table, g.path, o);
        EXPECT_EQ(index.check(1), SearchIndex::State::Absent);
        ASSERT_TRUE(index.update(kAll, 2));
        for (int r : {1, 2, 3}) EXPECT_EQ(index.check(r), SearchIndex::State::Current);
        expectAgrees(index, g, 11);
        // Chunks asked side by side give the answer of chunks asked one after the other, and
        // past the share the scan.
        RubrikReader files = openRubrik(g, 1);
        const std::string_view der[] = {"DER"};
        const int64_t records = files.wholeRecords(record_part::A);
        const auto one = index.candidates(files, records, der, index_field::All, 1.0, 1);
        const auto four = index.candidates(files, records, der, index_field::All, 1.0, 4);
        EXPECT_EQ(one.records, four.records);
        EXPECT_EQ(one.places, four.places);
        EXPECT_TRUE(index.candidates(files, records, der, index_field::All, 0.05, 4).scan);
    }
}

// The test above notices an index that folds otherwise than the search: one that leaves the
// umlauts as they are misses records the scan finds.
TEST(SearchIndex, AWrongFoldIsNoticed) {
    Generated g;
    static const IndexSymbols wrong = symbolsFolding([](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    });
    SearchIndex::Options o = smallChunks();
    o.symbols = &wrong;
    SearchIndex index(g.dos, g.table, g.path, o);
    ASSERT_TRUE(index.update(kAll, 2));
    Comparison c = compareWithScan(index, g, g.inputs(11, 150));
    EXPECT_GT(c.missed, 0);
    // And the right index does not accept a file made with the wrong one.
    SearchIndex right(g.dos, g.table, g.path, smallChunks());
    EXPECT_EQ(right.check(1), SearchIndex::State::Absent);
}

TEST(SearchIndex, FieldsAndShortTermsAndShares) {
    Generated g;
    SearchIndex index(g.dos, g.table, g.path, smallChunks());
    ASSERT_TRUE(index.update(kAll, 2));
    RubrikReader files = openRubrik(g, 2);
    const int64_t records = files.wholeRecords(record_part::A);
    auto ask = [&](std::vector<std::string> terms, unsigned fields, double share) {
        std::vector<std::string_view> v(terms.begin(), terms.end());
        return index.candidates(files, records, v, fields, share);
    };
    // The Aktenzeichen of record 17 ("7 o 17 / nn") is found compacted, and only in its own field
    // class.
    std::string az17;
    for (char c : g.records[2][16].az)
        if (c != ' ') az17 += static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    auto az = ask({az17}, index_field::All, 1.0);
    ASSERT_FALSE(az.scan);
    const auto at17 = std::find(az.records.begin(), az.records.end(), 17);
    ASSERT_NE(at17, az.records.end());
    ASSERT_EQ(az.places.size(), az.records.size());
    // The candidate's Aktenzeichen alone can hold it: a confirmation reads that part only.
    EXPECT_EQ(az.places[static_cast<size_t>(at17 - az.records.begin())], index_field::Aktenzeichen);
    EXPECT_TRUE(ask({az17}, index_field::Text | index_field::Gericht, 1.0).records.empty());
    // A term of one symbol, or empty, is the scan's; so is a common one beyond the share.
    EXPECT_TRUE(ask({""}, index_field::All, 1.0).scan);
    EXPECT_TRUE(ask({cp("§")}, index_field::All, 1.0).scan);
    // A term of two symbols: the records with it as a word of its own or inside a longer one.
    auto zr = ask({"ZR"}, index_field::Aktenzeichen, 1.0);
    ASSERT_FALSE(zr.scan);
    for (int64_t n : zr.records) {
        std::string az = g.records[2][static_cast<size_t>(n - 1)].az;
        EXPECT_NE(upper(az).find("ZR"), std::string::npos) << az;
    }
    EXPECT_FALSE(zr.records.empty());
    EXPECT_TRUE(ask({"DER"}, index_field::All, 0.01).scan);
    EXPECT_FALSE(ask({"DER"}, index_field::All, 1.0).scan);
    // Both terms of "a+b": the candidates of the rarer one and the other's.
    auto one = ask({cp("KÜNDIGUNG")}, index_field::All, 1.0);
    auto both = ask({cp("KÜNDIGUNG"), az17}, index_field::All, 1.0);
    ASSERT_FALSE(both.scan);
    EXPECT_EQ(both.places.size(), 2 * both.records.size());
    // A term of one symbol asks nothing: it may stand in every class asked for.
    auto anyA = ask({"A", cp("KÜNDIGUNG")}, index_field::Gericht | index_field::Text, 1.0);
    ASSERT_FALSE(anyA.scan);
    ASSERT_FALSE(anyA.records.empty());
    for (size_t i = 0; i < anyA.records.size(); ++i) {
        EXPECT_EQ(anyA.places[2 * i], index_field::Gericht | index_field::Text);
        EXPECT_NE(anyA.places[2 * i + 1], 0);
        EXPECT_EQ(anyA.places[2 * i + 1] & ~(index_field::Gericht | index_field::Text), 0);
    }
    EXPECT_LE(both.records.size(), az.records.size());
    EXPECT_TRUE(std::includes(one.records.begin(), one.records.end(), both.records.begin(),
                              both.records.end()));
}

// A damaged, cut or foreign index file is never believed: the scan serves until update() has
// made the index anew (or, for a file cut short, finished what it lacks).
TEST(SearchIndex, ADamagedOrForeignFileIsRebuilt) {
    struct Case {
        const char* what;
        std::function<void(const Generated&, const fs::path&)> damage;
        SearchIndex::State state;
    };
    const Case cases[] = {
        {"a byte of a chunk changed",
         [](const Generated&, const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             const auto at = static_cast<std::streamoff>(fs::file_size(f) / 2);
             io.seekg(at);
             const char c = static_cast<char>(io.get() ^ 0x5A);
             io.seekp(at);
             io.put(c);
         },
         SearchIndex::State::Absent},
        {"its first bytes changed",
         [](const Generated&, const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.put('Q');
         },
         SearchIndex::State::Absent},
        {"cut in the middle",
         [](const Generated&, const fs::path& f) { fs::resize_file(f, fs::file_size(f) * 3 / 5); },
         SearchIndex::State::Behind},
        {"cut to a few bytes", [](const Generated&, const fs::path& f) { fs::resize_file(f, 10); },
         SearchIndex::State::Absent},
        {"empty", [](const Generated&, const fs::path& f) { fs::resize_file(f, 0); },
         SearchIndex::State::Absent},
        {"another Rubrik's",
         [](const Generated& g, const fs::path& f) {
             fs::copy_file(SearchIndex::fileName(g.path, 2), f,
                           fs::copy_options::overwrite_existing);
         },
         SearchIndex::State::Absent},
        {"a link to another Rubrik's",
         [](const Generated& g, const fs::path& f) {
             fs::remove(f);
             fs::create_symlink(SearchIndex::fileName(g.path, 2), f);
         },
         SearchIndex::State::Absent},
        {"of another directory's records",
         [](const Generated&, const fs::path& f) {
             Generated other(99);
             SearchIndex index(other.dos, other.table, other.path, smallChunks());
             index.update(std::vector<int>{1}, 2);
             fs::copy_file(SearchIndex::fileName(other.path, 1), f,
                           fs::copy_options::overwrite_existing);
         },
         SearchIndex::State::Stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generated g;
        {
            SearchIndex index(g.dos, g.table, g.path, smallChunks());
            ASSERT_TRUE(index.update(kAll, 2));
        }
        const fs::path file = SearchIndex::fileName(g.path, 1);
        c.damage(g, file);
        SearchIndex index(g.dos, g.table, g.path, smallChunks());
        EXPECT_EQ(index.check(1), c.state);
        bool scan = false;
        std::vector<int64_t> found = candidatesOf(index, g, 1, cp("KÜNDIGUNG"), &scan);
        if (c.state != SearchIndex::State::Behind) {
            EXPECT_TRUE(scan);
        }
        ASSERT_TRUE(index.update(kAll, 2));
        EXPECT_EQ(index.check(1), SearchIndex::State::Current);
        EXPECT_FALSE(fs::is_symlink(file));
        expectAgrees(index, g, 21, 20);
    }
}

// Record files changed by another program (appended, a record overwritten at the same size, a
// file cut shorter): the index knows it is stale, and update() brings it up to the files.
TEST(SearchIndex, FilesChangedBehindItsBackMakeItStale) {
    struct Case {
        const char* what;
        std::function<void(Generated&)> change;
    };
    const Case cases[] = {
        {"records appended", [](Generated& g) { g.appendBehindTheBack(700, 3, "QWERTZUI"); }},
        {"a record overwritten in place",
         [](Generated& g) { g.overwriteBehindTheBack("QWERTZUI"); }},
        {"the files cut shorter",
         [](Generated& g) {
             for (char part : {'A', 'G', 'S', 'T'}) {
                 fs::path f = g.dir.path() / g.table.fileName("", 1, part);
                 fs::resize_file(f, fs::file_size(f) / 1300 * 900);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generated g;
        SearchIndex index(g.dos, g.table, g.path, smallChunks());
        ASSERT_TRUE(index.update(kAll, 2));
        c.change(g);
        EXPECT_EQ(index.check(1), SearchIndex::State::Stale);
        bool scan = false;
        candidatesOf(index, g, 1, "QWERTZUI", &scan);
        EXPECT_TRUE(scan);
        ASSERT_TRUE(index.update(kAll, 2));
        EXPECT_EQ(index.check(1), SearchIndex::State::Current);
        expectAgrees(index, g, 31, 30);
        Comparison planted = compareWithScan(index, g, {"qwertzui"});
        EXPECT_EQ(planted.missed + planted.wrong + planted.misplaced, 0);
    }
}

// The writer's notes keep the index in step: appended records (a few indexed at once, many left
// to update() and candidates meanwhile), a record changed in place, and a note whose files were
// changed by someone else before.
TEST(SearchIndex, NotesKeepItInStep) {
    Generated g;
    SearchIndex index(g.dos, g.table, g.path, smallChunks());
    ASSERT_TRUE(index.update(kAll, 2));
    std::mt19937 rng(3);
    auto appendRecords = [&](int64_t count, const std::string& planted) {
        RubrikReader before = openRubrik(g, 1);
        const RubrikStamps stamps = SearchIndex::stampsOf(before);
        const int64_t first = before.wholeRecords(record_part::A) + 1;
        RecordAppender out(g.table, g.path, 1, &g.dos);
        for (int64_t i = 0; i < count; ++i) {
            DataDir::Record r = randomRecord(rng, first + i);
            if (i == count / 2) r.stichwort = planted;
            out.append(r.az, r.gericht, r.stichwort, r.text);
            g.records[1].push_back(r);
        }
        out.commit();
        index.noteAppended(1, first, first + count - 1, stamps);
        return first + count / 2;
    };
    int64_t few = appendRecords(3, "NOTIERT");
    EXPECT_EQ(index.check(1), SearchIndex::State::Current);
    EXPECT_EQ(candidatesOf(index, g, 1, "NOTIERT"), std::vector<int64_t>{few});
    int64_t many = appendRecords(SearchIndex::AppendNowLimit + 500, "VIELE");
    EXPECT_EQ(index.check(1), SearchIndex::State::Behind);
    std::vector<int64_t> pending = candidatesOf(index, g, 1, "VIELE");
    EXPECT_NE(std::find(pending.begin(), pending.end(), many), pending.end());
    expectAgrees(index, g, 41, 30);
    ASSERT_TRUE(index.update(kAll, 2));
    EXPECT_EQ(candidatesOf(index, g, 1, "VIELE"), std::vector<int64_t>{many});

    // Record 1000 changed in place, as the viewer's change writes it.
    RecordStore store(g.dos);
    store.dataDir = g.path;
    store.openRubrik(1);
    RubrikStamps before = SearchIndex::stampsOf(openRubrik(g, 1));
    store.readDatensatz(1000);
    store.currentDatensatz.gericht = "GEAENDERT";
    store.overwriteDatensatz(1000);
    store.closeAll();
    index.noteReplaced(1, 1000, before);
    EXPECT_EQ(index.check(1), SearchIndex::State::Current);
    EXPECT_EQ(candidatesOf(index, g, 1, "GEAENDERT"), std::vector<int64_t>{1000});
    expectAgrees(index, g, 42, 30);
    {
        // Read back from its file, it answers the same.
        SearchIndex again(g.dos, g.table, g.path, smallChunks());
        checkAll(again);
        EXPECT_EQ(again.check(1), SearchIndex::State::Current);
        EXPECT_EQ(candidatesOf(again, g, 1, "GEAENDERT"), std::vector<int64_t>{1000});
        EXPECT_EQ(candidatesOf(again, g, 1, "NOTIERT"), std::vector<int64_t>{few});
        expectAgrees(again, g, 43, 30);
    }

    // Another program appends first; the program's own note then cannot vouch for the files.
    std::mt19937 other(9);
    g.add(1, randomRecords(other, 99999, 2));
    appendRecords(1, "DANACH");
    EXPECT_EQ(index.check(1), SearchIndex::State::Stale);
    ASSERT_TRUE(index.update(kAll, 2));
    expectAgrees(index, g, 44, 30);
}

// Write paths of the program with the index noted after them, each failed at every file
// operation in turn (a full disk, a read error): whatever failed, the index afterwards agrees
// with the files or is known stale, and update() brings it in step.
TEST(SearchIndex, AFailedWriteOrNoteLeavesItInStepOrStale) {
    const Generated original(17, 150, 150);
    for (const char* kind : {"EIO", "short"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(kind) + " at operation " + std::to_string(n));
            Generated g(original);
            SearchIndex index(g.dos, g.table, g.path, smallChunks(64));
            ASSERT_TRUE(index.update(kAll, 2));
            Faults::instance().resetFired();
            Faults::instance().add({FaultOp::Any, Faults::parseErrno(kind), n, false, ""});
            RecordStore store(g.dos);
            store.dataDir = g.path;
            try {
                RubrikStamps before = SearchIndex::stampsOf(openRubrik(g, 2));
                store.currentDatensatz.stichwort = "NEU";
                store.appendNewDatensatz(2);
                index.noteAppended(2, 151, 151, before);
            } catch (const DosError&) {
                index.noteFailed(2);
            }
            const bool fired = Faults::instance().fired() > 0;
            Faults::instance().clear();
            store.closeAll();
            SearchIndex::State s = index.check(2);
            if (s == SearchIndex::State::Current || s == SearchIndex::State::Behind) {
                expectAgreesWhereItAnswers(index, g, 51);
            } else {
                bool scan = false;
                candidatesOf(index, g, 2, "NEU", &scan);
                EXPECT_TRUE(scan);
            }
            ASSERT_TRUE(index.update(kAll, 2));
            expectAgreesWhereItAnswers(index, g, 52);
            if (!fired) {
                std::printf("%s at %d operations in turn\n", kind, n - 1);
                break;
            }
        }
    }
}

// The same paths and the building of the index stopped hard (as by kill -9) at every file
// operation: at the next start (the journal carried out) the index agrees with the files or is
// known stale, and update() goes on from what the stopped one left.
TEST(SearchIndex, AKillAnywhereLeavesItInStepOrStale) {
    struct Path {
        const char* what;
        bool buildFirst;
        FaultOp at;  // the operations it is stopped at
        std::function<void(Generated&, SearchIndex&)> run;
    };
    const Path paths[] = {
        {"new record", true, FaultOp::Any,
         [](Generated& g, SearchIndex& index) {
             RubrikStamps before = SearchIndex::stampsOf(openRubrik(g, 2));
             RecordStore store(g.dos);
             store.dataDir = g.path;
             store.currentDatensatz.stichwort = "NEU";
             store.appendNewDatensatz(2);
             index.noteAppended(2, 151, 151, before);
         }},
        {"change", true, FaultOp::Any,
         [](Generated& g, SearchIndex& index) {
             RecordStore store(g.dos);
             store.dataDir = g.path;
             store.openRubrik(2);
             RubrikStamps before = SearchIndex::stampsOf(openRubrik(g, 2));
             store.readDatensatz(123);
             store.currentDatensatz.gericht = "GEAENDERT";
             store.overwriteDatensatz(123);
             index.noteReplaced(2, 123, before);
         }},
        {"building", false, FaultOp::Write,
         [](Generated&, SearchIndex& index) { index.update(kAll, 1); }},
    };
    const Generated original(23, 150, 150);
    for (const Path& path : paths) {
        int kills = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(path.what) + ", stopped at operation " + std::to_string(n));
            Generated g(original);
            if (path.buildFirst) {
                SearchIndex index(g.dos, g.table, g.path, smallChunks(64));
                ASSERT_TRUE(index.update(kAll, 2));
            }
            std::fflush(nullptr);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (!std::freopen("/dev/null", "w", stderr)) std::_Exit(99);
                SearchIndex index(g.dos, g.table, g.path, smallChunks(64));
                for (int r : {1, 2, 3}) index.check(r);
                Faults::instance().add({path.at, fault_kind::Kill, n, false, ""});
                path.run(g, index);
                std::_Exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) {
                std::printf("%s: stopped at %d operations in turn\n", path.what, n - 1);
                break;
            }
            ASSERT_EQ(WEXITSTATUS(status), 137);
            ++kills;
            Journal::recover(g.dos, g.path);
            SearchIndex index(g.dos, g.table, g.path, smallChunks(64));
            checkAll(index);
            SearchIndex::State s = index.check(2);
            if (s == SearchIndex::State::Current || s == SearchIndex::State::Behind)
                expectAgreesWhereItAnswers(index, g, 61);
            ASSERT_TRUE(index.update(kAll, 2));
            EXPECT_EQ(index.check(2), SearchIndex::State::Current);
            expectAgreesWhereItAnswers(index, g, 62);
            // Nothing of a file the stop cut short stays beside the index.
            for (int r : {1, 2, 3})
                EXPECT_FALSE(fs::exists(SearchIndex::fileName(g.path, r) + ".new")) << r;
        }
        EXPECT_GT(kills, 0) << path.what;
    }
}
