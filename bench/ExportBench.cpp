// judex-export over a Rubrik of many records, as CSV and as JSON lines: the time per record must
// stay the same from a hundred thousand to a million records (the export streams).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "store/Datensatz.h"
#include "store/RecordAppender.h"
#include "store/RubrikTable.h"
#include "tools/judex-export/RecordExport.h"

namespace fs = std::filesystem;

namespace {

// A data directory whose Rubrik 1 holds `records` records with umlauts, quotes and three text
// lines each.
fs::path makeDataDir(int records) {
    fs::path dir = fs::temp_directory_path() / ("judex-export-bench-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(records));
    fs::create_directories(dir);
    std::string line = "Ein Text mit \x84\x94\x81 und \"Anf\x81hrung\", Komma.";
    line.resize(Datensatz::LineWidth, ' ');
    std::string text = line + line + line;
    RecordAppender out(RubrikTable(), dir.string() + "/", 1);
    for (int n = 1; n <= records; ++n)
        out.append("AZ " + std::to_string(n) + "/95", "Landgericht K\x94ln", "Stichwort", text);
    out.flush();
    return dir;
}

void exportAll(benchmark::State& state, ExportFormat format) {
    int records = static_cast<int>(state.range(0));
    fs::path dir = makeDataDir(records);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (!exportDatabase(dir.string() + "/", format, sink)) state.SkipWithError("write failed");
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * records);
    fs::remove_all(dir);
}

void BM_ExportCsv(benchmark::State& state) {
    exportAll(state, ExportFormat::Csv);
}
void BM_ExportJson(benchmark::State& state) {
    exportAll(state, ExportFormat::JsonLines);
}

}  // namespace

BENCHMARK(BM_ExportCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportJson)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
