// The word search, the keyword list, judex-export and the first duplicate check over a million
// records (ten Rubriken of 100,000, about 1.35 GB) and, with --ten-million, over ten million
// (13.5 GB, about a minute to make), beside `LC_ALL=C grep -c -F -i TERM` and `cat` over the same
// 40 record files, warm, on all cores and on two (the process bound to cores 0 and 1, as
// `taskset -c 0,1` does). Each JUDEX measure runs the whole program from "Suchen" (or "Liste", or
// the entry of new data) to the list, the message or the duplicate dialog: the run, less the same
// run that stops short of it. A search with hits counts until its memo file is complete. Peak
// memory is the maximum resident set of a judex-play child (file pages it maps included).
//
// usage: judex-search-bench [--data DIR] [--ten-million] [--remove] [--iterations N]
//                           [Google Benchmark options]
//   --data DIR      where the data directories go (DIR/1m, DIR/10m); made once and used again by
//                   later runs (default: a temporary directory, removed at the end)
//   --ten-million   also the 10M measures (needs 14 GB of disk and as much free page cache)
//   --remove        removes the data directories at the end
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunJudex.h"
#include "bench/BenchData.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FilePrinter.h"
#include "platform/headless/HeadlessBackend.h"
#include "search/RecordScan.h"
#include "store/RubrikTable.h"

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
// Stichwort of its first hit below it is the last thing the list draws before it waits.
class MarkingBackend : public HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    void trace(const std::string& line) override {
        if (!marked && line.rfind("print 22 10 15 ", 0) == 0) {
            marked = true;
            at = WallClock::now();
        }
        HeadlessBackend::trace(line);
    }
    bool marked = false;
    WallClock::time_point at;
};

double gListSeconds = 0;  // of the last run: from its start until the hit list was drawn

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
         << shape.plantedWord << " " << shape.plantSkip << "\n";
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

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    bool tenMillion = false, remove = false;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--ten-million") == 0)
            tenMillion = true;
        else if (std::strcmp(argv[i], "--remove") == 0)
            remove = true;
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
    CPU_ZERO(&two.cpus);
    CPU_SET(0, &two.cpus);
    CPU_SET(1, &two.cpus);
    gCores = {all, two};
    {
        std::ifstream load("/proc/loadavg");
        std::getline(load, gNotes["load"]);
    }

    for (DataSet& s : gSets) {
        makeData(s);
        fs::create_directories(s.dir / "out");
        removeMemos(s);
        warm(s);
        gData = &s;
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
    benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    for (DataSet& s : gSets) {
        removeMemos(s);
        if (remove) fs::remove_all(s.dir);
    }
    if (remove) fs::remove(root);
    return 0;
}
