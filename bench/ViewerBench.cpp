// Opening a Rubrik in the record viewer and paging to its last record, for Rubriken of a few
// and of many records: the time must not grow with the size of the Rubrik.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/RunJudex.h"
#include "platform/FilePrinter.h"
#include "platform/headless/HeadlessBackend.h"
#include "store/RecordAppender.h"
#include "store/RubrikTable.h"

namespace fs = std::filesystem;

namespace {

// A data directory whose Rubrik 1 holds `records` records.
fs::path makeDataDir(int records) {
    fs::path dir = fs::temp_directory_path() /
                   ("judex-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records));
    fs::create_directories(dir);
    RecordAppender out(RubrikTable(), dir.string() + "/", 1);
    for (int n = 1; n <= records; ++n) {
        std::string az = "AZ " + std::to_string(n) + "/95";
        out.append(az, az, az, az);
    }
    out.flush();
    return dir;
}

// The whole run: start-up, the main menu, Rubrik 1, then `paging` (script lines).
void runViewer(benchmark::State& state, const std::string& paging) {
    int records = static_cast<int>(state.range(0));
    fs::path dir = makeDataDir(records);
    fs::path cwd = fs::current_path();
    fs::current_path(dir);
    std::string script = "key Enter\nkey Enter\nkey 1\n" + paging;
    for (auto _ : state) {
        VirtualClock clock;
        HeadlessBackend backend(parseScript(script), {(dir / "out").string(), "", true}, clock);
        FilePrinter printer((dir / "printer.txt").string());
        benchmark::DoNotOptimize(runJudex(backend, printer));
    }
    fs::current_path(cwd);
    fs::remove_all(dir);
    state.counters["records"] = records;
}

// Open the Rubrik and jump to its last record.
void OpenAndEnd(benchmark::State& state) {
    runViewer(state, "key End\n");
}

// Open, jump to the last record, then page back and forth a hundred times near the end.
void OpenEndAndPage(benchmark::State& state) {
    std::string paging = "key End\n";
    for (int i = 0; i < 50; ++i) paging += "key Left\nkey Right\n";
    runViewer(state, paging);
}

}  // namespace

BENCHMARK(OpenAndEnd)->Arg(3)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenEndAndPage)->Arg(3)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
