// The word search and the keyword list over a million records (ten Rubriken of 100,000, about
// 1.3 GB), each run through the whole program from "Suchen" (or "Liste") to the list or the
// message, side by side with `LC_ALL=C grep -c -F -i TERM` over the same 40 record files, warm.
// The data directory is generated once into a temporary directory and removed at the end.
// Also measures the peak memory of a judex-play run that shows the keyword list of all Rubriken.
//
// usage: judex-search-bench [--records-per-rubrik N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "bench/BenchData.h"
#include "platform/Cp437.h"
#include "platform/FilePrinter.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

namespace {

// Terms the benchmark looks for. The planted word stands in four records out of five.
const std::string kNowhere = "Erbbaurecht";
const std::string kPlanted = "Berufung";

fs::path gDir;
int64_t gRecords = 0, gPlanted = 0;
std::map<std::string, std::vector<double>> gSeconds;  // every iteration's time per measure
long gListKB = 0, gMenuKB = 0;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The whole program run of `script` in this process, on the data directory; seconds.
double runProgram(const std::string& script) {
    VirtualClock clock;
    HeadlessBackend backend(parseScript(script), {(gDir / "out").string(), "", true}, clock);
    FilePrinter printer((gDir / "out" / "printer.txt").string());
    auto start = WallClock::now();
    runJudex(backend, printer);
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

const char* kToMenu = "key Enter\nkey Enter\n";

// The search from "Suchen" to the list: the run with the search, less the same run that leaves
// the input bar with Esc instead (start-up, main screen, typing).
double timeSearch(const std::string& term) {
    std::string typed = std::string(kToMenu) + "key s\ntype " + term + "\n";
    double with = runProgram(typed + "key Enter\n");
    double without = runProgram(typed + "key Esc\n");
    return std::max(0.0, with - without);
}

double timeKeywordList() {
    double with = runProgram(std::string(kToMenu) + "key l\n");
    double without = runProgram(std::string(kToMenu));
    return std::max(0.0, with - without);
}

std::vector<std::string> recordFiles() {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(gDir))
        if (e.path().extension() == ".jxd") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// `LC_ALL=C grep -c -F -i TERM` over the 40 record files; seconds, output discarded.
double timeGrep(const std::string& term) {
    std::vector<std::string> args = {"grep", "-c", "-F", "-i", term};
    for (const std::string& f : recordFiles()) args.push_back(f);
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
        execvp("grep", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

void record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    gSeconds[name].push_back(seconds);
}

void SearchNowhere(benchmark::State& state) {
    for (auto _ : state) record(state, "search-nowhere", timeSearch(kNowhere));
}
void GrepNowhere(benchmark::State& state) {
    for (auto _ : state) record(state, "grep-nowhere", timeGrep(kNowhere));
}
void Search80Percent(benchmark::State& state) {
    for (auto _ : state) record(state, "search-80", timeSearch(kPlanted));
}
void Grep80Percent(benchmark::State& state) {
    for (auto _ : state) record(state, "grep-80", timeGrep(kPlanted));
}
void SearchTwoTerms(benchmark::State& state) {
    for (auto _ : state) record(state, "search-and", timeSearch(kNowhere + "+" + kPlanted));
}
void KeywordListAll(benchmark::State& state) {
    for (auto _ : state) record(state, "keywords", timeKeywordList());
}

// The header of the all-Rubriken hit list, as the trace of a run shows it.
std::string hitHeader(const std::string& term) {
    fs::path trace = gDir / "out" / "trace.txt";
    VirtualClock clock;
    HeadlessBackend backend(
        parseScript(std::string(kToMenu) + "key s\ntype " + term + "\nkey Enter\n"),
        {(gDir / "out").string(), trace.string(), true}, clock);
    FilePrinter printer((gDir / "out" / "printer.txt").string());
    runJudex(backend, printer);
    std::ifstream in(trace);
    std::string line, header;
    while (std::getline(in, line))
        if (line.find(" gefunden\"") != std::string::npos) header = line;
    return header;
}

// Peak resident memory of a judex-play child that runs the script and ends; kilobytes. A forked
// child's figure starts from what this process held when it forked, so this is measured while
// this process is still small (before any search ran in it).
long peakMemoryKB(const std::string& script) {
    fs::path file = gDir / "out" / "peak.play";
    std::ofstream(file) << script;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        execl(JUDEX_PLAY_PATH, "judex-play", "--dir", gDir.c_str(), "--out", (gDir / "out").c_str(),
              file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

void warmUp() {
    // Reads every file once so that both sides run on the page cache.
    std::vector<char> buf(1 << 22);
    for (const std::string& f : recordFiles()) {
        std::ifstream in(f, std::ios::binary);
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        }
    }
    timeGrep(kNowhere);
    timeSearch(kNowhere);
}

void report() {
    auto m = [](const char* name) { return median(gSeconds[name]); };
    double grepNowhere = m("grep-nowhere"), grep80 = m("grep-80");
    std::printf("\n%lld records (%lld hold \"%s\"), medians of every iteration:\n",
                static_cast<long long>(gRecords), static_cast<long long>(gPlanted),
                kPlanted.c_str());
    struct Row {
        const char* what;
        double search, grep, limit;
    } rows[] = {
        {"term found nowhere", m("search-nowhere"), grepNowhere, 0.15},
        {"term in 80 % of the records", m("search-80"), grep80, 0.5},
        {"\"a+b\", a found nowhere", m("search-and"), grepNowhere, 0.25},
        {"keyword list of all Rubriken", m("keywords"), grepNowhere, 0.15},
    };
    std::printf("%-32s %10s %10s %8s %8s\n", "measure", "JUDEX s", "grep s", "ratio", "limit");
    for (const Row& r : rows)
        std::printf("%-32s %10.4f %10.4f %8.3f %8.2f %s\n", r.what, r.search, r.grep,
                    r.grep > 0 ? r.search / r.grep : 0.0, r.limit,
                    r.grep > 0 && r.search / r.grep <= r.limit ? "ok" : "MISSED");
    std::printf("hit list header for \"%s\": %s\n", kPlanted.c_str(), hitHeader(kPlanted).c_str());
    std::printf(
        "peak memory (maximum resident set) of judex-play: keyword list of all Rubriken %.1f MB, "
        "main menu only %.1f MB (limit 200 MB)\n",
        gListKB / 1024.0, gMenuKB / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int64_t perRubrik = 100000;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records-per-rubrik") == 0 && i + 1 < argc)
            perRubrik = std::atoll(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    gDir = fs::temp_directory_path() / ("judex-search-bench-" + std::to_string(::getpid()));
    fs::create_directories(gDir / "out");
    struct RemoveData {
        ~RemoveData() {
            std::error_code ec;
            fs::remove_all(gDir, ec);
        }
    } removeData;
    for (const std::string& w : {kNowhere, kPlanted})
        if (benchdata::vocabularyHolds(cp437::fromUtf8(w == kPlanted ? "BERUFUNG" : "ERBBAURECHT")))
            std::fprintf(stderr, "the vocabulary holds %s: the counts are off\n", w.c_str());
    benchdata::DataShape shape;
    shape.recordsPerRubrik = perRubrik;
    shape.plantedWord = kPlanted;
    auto start = WallClock::now();
    gPlanted = benchdata::writeDataDir(gDir, shape);
    gRecords = shape.rubriken * perRubrik;
    std::fprintf(stderr, "generated %lld records in %.1f s\n", static_cast<long long>(gRecords),
                 std::chrono::duration<double>(WallClock::now() - start).count());
    gListKB = peakMemoryKB(std::string(kToMenu) + "key l\n");
    gMenuKB = peakMemoryKB(kToMenu);
    fs::path cwd = fs::current_path();
    fs::current_path(gDir);
    warmUp();

    const int iterations = 5;
    auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
    };
    add("Search/nowhere", SearchNowhere);
    add("Grep/nowhere", GrepNowhere);
    add("Search/80percent", Search80Percent);
    add("Grep/80percent", Grep80Percent);
    add("Search/twoTerms", SearchTwoTerms);
    add("KeywordList/all", KeywordListAll);
    benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    fs::current_path(cwd);
    return 0;
}
