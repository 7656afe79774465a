// The word search, the keyword list, judex-export and the first duplicate check over a million
// records (ten Rubriken of 100,000, about 1.35 GB) and, with --ten-million, over ten million
// (13.5 GB, about a minute to make), beside `LC_ALL=C grep -c -F -i TERM` and `cat` over the same
// 40 record files, warm, on all cores and on two (the process bound to the first two cores it may
// run on, as `taskset -c 0,1` does). Each JUDEX measure runs the whole program from "Suchen" (or
// "Liste", or the entry of new data) to the list, the message or the duplicate dialog: the run,
// less the same run that stops short of it. A search with hits counts until its memo file is
// complete. Peak memory is the maximum resident set of a judex-play child (file pages it maps
// included).
//
// usage: judex-search-bench [--data DIR] [--ten-million] [--remove] [--iterations N]
//                           [Google Benchmark options]
//   --data DIR      where the data directories go (DIR/1m, DIR/10m); made once and used again by
//                   later runs (default: a temporary directory, removed at the end)
//   --ten-million   also the 10M measures (needs 14 GB of disk and as much free page cache)
//   --remove        removes the data directories at the end
//   --index         only the search index beside the scan and FTS5 (and the index's build)
//   --no-fts5       without FTS5 (its build takes minutes for a million records)
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunJudex.h"
#include "bench/BenchData.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FilePrinter.h"
#include "platform/headless/HeadlessBackend.h"
#include "search/CandidateCheck.h"
#include "search/RecordScan.h"
#include "search/SearchPlanner.h"
#include "store/MappedRubriken.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

namespace {

// Terms the benchmark looks for. The planted word stands in four records out of five.
const std::string kNowhere = "Erbbaurecht";
// A term typed with a blank, also found nowhere: the scan looks for it without the blank and
// as the phrase.
const std::string kPhraseNowhere = "Erbbau recht";
const std::string kPlanted = "Berufung";
// An Aktenzeichen stored nowhere (the generated ones read "AZ n/yy").
const std::string kNewAktenzeichen = "7 bvr 99999/99";
// A word of the vocabulary of rank about 500 (chosen in main): in one or two records of a hundred.
std::string gRareWord;
// The next such word: the first search of a run that times the second.
std::string gOtherRareWord;

struct DataSet {
    std::string name;  // "1M", "10M"
    fs::path dir;
    int64_t perRubrik = 0;
    int64_t records = 0, planted = 0;
};

struct CoreSet {
    std::string name;  // "all", "2"
    cpu_set_t cpus;
};

std::vector<DataSet> gSets;
std::vector<CoreSet> gCores;
cpu_set_t gAllCpus;
int gIterations = 5;
const DataSet* gData = nullptr;  // the set the running measure works on
// Every iteration's seconds per measure, by "SET/CORES/measure".
std::map<std::string, std::vector<double>> gSeconds;
std::map<std::string, long> gPeakKB;  // by "SET/what"
std::map<std::string, std::string> gNotes;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The harness's backend that also notes when the hit list of all Rubriken has been drawn: the
// Stichwort of its first hit below it is the last thing the list draws before it waits. It also
// notes when each search answered (the list drawn, or the message that nothing was found), from
// the last key before it was delivered (the Enter that started the search); a key after an
// answer waits for the next.
class MarkingBackend : public HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    void trace(const std::string& line) override {
        const bool list = line.rfind("print 22 10 15 ", 0) == 0;
        if (!marked && list) {
            marked = true;
            at = WallClock::now();
        }
        if (!answered && (list || line.find("nicht vorhanden") != std::string::npos)) {
            answered = true;
            answers.push_back(std::chrono::duration<double>(WallClock::now() - keyAt).count());
        }
        HeadlessBackend::trace(line);
    }
    std::optional<Key> pollKey() override {
        std::optional<Key> key = HeadlessBackend::pollKey();
        if (key) {
            answered = false;
            keyAt = WallClock::now();
        }
        return key;
    }
    bool marked = false, answered = false;
    WallClock::time_point at, keyAt;
    std::vector<double> answers;  // seconds, in turn
};

double gListSeconds = 0;  // of the last run: from its start until the hit list was drawn
// Of the last run: from the last key before each search answered until it answered.
std::vector<double> gAnswerSeconds;

// The whole program run of `script` in this process, on the data directory; seconds.
double runProgram(const std::string& script) {
    fs::path out = gData->dir / "out";
    VirtualClock clock;
    MarkingBackend backend(parseScript(script), {out.string(), "", true}, clock);
    FilePrinter printer((out / "printer.txt").string());
    fs::path cwd = fs::current_path();
    fs::current_path(gData->dir);
    auto start = WallClock::now();
    runJudex(backend, printer);
    double s = std::chrono::duration<double>(WallClock::now() - start).count();
    gListSeconds = backend.marked ? std::chrono::duration<double>(backend.at - start).count() : s;
    gAnswerSeconds = backend.answers;
    fs::current_path(cwd);
    return s;
}

const char* kToMenu = "key Enter\nkey Enter\n";

// The search from "Suchen" to the list and its complete memo file (or the message): the run with
// the search, less the same run that leaves the input bar with Esc instead.
// The time until the list was drawn goes to the measure `listKey`, when one is given.
double timeSearch(const std::string& term, const std::string& listKey = "") {
    std::string typed = std::string(kToMenu) + "key s\ntype " + term + "\n";
    double with = runProgram(typed + "key Enter\n");
    double list = gListSeconds;
    double without = runProgram(typed + "key Esc\n");
    if (!listKey.empty()) gSeconds[listKey].push_back(std::max(0.0, list - without));
    return std::max(0.0, with - without);
}

double timeKeywordList() {
    double with = runProgram(std::string(kToMenu) + "key l\n");
    double without = runProgram(kToMenu);
    return std::max(0.0, with - without);
}

// The first duplicate check of the run: leaving the Aktenzeichen field of a new record, less the
// same run that stays in the field.
double timeDuplicateCheck() {
    std::string typed = std::string(kToMenu) + "key n\ntype " + kNewAktenzeichen + "\n";
    double with = runProgram(typed + "key Tab\n");
    double without = runProgram(typed);
    return std::max(0.0, with - without);
}

std::vector<std::string> recordFiles(const DataSet& set, bool aOnly = false) {
    return benchdata::recordFiles(set.dir, aOnly);
}

// Runs a command with its output thrown away; seconds.
double timeCommand(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    auto start = WallClock::now();
    pid_t pid = fork();
    if (pid == 0) {
        FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        setenv("LC_ALL", "C", 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// `LC_ALL=C grep -c -F -i TERM` over the record files.
double timeGrep(const std::string& term, bool aOnly = false) {
    std::vector<std::string> args = {"grep", "-c", "-F", "-i", term};
    for (const std::string& f : recordFiles(*gData, aOnly)) args.push_back(f);
    return timeCommand(args);
}

double timeCat() {
    std::vector<std::string> args = {"cat"};
    for (const std::string& f : recordFiles(*gData)) args.push_back(f);
    return timeCommand(args);
}

// The scan alone (no program, no memo file), its files read in blocks or mapped: which way of
// reading is the faster one on this machine.
double timeScan(const std::string& term, bool mapped) {
    static const RubrikTable table;
    std::array<RecordCount, 11> counts{};
    for (int r = 1; r <= 10; ++r) counts[r] = RecordCount::whole(gData->perRubrik);
    Dos dos;
    ScanScope scope{table, gData->dir.string() + "/", counts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    scope.mapFiles = mapped;
    auto start = WallClock::now();
    HitTable hits = scanRubriken(dos, scope, prepareTerms(term));
    benchmark::DoNotOptimize(hits.size());
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

double timeExport() {
    return timeCommand({JUDEX_EXPORT_PATH, gData->dir.string()});
}

// Peak resident memory of a judex-play run of the script, in kilobytes. `/usr/bin/time` starts
// it, so that the figure is judex-play's own and not that of this process at the fork.
long peakMemoryKB(const DataSet& set, const std::string& script) {
    fs::path file = set.dir / "out" / "peak.play", report = set.dir / "out" / "peak.txt";
    std::ofstream(file) << script;
    timeCommand({"/usr/bin/time", "-f", "%M", "-o", report.string(), JUDEX_PLAY_PATH, "--dir",
                 set.dir.string(), "--out", (set.dir / "out").string(), file.string()});
    std::ifstream in(report);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return std::atol(last.c_str());
}

// The hit count of the memo file of all Rubriken (its second line), -1 without one.
long long memoCount(const DataSet& set) {
    std::ifstream in(set.dir / "O.tmp", std::ios::binary);
    std::string term, count;
    if (!std::getline(in, term) || !std::getline(in, count)) return -1;
    return std::atoll(count.c_str());
}

void bindTo(const cpu_set_t& cpus) {
    sched_setaffinity(0, sizeof cpus, &cpus);
}

void warm(const DataSet& set) {
    // Every file read once, so that all sides run on the page cache.
    std::vector<char> buf(1 << 22);
    for (const std::string& f : recordFiles(set)) {
        std::ifstream in(f, std::ios::binary);
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        }
    }
}

// One measure of the set on the cores, as a benchmark of its own.
void addMeasure(const DataSet& set, const CoreSet& cores, const std::string& measure,
                std::function<double()> once) {
    std::string key = set.name + "/" + cores.name + "/" + measure;
    int iterations = set.records > 2000000 ? std::max(1, gIterations / 2) : gIterations;
    benchmark::RegisterBenchmark(key.c_str(),
                                 [&set, &cores, key, once](benchmark::State& state) {
                                     gData = &set;
                                     bindTo(cores.cpus);
                                     for (auto _ : state) {
                                         double s = once();
                                         state.SetIterationTime(s);
                                         gSeconds[key].push_back(s);
                                     }
                                     bindTo(gAllCpus);
                                 })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

// Writes the data directory of the set unless a complete one is there already.
void makeData(DataSet& set) {
    benchdata::DataShape shape;
    shape.recordsPerRubrik = set.perRubrik;
    shape.plantedWord = kPlanted;
    set.records = shape.rubriken * set.perRubrik;
    // Four records in five hold the planted word (plantSkip 5).
    set.planted = set.records - (set.records + shape.plantSkip - 1) / shape.plantSkip;
    fs::path stamp = set.dir / "bench-shape.txt";
    std::ostringstream want;
    want << shape.rubriken << " " << shape.recordsPerRubrik << " " << shape.seed << " "
         << shape.plantedWord << " " << shape.plantSkip << " zipf "
         << benchdata::vocabulary().size() << "\n";
    std::ifstream have(stamp);
    std::stringstream got;
    got << have.rdbuf();
    benchdata::RubrikRecords records = benchdata::rubrikRecords(set.dir);
    bool complete = true;
    for (int r = 1; r <= shape.rubriken; ++r) complete = complete && records[r] == set.perRubrik;
    if (got.str() == want.str() && complete) return;
    fs::remove_all(set.dir);
    fs::create_directories(set.dir / "out");
    auto start = WallClock::now();
    int64_t planted = benchdata::writeDataDir(set.dir, shape);
    if (planted != set.planted)
        std::fprintf(stderr, "planted %lld, not %lld\n", static_cast<long long>(planted),
                     static_cast<long long>(set.planted));
    std::ofstream(stamp) << want.str();
    std::fprintf(stderr, "generated %s (%lld records) in %.1f s\n", set.name.c_str(),
                 static_cast<long long>(set.records),
                 std::chrono::duration<double>(WallClock::now() - start).count());
}

void removeMemos(const DataSet& set) {
    for (char c : std::string("ABCDEFGHIJO")) fs::remove(set.dir / (std::string(1, c) + ".tmp"));
    fs::remove(set.dir / "working.tmp");
}

struct Row {
    std::string what;
    double value, reference, limit;
    std::string unit;  // "x" for a ratio to the reference
};

void printRow(const Row& r) {
    double ratio = r.reference > 0 ? r.value / r.reference : 0;
    std::printf("%-44s %10.4f %10.4f %8.3f %8.2f %s\n", r.what.c_str(), r.value, r.reference, ratio,
                r.limit,
                r.limit <= 0       ? ""
                : ratio <= r.limit ? "ok"
                                   : "MISSED");
}

// --- The search index beside the scan and SQLite's FTS5 (trigram tokenizer) ---
//
// Each search goes through the program's planner (search/SearchPlanner.h): it asks the index for
// the candidates of every Rubrik (and scans a Rubrik whose candidates pass PlannerShare of its
// records, or that the index cannot answer), confirms the candidates by the scan's own test and
// scans the rest in one scan: the hits the list shows. The same searches run through the whole
// program (judex-play, its index read at `settle`), from the Enter of the term to the list on the
// screen.

struct IndexSearch {
    const char* name;  // of the measure
    const char* what;  // of the table's row
    std::string input;
};

// The searches of the table. The Aktenzeichen "AZ 654321/yy" is unique at 1M and 10M alike.
std::vector<IndexSearch> indexSearches(const DataSet& set) {
    (void)set;
    // Record 654322 holds the planted word (654321 is one of the records in five without it).
    return {{"az", "an Aktenzeichen fragment, one hit", "z 654322/"},
            {"nowhere", "a term found nowhere", kNowhere},
            {"rare", "a term in <= 2 % of the records", gRareWord},
            {"and", "an AND with one rare side", "z 654322/+" + kPlanted},
            {"eighty", "a term in 80 %", kPlanted}};
}

std::map<std::string, std::unique_ptr<SearchIndex>> gIndexes;  // by set name
std::map<std::string, long long> gHitCounts;                   // by "SET/way/search"

// The terms of the index for an input, as the search prepares them (blanks kept).
std::vector<std::string> indexTerms(const std::string& input) {
    SearchTerms t = prepareTerms(input);
    std::string shown = t.searchTerm;
    if (!t.andSearch) return {shown};
    size_t plus = shown.find('+');
    return {shown.substr(0, plus), shown.substr(plus + 1)};
}

// The record files of each Rubrik of the set kept open and mapped from search to search, as the
// program keeps them (store/MappedRubriken.h).
std::map<std::string, std::unique_ptr<MappedRubriken>> gMapped;

// The search by the index and the planner; the number of hits. The candidates are read through
// the files kept mapped, or (`fresh`) through files opened and mapped for this search alone, as
// the first search of a run reads them.
size_t indexSearch(const std::string& input, bool fresh = false) {
    static const RubrikTable table;
    static Dos dos;  // the kept files' own
    PlanOptions options;
    auto& mapped = gMapped[gData->name];
    if (!mapped) mapped = std::make_unique<MappedRubriken>(dos, table, gData->dir.string() + "/");
    if (!fresh) options.mapped = mapped.get();
    std::array<RecordCount, 11> counts{};
    for (int r = 1; r <= 10; ++r) counts[r] = RecordCount::whole(gData->perRubrik);
    ScanScope scope{table, gData->dir.string() + "/", counts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    return searchRubriken(dos, scope, prepareTerms(cp437::fromUtf8(input)),
                          gIndexes.at(gData->name).get(), options)
        .size();
}

size_t scanSearch(const std::string& input) {
    static const RubrikTable table;
    Dos dos;
    std::array<RecordCount, 11> counts{};
    for (int r = 1; r <= 10; ++r) counts[r] = RecordCount::whole(gData->perRubrik);
    ScanScope scope{table, gData->dir.string() + "/", counts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    return scanRubriken(dos, scope, prepareTerms(cp437::fromUtf8(input))).size();
}

template <class F>
double timed(F&& f) {
    auto start = WallClock::now();
    f();
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

int64_t recordBytes(const DataSet& set) {
    int64_t bytes = 0;
    for (const std::string& f : recordFiles(set)) bytes += static_cast<int64_t>(fs::file_size(f));
    return bytes;
}

// Builds the index of the set from nothing on two cores (the files removed first), then reads it
// back as the next start does.
void buildIndex(DataSet& set) {
    static const RubrikTable table;
    static Dos dos;
    for (int r = 1; r <= 10; ++r) fs::remove(SearchIndex::fileName(set.dir.string() + "/", r));
    bindTo(gCores[1].cpus);
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    {
        SearchIndex index(dos, table, set.dir.string() + "/");
        double s = timed([&] { index.update(all, 2); });
        gSeconds[set.name + "/2/index-build"].push_back(s);
    }
    auto index = std::make_unique<SearchIndex>(dos, table, set.dir.string() + "/");
    double load = timed([&] {
        for (int r : all) index->check(r);
    });
    bindTo(gAllCpus);
    gSeconds[set.name + "/2/index-load"].push_back(load);
    int64_t bytes = 0;
    for (int r : all) bytes += index->fileBytes(r);
    gNotes[set.name + "/index-bytes"] = std::to_string(bytes);
    gNotes[set.name + "/record-bytes"] = std::to_string(recordBytes(set));
    gIndexes[set.name] = std::move(index);
}

// The memory of this process as the system counts it: its own (anonymous) and file pages, KB.
std::pair<long, long> residentKB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long anon = 0, file = 0;
    while (in >> key) {
        if (key == "RssAnon:") in >> anon;
        if (key == "RssFile:") in >> file;
    }
    return {anon, file};
}

// What the index takes in memory while it answers: a fresh one read back and asked each search
// of the table (candidates only), as the growth of this process's own pages and of its mapped
// file pages, beside the index's size.
void measureIndexMemory(const DataSet& set) {
    static const RubrikTable table;
    static Dos dos;
    const auto before = residentKB();
    {
        SearchIndex index(dos, table, set.dir.string() + "/");
        for (int r = 1; r <= 10; ++r) index.check(r);
        for (const IndexSearch& search : indexSearches(set)) {
            const std::vector<std::string> own = indexTerms(cp437::fromUtf8(search.input));
            const std::vector<std::string_view> asked(own.begin(), own.end());
            for (int r = 1; r <= 10; ++r) {
                RubrikReader files(table, set.dir.string() + "/", r);
                files.openAll();
                benchmark::DoNotOptimize(
                    index.candidates(files, set.perRubrik, asked, index_field::All, 1.0, 2));
            }
        }
        const auto after = residentKB();
        char buf[200];
        std::snprintf(
            buf, sizeof buf, "own pages +%.1f MB, mapped index pages +%.1f MB (index %.1f MB)",
            (after.first - before.first) / 1024.0, (after.second - before.second) / 1024.0,
            std::atof(gNotes[set.name + "/index-bytes"].c_str()) / 1e6);
        gNotes[set.name + "/index-memory"] = buf;
    }
}

// The planner's share: the time to confirm every k-th record of every Rubrik (a term found
// nowhere) against the scan of all records; where they meet, the scan is as fast.
void measurePlannerShare(const DataSet& set) {
    static const RubrikTable table;
    gData = &set;
    bindTo(gCores[1].cpus);
    const SearchTerms terms = prepareTerms(cp437::fromUtf8(kNowhere));
    double scan = 1e9;
    for (int i = 0; i < 3; ++i) scan = std::min(scan, timed([] { scanSearch(kNowhere); }));
    std::string line = "scan " + std::to_string(scan * 1000).substr(0, 6) + " ms;";
    double previousShare = 0, previousTime = 0, meets = -1;
    for (int every : {50, 20, 10, 5, 4, 3, 2, 1}) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            best = std::min(best, timed([&] {
                                for (int r = 1; r <= 10; ++r) {
                                    RubrikReader files(table, set.dir.string() + "/", r);
                                    files.openAll();
                                    std::vector<int64_t> cand;
                                    for (int64_t n = 1; n <= set.perRubrik; n += every)
                                        cand.push_back(n);
                                    benchmark::DoNotOptimize(
                                        confirmCandidates(files, terms, cand, {}, 2).size());
                                }
                            }));
        }
        const double share = 1.0 / every;
        if (meets < 0 && best >= scan && previousTime < scan)
            meets = previousShare + (share - previousShare) * (scan - previousTime) /
                                        std::max(1e-9, best - previousTime);
        previousShare = share;
        previousTime = best;
        char buf[80];
        std::snprintf(buf, sizeof buf, " %.0f %%: %.1f ms", share * 100, best * 1000);
        line += buf;
    }
    // What asking the index costs a search that the planner then scans (the term in 80 %).
    const std::vector<std::string> own = indexTerms(cp437::fromUtf8(kPlanted));
    const std::vector<std::string_view> asked(own.begin(), own.end());
    double ask = 1e9;
    for (int i = 0; i < 5; ++i)
        ask = std::min(ask, timed([&] {
                           for (int r = 1; r <= 10; ++r) {
                               RubrikReader files(table, set.dir.string() + "/", r);
                               files.openAll();
                               benchmark::DoNotOptimize(gIndexes.at(set.name)->candidates(
                                   files, set.perRubrik, asked, index_field::All, PlannerShare, 2));
                           }
                       }));
    // The term in 80 % by the planner and by the scan, one after the other in turns, so that both
    // meet the same state of the machine and its page cache.
    std::vector<double> planned, scanned;
    for (int i = 0; i < 9; ++i) {
        planned.push_back(timed([] { indexSearch(kPlanted); }));
        scanned.push_back(timed([] { scanSearch(kPlanted); }));
    }
    bindTo(gAllCpus);
    char buf[300];
    std::snprintf(buf, sizeof buf,
                  "; confirming is as fast as the scan at %.0f %%; asking the index for the term "
                  "in 80 %% before the scan: %.2f ms; the term in 80 %% in turns, medians: by the "
                  "planner %.1f ms, by the scan %.1f ms",
                  meets < 0 ? 100.0 : meets * 100, ask * 1000, median(planned) * 1000,
                  median(scanned) * 1000);
    gNotes[set.name + "/planner"] = line + buf;
}

// SQLite's FTS5 with the trigram tokenizer over the same records (UTF-8, one column per field),
// built once into the set's directory and kept.
sqlite3* gFts = nullptr;
std::string gFtsSet;

void openFts(const DataSet& set) {
    if (gFts && gFtsSet == set.name) return;
    if (gFts) sqlite3_close(gFts);
    gFts = nullptr;
    static const RubrikTable table;
    const fs::path file = set.dir / "fts5.db", done = set.dir / "fts5.done";
    const bool have = fs::exists(done);
    if (!have) fs::remove(file);
    if (sqlite3_open(file.string().c_str(), &gFts) != SQLITE_OK) return;
    gFtsSet = set.name;
    if (have) return;
    auto exec = [](const char* sql) { sqlite3_exec(gFts, sql, nullptr, nullptr, nullptr); };
    exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    exec("CREATE VIRTUAL TABLE r USING fts5(a, g, s, t, tokenize='trigram')");
    exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(gFts, "INSERT INTO r(a, g, s, t) VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    auto start = WallClock::now();
    std::vector<char> buffer;
    for (int r = 1; r <= 10; ++r) {
        RubrikReader files(table, set.dir.string() + "/", r);
        files.openAll();
        for (int64_t first = 0; first < set.perRubrik; first += 1024) {
            const int64_t n = std::min<int64_t>(1024, set.perRubrik - first);
            std::array<std::string, 4> parts;
            for (int p = 0; p < 4; ++p) {
                const char* bytes = files.records(p, first, n, buffer);
                parts[p].assign(bytes, static_cast<size_t>(n * partBytes(p)));
            }
            for (int64_t i = 0; i < n; ++i) {
                for (int p = 0; p < 4; ++p) {
                    // The text as its lines, one a line (built by appending).
                    const size_t line = p == 3 ? Datensatz::LineWidth : Datensatz::FieldWidth;
                    std::string field;
                    for (size_t at = 0; at < static_cast<size_t>(partBytes(p)); at += line) {
                        if (at > 0) field += '\n';
                        field.append(parts[p], static_cast<size_t>(i * partBytes(p)) + at, line);
                    }
                    std::string utf8 = cp437::toUtf8(cp437::zerosAsBlanks(field));
                    sqlite3_bind_text(insert, p + 1, utf8.c_str(), static_cast<int>(utf8.size()),
                                      SQLITE_TRANSIENT);
                }
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    double s = std::chrono::duration<double>(WallClock::now() - start).count();
    std::ofstream(done) << s << "\n";
    gNotes[set.name + "/fts-build"] = std::to_string(s);
}

// The rows of the FTS5 query: the phrase of each term (blanks kept), both for "a+b".
long long ftsSearch(const std::string& input) {
    std::string match;
    SearchTerms t = prepareTerms(cp437::fromUtf8(input));
    for (const std::string& term : indexTerms(cp437::fromUtf8(input))) {
        std::string utf8 = cp437::toUtf8(term);
        std::string quoted = "\"";
        for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        match += (match.empty() ? "" : " AND ") + quoted + "\"";
    }
    (void)t;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(gFts, "SELECT count(*) FROM r WHERE r MATCH ?", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, match.c_str(), static_cast<int>(match.size()), SQLITE_TRANSIENT);
    long long n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    return n;
}

// The search through the program with its index read first (`settle`) or without it (the scan
// alone): from the Enter of the term to the list on the screen (or the message that nothing was
// found), within one run. The hits are the memo file's. With `after`, the run searches for that
// first, goes back to the menu and lets the memo be written, and the search for `input` is timed
// as a second search of a run, the record files mapped by the first.
double timeProgramSearch(const std::string& input, bool index, const std::string& hitKey,
                         const std::string& after = "") {
    fs::remove(gData->dir / "O.tmp");
    const std::string first =
        after.empty() ? "" : "key s\ntype " + after + "\nkey Enter\nkey Esc\nsettle\n";
    runProgram(std::string(index ? "settle\n" : "") + kToMenu + first + "key s\ntype " + input +
               "\nkey Enter\n");
    gHitCounts[hitKey] = std::max(0LL, memoCount(*gData));
    const size_t timed = after.empty() ? 0 : 1;
    return gAnswerSeconds.size() > timed ? gAnswerSeconds[timed] : 0.0;
}

// The searches by the index come first, the scans and FTS5 after them: a scan's pass over every
// record would push the pages of the index and of its candidates out of a page cache that cannot
// hold the 10M set whole, and the index would be measured cold.
void addIndexMeasures(DataSet& set, bool fts) {
    const CoreSet& two = gCores[1];
    for (const IndexSearch& search : indexSearches(set)) {
        const std::string input = search.input, name = search.name;
        for (bool index : {true, false}) {
            const std::string way = index ? "program-index" : "program-scan";
            addMeasure(set, two, way + "-" + name,
                       [input, index, key = set.name + "/" + way + "/" + name] {
                           return timeProgramSearch(input, index, key);
                       });
        }
        addMeasure(set, two, "program-again-" + name,
                   [input, key = set.name + "/program-again/" + name] {
                       return timeProgramSearch(input, true, key, gOtherRareWord);
                   });
        addMeasure(set, two, "index-" + name, [input, key = set.name + "/index/" + name] {
            size_t hits = 0;
            double s = timed([&] { hits = indexSearch(input); });
            gHitCounts[key] = static_cast<long long>(hits);
            return s;
        });
        addMeasure(set, two, "first-" + name, [input, key = set.name + "/first/" + name] {
            size_t hits = 0;
            double s = timed([&] { hits = indexSearch(input, true); });
            gHitCounts[key] = static_cast<long long>(hits);
            return s;
        });
    }
    for (const IndexSearch& search : indexSearches(set)) {
        const std::string input = search.input, name = search.name;
        addMeasure(set, two, "scan-" + name, [input, key = set.name + "/scan/" + name] {
            size_t hits = 0;
            double s = timed([&] { hits = scanSearch(input); });
            gHitCounts[key] = static_cast<long long>(hits);
            return s;
        });
        if (fts)
            addMeasure(set, two, "fts5-" + name, [input, key = set.name + "/fts5/" + name] {
                long long hits = 0;
                double s = timed([&] { hits = ftsSearch(input); });
                gHitCounts[key] = hits;
                return s;
            });
    }
}

void reportIndex() {
    auto m = [](const DataSet& s, const std::string& measure) {
        return median(gSeconds[s.name + "/2/" + measure]) * 1000;
    };
    for (const DataSet& s : gSets) {
        if (!gIndexes.count(s.name)) continue;
        const double index = std::atof(gNotes[s.name + "/index-bytes"].c_str());
        const double records = std::atof(gNotes[s.name + "/record-bytes"].c_str());
        std::printf(
            "\n%s, 2 cores, ms (medians): the program (judex-play, list on the screen) by its "
            "index as the first search of a run and as the second (after a search for another "
            "rare term), and by the scan; the planner alone: index (files kept mapped), index "
            "(files mapped for the search), scan; fts5\n%-36s %8s %8s %8s %8s %8s %8s %8s   "
            "hits: program index / scan, index / first / scan / fts5\n",
            s.name.c_str(), "", "prog-idx", "again", "prog-scn", "index", "first", "scan", "fts5");
        for (const IndexSearch& search : indexSearches(s)) {
            std::string n = search.name;
            auto hits = [&](const std::string& way) {
                auto it = gHitCounts.find(s.name + "/" + way + "/" + n);
                return it == gHitCounts.end() ? -1 : it->second;
            };
            std::printf(
                "%-36s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f   %lld / %lld, %lld / %lld / "
                "%lld / %lld\n",
                search.what, m(s, "program-index-" + n), m(s, "program-again-" + n),
                m(s, "program-scan-" + n), m(s, "index-" + n), m(s, "first-" + n),
                m(s, "scan-" + n), m(s, "fts5-" + n), hits("program-index"), hits("program-scan"),
                hits("index"), hits("first"), hits("scan"), hits("fts5"));
        }
        std::printf(
            "%s index: %.1f MB = %.1f %% of the record files (%.1f MB); built on 2 cores "
            "in %.2f s; read back and checked in %.0f ms\n",
            s.name.c_str(), index / 1e6, 100 * index / records, records / 1e6,
            m(s, "index-build") / 1000, m(s, "index-load"));
        std::printf("%s memory of the index while searching: %s\n", s.name.c_str(),
                    gNotes[s.name + "/index-memory"].c_str());
        std::printf("%s planner: %s\n", s.name.c_str(), gNotes[s.name + "/planner"].c_str());
        if (!gNotes[s.name + "/fts-build"].empty())
            std::printf("%s FTS5 built in %s s\n", s.name.c_str(),
                        gNotes[s.name + "/fts-build"].c_str());
        if (fs::exists(s.dir / "fts5.db"))
            std::printf("%s FTS5 database: %.1f MB = %.1f %% of the record files\n", s.name.c_str(),
                        static_cast<double>(fs::file_size(s.dir / "fts5.db")) / 1e6,
                        100 * static_cast<double>(fs::file_size(s.dir / "fts5.db")) / records);
        std::printf("%s the rare term: \"%s\"\n", s.name.c_str(), gRareWord.c_str());
    }
}

void report() {
    auto m = [](const DataSet& s, const std::string& cores, const std::string& measure) {
        return median(gSeconds[s.name + "/" + cores + "/" + measure]);
    };
    std::printf("\nmedians of every iteration, seconds (the machine's load: %s)\n",
                gNotes["load"].c_str());
    std::printf("%-44s %10s %10s %8s %8s\n", "measure", "JUDEX", "reference", "ratio", "limit");
    for (const DataSet& s : gSets) {
        for (const CoreSet& c : gCores) {
            std::string at = s.name + ", " + (c.name == "all" ? "all cores" : "2 cores") + ": ";
            double grepNowhere = m(s, c.name, "grep-nowhere"), grep80 = m(s, c.name, "grep-80");
            double cat = m(s, c.name, "cat");
            std::printf("%s grep nowhere %.4f, grep 80 %% %.4f, cat %.4f, grep A files %.4f\n",
                        at.c_str(), grepNowhere, grep80, cat, m(s, c.name, "grep-a"));
            bool two = c.name != "all", small = s.name == "1M";
            printRow({at + "term found nowhere / grep", m(s, c.name, "search-nowhere"), grepNowhere,
                      two && small ? 0.10 : 0, ""});
            printRow({at + "term found nowhere / cat", m(s, c.name, "search-nowhere"), cat,
                      two && !small ? 1.0 : 0, ""});
            printRow({at + "term in 80 % / grep", m(s, c.name, "search-80"), grep80,
                      two && small ? 0.30 : 0, ""});
            printRow({at + "term in 80 %, list drawn / grep", m(s, c.name, "search-80-list"),
                      grep80, 0, ""});
            printRow(
                {at + "\"a+b\", a nowhere / grep", m(s, c.name, "search-and"), grepNowhere, 0, ""});
            printRow({at + "term with a blank, nowhere / without",
                      m(s, c.name, "search-phrase-nowhere"), m(s, c.name, "search-nowhere"), 0,
                      ""});
            printRow({at + "keyword list / grep", m(s, c.name, "keywords"), grepNowhere, 0, ""});
            printRow({at + "judex-export CSV / cat", m(s, c.name, "export"), cat,
                      small && !two ? 5.0 : 0, ""});
            printRow({at + "first duplicate check / grep A", m(s, c.name, "duplicate"),
                      m(s, c.name, "grep-a"), small && two ? 0.5 : 0, ""});
            printRow({at + "scan only, nowhere: mapped / blocks",
                      m(s, c.name, "scan-mapped-nowhere"), m(s, c.name, "scan-blocks-nowhere"), 0,
                      ""});
            printRow({at + "scan only, 80 %: mapped / blocks", m(s, c.name, "scan-mapped-80"),
                      m(s, c.name, "scan-blocks-80"), 0, ""});
            printRow({at + "scan only, nowhere: with a blank / without",
                      m(s, c.name, "scan-blocks-phrase-nowhere"),
                      m(s, c.name, "scan-blocks-nowhere"), 0, ""});
        }
    }
    if (gSets.size() > 1) {
        for (const CoreSet& c : gCores) {
            std::string cores = c.name == "all" ? "all" : "2";
            printRow({"10M / 1M, term in 80 %, list drawn, " + cores + " cores",
                      m(gSets[1], c.name, "search-80-list"), m(gSets[0], c.name, "search-80-list"),
                      c.name == "all" ? 11.0 : 0, ""});
            printRow({"10M / 1M, term in 80 %, memo complete, " + cores + " cores",
                      m(gSets[1], c.name, "search-80"), m(gSets[0], c.name, "search-80"),
                      c.name == "all" ? 11.0 : 0, ""});
            printRow({"10M / 1M, term found nowhere, " + cores + " cores",
                      m(gSets[1], c.name, "search-nowhere"), m(gSets[0], c.name, "search-nowhere"),
                      0, ""});
        }
    }
    for (const DataSet& s : gSets) {
        long hits = gPeakKB[s.name + "/hits"];
        long search = gPeakKB[s.name + "/search-80"], keywords = gPeakKB[s.name + "/keywords"];
        double limitMB = (64.0 * static_cast<double>(s.planted) + 100e6) / (1024 * 1024);
        std::printf(
            "%s peak memory: term in 80 %% (%ld hits, memo complete) %.1f MB (limit 64 bytes a hit "
            "+ 100 MB = %.1f MB) %s; keyword list of all Rubriken %.1f MB (limit %s) %s; main menu "
            "only %.1f MB\n",
            s.name.c_str(), hits, search / 1024.0, limitMB,
            search / 1024.0 <= limitMB ? "ok" : "MISSED", keywords / 1024.0,
            s.name == "1M" ? "200 MB" : "350 MB",
            keywords / 1024.0 <= (s.name == "1M" ? 200 : 350) ? "ok" : "MISSED",
            gPeakKB[s.name + "/menu"] / 1024.0);
        std::printf("%s hit list of \"%s\": %s; memo file count %s (planted %lld)\n",
                    s.name.c_str(), kPlanted.c_str(), gNotes[s.name + "/header"].c_str(),
                    gNotes[s.name + "/memo"].c_str(), static_cast<long long>(s.planted));
    }
}

// The header of the all-Rubriken hit list, as the trace of a run shows it.
std::string hitHeader(const DataSet& set, const std::string& term) {
    fs::path trace = set.dir / "out" / "trace.txt";
    VirtualClock clock;
    HeadlessBackend backend(
        parseScript(std::string(kToMenu) + "key s\ntype " + term + "\nkey Enter\n"),
        {(set.dir / "out").string(), trace.string(), true}, clock);
    FilePrinter printer((set.dir / "out" / "printer.txt").string());
    fs::path cwd = fs::current_path();
    fs::current_path(set.dir);
    runJudex(backend, printer);
    fs::current_path(cwd);
    std::ifstream in(trace);
    std::string line, header;
    while (std::getline(in, line))
        if (line.find(" gefunden\"") != std::string::npos) header = line;
    return header;
}

// The whole program's measures of the set (and the peak memory of judex-play, measured now).
void addProgramMeasures(DataSet& s) {
    // Peak memory first, each a judex-play of its own on all cores.
    gPeakKB[s.name + "/menu"] = peakMemoryKB(s, kToMenu);
    gPeakKB[s.name + "/keywords"] = peakMemoryKB(s, std::string(kToMenu) + "key l\n");
    gPeakKB[s.name + "/search-80"] =
        peakMemoryKB(s, std::string(kToMenu) + "key s\ntype " + kPlanted + "\nkey Enter\n");
    gPeakKB[s.name + "/hits"] = static_cast<long>(s.planted);
    gNotes[s.name + "/memo"] = std::to_string(memoCount(s));
    gNotes[s.name + "/header"] = hitHeader(s, kPlanted);
    for (const CoreSet& c : gCores) {
        addMeasure(s, c, "cat", timeCat);
        addMeasure(s, c, "grep-nowhere", [] { return timeGrep(kNowhere); });
        addMeasure(s, c, "search-nowhere", [] { return timeSearch(kNowhere); });
        addMeasure(s, c, "grep-80", [] { return timeGrep(kPlanted); });
        addMeasure(s, c, "search-80", [key = s.name + "/" + c.name + "/search-80-list"] {
            return timeSearch(kPlanted, key);
        });
        addMeasure(s, c, "search-and", [] { return timeSearch(kNowhere + "+" + kPlanted); });
        addMeasure(s, c, "search-phrase-nowhere", [] { return timeSearch(kPhraseNowhere); });
        addMeasure(s, c, "keywords", timeKeywordList);
        addMeasure(s, c, "export", timeExport);
        addMeasure(s, c, "grep-a", [] { return timeGrep("Mietminderung", true); });
        addMeasure(s, c, "duplicate", timeDuplicateCheck);
        addMeasure(s, c, "scan-blocks-nowhere", [] { return timeScan(kNowhere, false); });
        addMeasure(s, c, "scan-mapped-nowhere", [] { return timeScan(kNowhere, true); });
        addMeasure(s, c, "scan-blocks-80", [] { return timeScan(kPlanted, false); });
        addMeasure(s, c, "scan-mapped-80", [] { return timeScan(kPlanted, true); });
        addMeasure(s, c, "scan-blocks-phrase-nowhere",
                   [] { return timeScan(kPhraseNowhere, false); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    bool tenMillion = false, remove = false, indexOnly = false, fts = true;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--ten-million") == 0)
            tenMillion = true;
        else if (std::strcmp(argv[i], "--remove") == 0)
            remove = true;
        else if (std::strcmp(argv[i], "--index") == 0)
            indexOnly = true;
        else if (std::strcmp(argv[i], "--no-fts5") == 0)
            fts = false;
        else if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc)
            gIterations = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (root.empty()) {
        root = fs::temp_directory_path() / ("judex-search-bench-" + std::to_string(::getpid()));
        remove = true;
    }
    for (const std::string& w : {kNowhere, kPlanted})
        if (benchdata::vocabularyHolds(cp437::fromUtf8(w == kPlanted ? "BERUFUNG" : "ERBBAURECHT")))
            std::fprintf(stderr, "the vocabulary holds %s: the counts are off\n", w.c_str());

    gSets.push_back({"1M", root / "1m", 100000});
    if (tenMillion) gSets.push_back({"10M", root / "10m", 1000000});
    sched_getaffinity(0, sizeof gAllCpus, &gAllCpus);
    CoreSet all{"all", gAllCpus}, two{"2", {}};
    // Two cores: the first two the process may run on (cores 0 and 1 unless taskset says others).
    CPU_ZERO(&two.cpus);
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &gAllCpus)) {
            CPU_SET(c, &two.cpus);
            ++taken;
        }
    gCores = {all, two};
    {
        std::ifstream load("/proc/loadavg");
        std::getline(load, gNotes["load"]);
    }

    for (const std::string& w : benchdata::vocabulary()) {
        if (&w - benchdata::vocabulary().data() >= 500 && w.size() >= 9) {
            (gRareWord.empty() ? gRareWord : gOtherRareWord) = cp437::toUtf8(w);
            if (!gOtherRareWord.empty()) break;
        }
    }
    for (DataSet& s : gSets) {
        makeData(s);
        fs::create_directories(s.dir / "out");
        removeMemos(s);
        warm(s);
        gData = &s;
        buildIndex(s);
        measureIndexMemory(s);
        measurePlannerShare(s);
        if (fts) openFts(s);
        addIndexMeasures(s, fts);
        if (!indexOnly) addProgramMeasures(s);
        // Each set is measured while its files are the ones in the page cache: making the 10M
        // set pushes the 1M one out. (A reporter of its own each time: the library's default
        // one serves a single run.)
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
    }
    if (!indexOnly) report();
    reportIndex();
    if (gFts) sqlite3_close(gFts);
    benchmark::Shutdown();
    for (DataSet& s : gSets) {
        removeMemos(s);
        if (remove) fs::remove_all(s.dir);
    }
    if (remove) fs::remove(root);
    return 0;
}
