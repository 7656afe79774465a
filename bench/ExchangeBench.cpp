// Import, export and the duplicate check at a million records, side by side with grep over the
// same files: a data directory of ten Rubriken of 100,000 records (invented German text in code
// page 437, unique Aktenzeichen), an ASCII exchange file of 100,000 new records and the same
// records as the CSV judex-export writes. Each measure runs the real program headless from a
// script, start-up included, or the real judex-import. Beside them 10,000 of the courts'
// decision files as the portal gives them (ZIPs of about 30 KB, bench/decision-zips.py) go
// through judex-import into the million, side by side with one Python process that only opens
// the same ZIPs and parses their XML (zipfile and xml.etree). The generated data are deleted at
// the end (TMPDIR says where they go). The data directory has its search index, built once and
// brought up to date (untimed) after every measure that changes the record files: the imports
// and a change in place are measured with the index kept in step (the program's index read first
// at `settle`, judex-import noting it) and without (today's program run, no index read).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/RunJudex.h"
#include "bench/BenchData.h"
#include "exchange/AsciiExchange.h"
#include "platform/Cp437.h"
#include "platform/FilePrinter.h"
#include "platform/WorkerPool.h"
#include "platform/headless/HeadlessBackend.h"
#include "store/AktenzeichenIndex.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"
#include "tools/judex-export/RecordExport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRubriken = 10;
constexpr int kPerRubrik = 100000;
constexpr int kImported = 100000;
constexpr int kDecisions = 10000;

fs::path gRoot, gData, gSource, gExport, gDecisions;
std::map<std::string, double> gSeconds;  // mean wall time of each measure

void generate() {
    gRoot = fs::temp_directory_path() / ("judex-exchange-bench-" + std::to_string(::getpid()));
    gData = gRoot / "data";
    gSource = gRoot / "source";
    gExport = gRoot / "export";
    gDecisions = gRoot / "decisions";
    // The program's path line takes 60 characters: a longer TMPDIR would leave the import and
    // export measures nothing to read or write.
    if ((gSource / "neu.txt").string().size() > 60 ||
        (gExport / "rubrik1.txt").string().size() > 60) {
        std::fprintf(stderr,
                     "exchange bench: %s is too long a path for the program's path line; "
                     "set TMPDIR to a shorter directory\n",
                     gRoot.c_str());
        std::exit(2);
    }
    for (const fs::path& p : {gData, gSource, gExport}) fs::create_directories(p);
    benchdata::DataShape shape;
    shape.rubriken = kRubriken;
    shape.recordsPerRubrik = kPerRubrik;
    benchdata::writeDataDir(gData, shape);
    // The new records: Aktenzeichen found nowhere in the database.
    benchdata::RecordGenerator generator(42);
    RubrikTable table;
    std::string ascii, csv = csvHeader();
    for (int n = 1; n <= kImported; ++n) {
        const benchdata::Record& g =
            generator.next(cp437::fromUtf8("Ü " + std::to_string(n) + "/2026 Neu"));
        int r = 1 + n % kRubriken;
        appendAsciiRecord(ascii, r, g.a, g.g, g.s, g.t);
        ExportRecord e{cp437::toUtf8(table.caption(r)),
                       r,
                       n,
                       exportField(g.a),
                       exportField(g.g),
                       exportField(g.s),
                       exportText(g.t)};
        appendCsvRow(csv, e);
    }
    std::ofstream(gSource / "neu.txt", std::ios::binary) << ascii;
    std::ofstream(gSource / "neu.csv", std::ios::binary) << csv;
    std::string make = "python3 '" JUDEX_DECISION_ZIPS "' make '" + gDecisions.string() + "' " +
                       std::to_string(kDecisions);
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "the decision ZIPs were not made\n");
}

// Brings the data directory's search index up to date (made at the first call): after a measure
// that cut the record files back, every record is checked against it.
void refreshIndex() {
    static Dos dos;
    static const RubrikTable table;
    SearchIndex index(dos, table, gData.string() + "/");
    index.update(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, AllCores);
    // On the disk before the next measure, whose syncs would otherwise write it out.
    ::sync();
}

// The whole program run for a script, in the data directory.
void runProgram(const std::string& script) {
    fs::path cwd = fs::current_path();
    fs::current_path(gData);
    VirtualClock clock;
    HeadlessBackend backend(parseScript(script), {(gRoot / "out").string(), "", true}, clock);
    FilePrinter printer((gRoot / "printer.txt").string());
    benchmark::DoNotOptimize(runJudex(backend, printer));
    fs::current_path(cwd);
}

// Past the disclaimer, "no file box", to the main menu.
const std::string kStart = "key Enter\nkey Left\nkey Enter\n";

void record(const std::string& name, benchmark::State& state, double seconds) {
    gSeconds[name] += seconds / static_cast<double>(state.max_iterations);
}

template <class F>
double timed(F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string recordFiles(bool aOnly) {
    std::string list;
    for (const std::string& path : benchdata::recordFiles(gData, aOnly)) list += " '" + path + "'";
    return list;
}

// The records an import added to the data directory since `before`, which it is cut back to.
int64_t cutBackTo(const benchdata::RubrikRecords& before) {
    benchdata::RubrikRecords after = benchdata::rubrikRecords(gData);
    int64_t grown = 0;
    for (int r = 1; r <= kRubriken; ++r) grown += after[r] - before[r];
    benchdata::cutBack(gData, before);
    return grown;
}

void grepOver(benchmark::State& state, bool aOnly, const char* name) {
    std::string cmd = "LC_ALL=C grep -c -F -i Mietminderung" + recordFiles(aOnly) + " >/dev/null";
    for (auto _ : state) {
        double s = timed([&] {
            if (std::system(cmd.c_str()) < 0) state.SkipWithError("grep failed");
        });
        state.SetIterationTime(s);
        record(name, state, s);
    }
}

void GrepDatabase(benchmark::State& state) {
    grepOver(state, false, "grep 40 files");
}
void GrepAFiles(benchmark::State& state) {
    grepOver(state, true, "grep 10 A files");
}

// The ASCII import of 100,000 records with AZ-Kontrolle on, `before` and `after` the script
// (`settle`: the index read first, or brought up to date after); the data directory is cut back
// to its million records after each run.
void asciiImport(benchmark::State& state, const char* name, const std::string& before = "",
                 const std::string& after = "") {
    std::string script =
        before + kStart + "key n\nclick 185 336\nkey i\nkey Right\nkey Enter\nkey Enter\n" +
        "type " + (gSource / "neu.txt").string() + "\nkey Enter\nkey Enter\n" + after;
    benchdata::RubrikRecords records = benchdata::rubrikRecords(gData);
    for (auto _ : state) {
        double s = timed([&] { runProgram(script); });
        state.SetIterationTime(s);
        record(name, state, s);
        if (cutBackTo(records) != kImported) state.SkipWithError("import incomplete");
        refreshIndex();
    }
}
void AsciiImport(benchmark::State& state) {
    asciiImport(state, "ASCII import 100k");
}
void AsciiImportIndexKept(benchmark::State& state) {
    asciiImport(state, "ASCII import 100k, index kept", "settle\n");
}
void AsciiImportIndexUpdated(benchmark::State& state) {
    asciiImport(state, "ASCII import 100k, index kept+updated", "settle\n", "settle\n");
}
// The start-up of the program with its index read and checked (`settle`), to the main menu.
void StartWithIndex(benchmark::State& state) {
    for (auto _ : state) {
        double s = timed([&] { runProgram("settle\n" + kStart); });
        state.SetIterationTime(s);
        record("start-up with the index read", state, s);
    }
}

// judex-import called with `arguments` and the data directory, timed as `name`; it must add
// `expected` records, which are cut back after each run.
void timedJudexImport(benchmark::State& state, const std::string& arguments, const char* name,
                      int64_t expected) {
    std::string cmd =
        std::string(JUDEX_IMPORT_PATH) + " " + arguments + " '" + gData.string() + "' 2>/dev/null";
    benchdata::RubrikRecords before = benchdata::rubrikRecords(gData);
    for (auto _ : state) {
        int status = 0;
        double s = timed([&] { status = std::system(cmd.c_str()); });
        state.SetIterationTime(s);
        record(name, state, s);
        if (cutBackTo(before) != expected || status != 0)
            state.SkipWithError("judex-import incomplete");
        refreshIndex();
    }
}

// The same 100,000 records as CSV through judex-import, AZ-Kontrolle on (no title file): the
// program that a user runs, from reading the file to the summary, the data directory's lock,
// key index and journal included.
// The CSV's path for the shell, quoted (built by appending: no false -Wrestrict of GCC 12).
std::string csvArgument() {
    std::string quoted = "'";
    quoted += (gSource / "neu.csv").string();
    quoted += '\'';
    return quoted;
}

void JudexImport(benchmark::State& state) {
    timedJudexImport(state, csvArgument(), "judex-import 100k (CSV)", kImported);
}

// The same without a search index in the data directory (its files moved aside meanwhile).
void JudexImportNoIndex(benchmark::State& state) {
    fs::path aside = gRoot / "index-aside";
    fs::create_directories(aside);
    for (int r = 1; r <= kRubriken; ++r) {
        fs::path f = SearchIndex::fileName(gData.string() + "/", r);
        fs::rename(f, aside / f.filename());
    }
    timedJudexImport(state, csvArgument(), "judex-import 100k (CSV), no index", kImported);
    for (int r = 1; r <= kRubriken; ++r) {
        fs::path f = SearchIndex::fileName(gData.string() + "/", r);
        fs::rename(aside / f.filename(), f);
    }
    refreshIndex();
}

// 10,000 decision ZIPs through judex-import into Rubrik 1 of the million (its key index built,
// every ZIP read and checked, then written under the journal).
void JudexImportDecisions(benchmark::State& state) {
    timedJudexImport(state, "--rubrik 1 '" + gDecisions.string() + "'",
                     "judex-import 10k decision ZIPs", kDecisions);
}

// One Python process opening the same 10,000 ZIPs and parsing their XML, nothing else.
void PythonDecisions(benchmark::State& state) {
    std::string cmd =
        "python3 '" JUDEX_DECISION_ZIPS "' read '" + gDecisions.string() + "' >/dev/null";
    for (auto _ : state) {
        int status = 0;
        double s = timed([&] { status = std::system(cmd.c_str()); });
        state.SetIterationTime(s);
        record("python zipfile+etree 10k ZIPs", state, s);
        if (status != 0) state.SkipWithError("python failed");
    }
}

// The ASCII export of the whole Rubrik 1 (100,000 records).
void AsciiExport(benchmark::State& state) {
    fs::path target = gExport / "rubrik1.txt";
    std::string script = kStart + "key 1\nkey e\nkey e\nkey Left\nkey Enter\nkey i\nkey Right\n" +
                         "key Enter\nkey Enter\ntype " + target.string() +
                         "\nkey Enter\nkey Enter\n";
    for (auto _ : state) {
        fs::remove(target);
        double s = timed([&] { runProgram(script); });
        state.SetIterationTime(s);
        record("ASCII export 100k", state, s);
        if (!fs::exists(target) || fs::file_size(target) < 100000u * 200)
            state.SkipWithError("export incomplete");
    }
    fs::remove(target);
}

// A change in place of record 1 of Rubrik 1 (a letter typed and taken back, then "Übernehmen"):
// the run less the same run that stops before it; `settle` first for the index kept in step.
// AZ-Kontrolle is off (a title file), so that no duplicate check runs.
void changeInPlace(benchmark::State& state, const char* name, const std::string& before) {
    const fs::path titles = gData / "jxtitel.dat";
    std::ofstream(titles, std::ios::binary) << cp437::fromUtf8(
        "Verkehrsrecht\r\nBank & Versicherung\r\nReiserecht\r\n"
        "Familie & Soziales\r\nMietrecht\r\nHaus & Grundstück\r\n"
        "Allgemeinrecht\r\nBeruf & Freizeit\r\nSteuerrecht\r\n"
        "Tips & Notizen\r\n 0 \r\n 1 \r\n 10 \r\n");
    const std::string typed = before + kStart + "key 1\nkey d\ntype X\nkey Backspace\n";
    for (auto _ : state) {
        const double with = timed([&] { runProgram(typed + "key Alt+U\n"); });
        const double without = timed([&] { runProgram(typed); });
        state.SetIterationTime(std::max(0.0, with - without));
        record(name, state, std::max(0.0, with - without));
        // Without the index read, the change leaves it stale for the next measure.
        if (before.empty()) refreshIndex();
    }
    fs::remove(titles);
}
void ChangeInPlace(benchmark::State& state) {
    changeInPlace(state, "change in place", "");
}
void ChangeInPlaceIndexKept(benchmark::State& state) {
    changeInPlace(state, "change in place, index kept", "settle\n");
}

// The duplicate check of one typed Aktenzeichen against the million stored ones, leaving the
// field: a run of the program that types it, its key index built on the way.
void DuplicateCheck(benchmark::State& state) {
    std::string script = kStart + "key n\ntype 7 bvr 99999/99\nkey Tab\n";
    for (auto _ : state) {
        double s = timed([&] { runProgram(script); });
        state.SetIterationTime(s);
        record("duplicate check (program run)", state, s);
    }
}

// The same program run up to the Aktenzeichen field without leaving it: what start-up costs.
void StartToField(benchmark::State& state) {
    std::string script = kStart + "key n\ntype 7 bvr 99999/99\n";
    for (auto _ : state) {
        double s = timed([&] { runProgram(script); });
        state.SetIterationTime(s);
        record("start-up to the field", state, s);
    }
}

// A later check in the same run, with the index built: one lookup.
void DuplicateLookup(benchmark::State& state) {
    RubrikTable table;
    AktenzeichenIndex index;
    index.bind(gData.string() + "/");
    index.refresh(table);
    std::string key = "7BVR99999/99";
    for (auto _ : state) {
        double s = timed([&] { benchmark::DoNotOptimize(index.find(table, key)); });
        state.SetIterationTime(s);
        record("duplicate lookup, index built", state, s);
    }
}

}  // namespace

BENCHMARK(GrepDatabase)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(GrepAFiles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiImport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiImportIndexKept)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiImportIndexUpdated)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartWithIndex)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(JudexImport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(JudexImportNoIndex)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeInPlace)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeInPlaceIndexKept)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(JudexImportDecisions)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PythonDecisions)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiExport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToField)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DuplicateCheck)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DuplicateLookup)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf(
        "generating 1,000,000 records, an exchange file of 100,000 and 10,000 decision "
        "ZIPs ...\n");
    generate();
    refreshIndex();
    // What generating wrote is on the disk before anything is measured.
    ::sync();
    benchmark::RunSpecifiedBenchmarks();
    double grepAll = gSeconds["grep 40 files"], grepA = gSeconds["grep 10 A files"];
    double python = gSeconds["python zipfile+etree 10k ZIPs"];
    std::printf("\n%-40s %10s %8s\n", "measure", "ms", "ratio");
    for (auto& [name, s] : gSeconds) {
        bool duplicate = name.find("duplicate") != std::string::npos;
        bool decisions = name.find("decision ZIPs") != std::string::npos;
        double ref = decisions ? python : duplicate ? grepA : grepAll;
        std::printf("%-40s %10.1f %8.3f%s\n", name.c_str(), s * 1000, s / ref,
                    decisions   ? "  (of python zipfile+etree)"
                    : duplicate ? "  (of grep 10 A files)"
                    : name.rfind("grep", 0) == 0 || name.rfind("python", 0) == 0
                        ? ""
                        : "  (of grep 40 files)");
    }
    fs::remove_all(gRoot);
    benchmark::Shutdown();
    return 0;
}
