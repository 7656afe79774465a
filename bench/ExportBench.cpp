// judex-export over a Rubrik of many records, as CSV and as JSON lines: the time per record must
// stay the same from a hundred thousand to a million records (the export streams).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    line.resize(78, ' ');
    std::string text = line + line + line;
    text.resize(1170, ' ');
    const std::pair<char, std::string> files[] = {
        {'A', ""}, {'G', "Landgericht K\x94ln"}, {'S', "Stichwort"}, {'T', text}};
    for (const auto& [letter, content] : files) {
        std::ofstream out(dir / (std::string("JXKAA") + letter + ".jxd"), std::ios::binary);
        std::string record = content;
        record.resize(letter == 'T' ? 1170 : 60, ' ');
        for (int n = 1; n <= records; ++n) {
            if (letter == 'A') {
                std::string az = "AZ " + std::to_string(n) + "/95";
                record.replace(0, az.size(), az);
            }
            out << record;
        }
    }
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
