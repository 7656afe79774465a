// The word search by the search index, as the program runs it: the planner's hits and memo file
// are the scan's for random inputs over generated Rubriken; the program builds its index, keeps
// it in step through its own writes and judex-import's, gives the scan's answers when another
// program changed the files, and builds a damaged, cut or missing index anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Cp437.h"
#include "search/MemoFile.h"
#include "search/SearchPlanner.h"
#include "store/SearchIndexUpkeep.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/GeneratedRubriken.h"
#include "tests/support/IndexAgreement.h"
#include "tests/support/SearchTestSupport.h"
#include "tools/judex-import/DirectoryImport.h"

namespace fs = std::filesystem;
using namespace searchgen;

namespace {

const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

void expectAgrees(const IndexAgreement& a) {
    EXPECT_EQ(a.differing, 0) << a.first;
}

// The search from the main menu for `input`, the list left with Esc.
std::string searchAndLeave(const std::string& input) {
    return "key s\ntype " + input + "\nkey Enter\nkey Esc\n";
}

}  // namespace

// Random inputs (umlauts, ß, §, short terms, "+" pairs, terms with blanks, pieces of every field)
// over Rubriken of one chunk and of several: the planner gives the scan's hits and memo bytes,
// with the planner's share and with the index answering all it can, over all Rubriken and one.
TEST(SearchPlanner, RandomSearchesGiveTheScansHitsAndMemo) {
    Generated g;
    for (uint32_t chunk : {SearchIndex::ChunkRecords, 512u}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        for (int r : {1, 2, 3}) fs::remove(SearchIndex::fileName(g.path, r));
        SearchIndex index(g.dos, g.table, g.path, smallChunks(chunk));
        ASSERT_TRUE(index.update(kAll, 2));
        const std::vector<std::string> inputs = g.inputs(chunk, 100);
        for (double share : {PlannerShare, 1.0}) {
            IndexAgreement a = compareIndexWithScan(g.dir.path(), inputs, &index, share);
            expectAgrees(a);
            // The index answered most searches (the scan is left the terms of one symbol, and
            // at the planner's share the common ones).
            EXPECT_GT(a.answered, static_cast<int>(inputs.size()) * (share < 1 ? 1 : 2));
        }
    }
}

// The comparison above notices an index that folds otherwise than the search: one that leaves
// the umlauts as they are loses records the scan finds.
TEST(SearchPlanner, AWrongFoldGivesOtherHits) {
    Generated g;
    static const IndexSymbols wrong = symbolsFolding([](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    });
    SearchIndex::Options o = smallChunks(512);
    o.symbols = &wrong;
    SearchIndex index(g.dos, g.table, g.path, o);
    ASSERT_TRUE(index.update(kAll, 2));
    EXPECT_GT(compareIndexWithScan(g.dir.path(), g.inputs(3, 150), &index).differing, 0);
}

// Another program appends records or overwrites one in place at the same size while the program
// runs: the next search finds the Rubrik stale, asks for an update and gives the scan's answers
// meanwhile; once the update has run the index answers again, the same.
TEST(SearchIndexUpkeep, FilesChangedBehindTheProgramsBackGiveTheScansAnswers) {
    struct Case {
        const char* what;
        std::function<void(Generated&)> change;
    };
    const Case cases[] = {
        {"records appended", [](Generated& g) { g.appendBehindTheBack(30, 7, "QWERTZUI"); }},
        {"a record overwritten in place",
         [](Generated& g) { g.overwriteBehindTheBack("QWERTZUI"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generated g;
        SearchIndexUpkeep upkeep;
        upkeep.open(g.dos, g.path);
        upkeep.setHeldBack(true);
        upkeep.startUpdating();
        EXPECT_EQ(upkeep.forSearch(kAll), nullptr) << "used before it was read";
        upkeep.settle();
        ASSERT_NE(upkeep.forSearch(kAll), nullptr);
        EXPECT_FALSE(upkeep.busy()) << "an update asked for with every Rubrik up to date";

        c.change(g);
        auto counts = g.counts();
        const SearchTerms planted = prepareTerms("qwertzui");
        auto hitsOf = [&](const SearchIndex* index, PlanCounts* plan) {
            HitTable hits =
                searchRubriken(g.dos, {g.table, g.path, counts, kAll}, planted, index, {}, plan);
            hits.searchTerm = planted.searchTerm;
            return memoText(hits);
        };
        const std::string scanned = hitsOf(nullptr, nullptr);
        ASSERT_EQ(parseMemo(scanned).size(), 1u);
        PlanCounts plan;
        EXPECT_EQ(hitsOf(upkeep.forSearch(kAll), &plan), scanned);
        EXPECT_TRUE(upkeep.busy()) << "no update asked for";
        EXPECT_EQ(plan.answered, 2) << "Rubrik 1 is not scanned";
        upkeep.settle();
        EXPECT_EQ(hitsOf(upkeep.forSearch(kAll), &plan), scanned);
        EXPECT_EQ(plan.answered, 3);
        EXPECT_FALSE(upkeep.busy());
        expectAgrees(compareIndexWithScan(g.dir.path(), g.inputs(9, 30)));
    }
}

// The program builds its index at `settle` and searches by it: the memo files are those of the
// scan, and an index file stands beside each Rubrik's files. A run without `settle` reads and
// writes no index.
TEST(IndexedSearch, TheProgramSearchesByItsIndex) {
    Generated g(11, 400, 200);
    Generated scanOnly(g);
    const std::vector<std::string> inputs = {"kündigung",   "ix zr 12",    "§ 574", "a+b",
                                             "straße+miet", "Erbbaurecht", "55/9"};
    std::string plain = std::string(kToMainMenu);
    for (const std::string& in : inputs) plain += searchAndLeave(in);
    PlayResult indexed = play(g.dir, "settle\n" + plain);
    EXPECT_EQ(indexed.exitCode, 0);
    for (int r : {1, 2, 3}) EXPECT_TRUE(fs::exists(SearchIndex::fileName(g.path, r))) << r;
    PlayResult scanned = play(scanOnly.dir, plain);
    EXPECT_EQ(scanned.exitCode, 0);
    for (int r : {1, 2, 3}) EXPECT_FALSE(fs::exists(SearchIndex::fileName(scanOnly.path, r))) << r;
    // The last search's memo file, and the lists of all of them in the trace.
    EXPECT_EQ(indexed.file("O.tmp"), scanned.file("O.tmp"));
    auto lists = [](const std::string& trace) {
        std::string out;
        std::istringstream in(trace);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("text ", 0) == 0 || l.rfind("print ", 0) == 0) out += l + "\n";
        return out;
    };
    EXPECT_EQ(lists(indexed.trace), lists(scanned.trace));
    expectAgrees(compareIndexWithScan(g.dir.path(), g.inputs(2, 40)));

    // That the program asked its index: a record overwritten with its stamps put back (as
    // within one tick of the file system's clock) is not found through the index, while the
    // scan finds it.
    const fs::path s = g.dir.path() / "JXKAAS.jxd";
    const auto when = fs::last_write_time(s);
    {
        std::fstream io(s, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(60 * 99);
        io.write("UNSICHTBAR", 10);
    }
    fs::last_write_time(s, when);
    const std::string find = std::string(kToMainMenu) + searchAndLeave("unsichtbar");
    EXPECT_NE(play(g.dir, "settle\n" + find).trace.find("nicht vorhanden"), std::string::npos);
    EXPECT_EQ(play(g.dir, find).trace.find("nicht vorhanden"), std::string::npos);
}

// The program's writes note the index under the journal: a new record, a change in place and an
// import into the data directory (each a run of its own, which builds or updates the index first)
// leave it in step, no Rubrik known stale, and it finds what they wrote.
TEST(IndexedSearch, TheProgramsWritesKeepItInStep) {
    DataDir d;
    viewertest::addNumbered(d, 1, 3);
    viewertest::addNumbered(d, 2, 2);
    writeTitlesAzCheckOff(d);
    std::string ascii;
    for (int n = 1; n <= 70; ++n)
        ascii += " 2\r\nIMP " + std::to_string(n) + "\r\nG\r\nEingeführt\r\nZeile\r\nEOF\r\n";
    d.write("in.txt", cp(ascii));
    struct Write {
        const char* what;
        std::string script;
        std::vector<std::string> planted;
        SearchIndex::State rubrik1, rubrik2;
    };
    const Write writes[] = {
        {"new record",
         toNewData() + "type AZ 9/99\nkey Tab\ntype LG Köln\nkey Tab\ntype Zauberwort\n" +
             "key Alt+U\nkey Enter\n",
         {"zauberwort", "az 9/99"},
         SearchIndex::State::Current,
         SearchIndex::State::Current},
        {"change",
         viewertest::toViewer() + "key d\ntype Neuwort\nkey Alt+U\nkey Esc\n",
         {"neuwort"},
         SearchIndex::State::Current,
         SearchIndex::State::Current},
        // 70 records in one block are more than a note indexes at once: the update after the
        // import (held back here) has them to do.
        {"import",
         importAscii((d.path() / "in.txt").string()) + "key Enter\n",
         {"eingeführt", "imp 70"},
         SearchIndex::State::Current,
         SearchIndex::State::Behind},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        PlayResult r = play(d, "settle\n" + w.script);
        EXPECT_EQ(r.exitCode, 0);
        std::vector<std::string> inputs = inputsFor(d.path(), 3, 30);
        for (const std::string& planted : w.planted) inputs.push_back(cp(planted));
        IndexAgreement a = compareIndexWithScan(d.path(), inputs);
        expectAgrees(a);
        EXPECT_EQ(a.states[1], w.rubrik1);
        EXPECT_EQ(a.states[2], w.rubrik2);
        for (const std::string& planted : w.planted) {
            PlayResult found =
                play(d, "settle\n" + std::string(kToMainMenu) + searchAndLeave(planted));
            EXPECT_EQ(found.trace.find("nicht vorhanden"), std::string::npos) << planted;
        }
    }
    EXPECT_EQ(recordsIn(d.path(), 1), 4);
    EXPECT_EQ(recordsIn(d.path(), 2), 72);
    EXPECT_EQ(compareIndexWithScan(d.path(), {}).states[2], SearchIndex::State::Current);
}

// judex-import notes every block: a few records are indexed at once, many leave the index behind
// (not stale), and the program's next start indexes them.
TEST(IndexedSearch, JudexImportKeepsItInStep) {
    for (int records : {3, 300}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        DataDir d;
        viewertest::addNumbered(d, 1, 5);
        play(d, "settle\n" + std::string(kToMainMenu));
        std::string csv = "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n";
        for (int n = 1; n <= records; ++n)
            csv += "1,,\"CSV " + std::to_string(n) + "\",\"LG\",\"Importiert\",\"Zeile\"\r\n";
        ImportRequest request;
        request.input = csv;
        request.inputName = "in.csv";
        request.dir = d.path().string();
        std::FILE* quiet = std::tmpfile();
        ASSERT_EQ(importRecords(request, quiet), import_status::Done);
        std::fclose(quiet);
        std::vector<std::string> inputs = inputsFor(d.path(), 4, 20);
        inputs.push_back("importiert");
        inputs.push_back("csv " + std::to_string(records));
        IndexAgreement a = compareIndexWithScan(d.path(), inputs);
        expectAgrees(a);
        EXPECT_EQ(a.states[1], records <= SearchIndex::AppendNowLimit ? SearchIndex::State::Current
                                                                      : SearchIndex::State::Behind);
        play(d, "settle\n" + std::string(kToMainMenu));
        a = compareIndexWithScan(d.path(), inputs);
        expectAgrees(a);
        EXPECT_EQ(a.states[1], SearchIndex::State::Current);
    }
}

// A missing (a directory of an older JUDEX, or one deleted), damaged or cut index file is built
// anew at the next start, and the searches give the scan's answers; a link in its place is
// replaced by a file of its own.
TEST(IndexedSearch, AMissingDamagedOrCutIndexIsBuiltAnew) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& f) { fs::remove(f); }},
        {"a byte changed",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             const auto at = static_cast<std::streamoff>(fs::file_size(f) / 2);
             io.seekg(at);
             const char c = static_cast<char>(io.get() ^ 0x5A);
             io.seekp(at);
             io.put(c);
         }},
        {"cut in the middle", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"cut to a few bytes", [](const fs::path& f) { fs::resize_file(f, 10); }},
        {"a link to another Rubrik's",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink(f.parent_path() / "jxidx02.dat", f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generated g(5, 700, 100);
        Generated scanOnly(g);
        play(g.dir, "settle\n" + std::string(kToMainMenu));
        const fs::path file = SearchIndex::fileName(g.path, 1);
        ASSERT_TRUE(fs::exists(file));
        c.damage(file);
        const std::string search = std::string(kToMainMenu) + searchAndLeave("kündigung");
        PlayResult indexed = play(g.dir, "settle\n" + search);
        PlayResult scanned = play(scanOnly.dir, search);
        EXPECT_EQ(indexed.file("O.tmp"), scanned.file("O.tmp"));
        EXPECT_FALSE(fs::is_symlink(file));
        IndexAgreement a = compareIndexWithScan(g.dir.path(), g.inputs(6, 30));
        expectAgrees(a);
        for (int r : {1, 2, 3}) EXPECT_EQ(a.states[r], SearchIndex::State::Current) << r;
    }
}

// As in the window (no harness holding the work back): the index is built on a thread of its own
// while the program runs, and `settle` waits for it in real time.
TEST(IndexedSearch, SettleWaitsForTheIndexBuiltInTheBackground) {
    Generated g(13, 3000, 500);
    PlayOptions o;
    o.settleBackground = false;
    PlayResult r = play(g.dir, std::string(kToMainMenu) + "settle\n" + searchAndLeave("bgb"), o);
    EXPECT_EQ(r.exitCode, 0);
    IndexAgreement a = compareIndexWithScan(g.dir.path(), g.inputs(8, 30));
    expectAgrees(a);
    for (int r : {1, 2, 3}) EXPECT_EQ(a.states[r], SearchIndex::State::Current) << r;
}
