/*
 * Builds a throwaway data directory, fills its record files and runs the program over it from a
 * script. play() makes that directory the working directory for the run and collects the results
 * from a sibling directory ending in "-out". Cell dumps and data files are read from disk only
 * when asked for, so a PlayResult needs its DataDir alive: the destructor removes both
 * directories. Working directory and Faults belong to the whole process, so two runs must not
 * overlap in one process.
 */
#include "tests/support/Play.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "app/RunJudex.h"
#include "platform/Cp437.h"
#include "platform/Faults.h"
#include "platform/FilePrinter.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives an empty string, the same as an empty file;
// PlayResult::exists tells the two apart for the data directory.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::string cp(const std::string& utf8) {
    return cp437::fromUtf8(utf8);
}

void writeTitlesAzCheckOff(const DataDir& d) {
    d.write("jxtitel.dat",
            cp("Verkehrsrecht\r\nBank & Versicherung\r\nReiserecht\r\nFamilie & Soziales\r\n"
               "Mietrecht\r\nHaus & Grundstück\r\nAllgemeinrecht\r\nBeruf & Freizeit\r\n"
               "Steuerrecht\r\nTips & Notizen\r\n 0 \r\n 1 \r\n 10 \r\n"));
}

DataDir::DataDir() : DataDir(fs::temp_directory_path()) {}

DataDir::DataDir(const fs::path& parent) {
    std::random_device rd;
    // The process number and a random number keep test processes running side by side out of each
    // other's directories.
    dir_ = parent / ("judex-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir_);
}

DataDir::~DataDir() {
    // The overloads with an error code do not throw on a file system error; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::remove_all(dir_.parent_path() / (dir_.filename().string() + "-out"), ec);
}

void DataDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
}

std::string DataDir::read(const std::string& name) const {
    return slurp(dir_ / name);
}

void DataDir::addRecords(int rubrik, const std::vector<Record>& records) const {
    // Rubrik 1 gives JXKAA and Rubrik 3 JXKAC, so the texts of Rubrik 3 go to JXKACT.jxd.
    std::string stem = std::string("JXKA") + static_cast<char>('A' + rubrik - 1);
    // Fills with blanks or cuts to exactly n bytes. Record k is found by its offset alone, (k - 1)
    // * 60 or (k - 1) * 1170, so one field of another length would shift all records after it.
    auto pad = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    std::ofstream a(dir_ / (stem + "A.jxd"), std::ios::binary | std::ios::app);
    std::ofstream g(dir_ / (stem + "G.jxd"), std::ios::binary | std::ios::app);
    std::ofstream s(dir_ / (stem + "S.jxd"), std::ios::binary | std::ios::app);
    std::ofstream t(dir_ / (stem + "T.jxd"), std::ios::binary | std::ios::app);
    for (const Record& r : records) {
        a << pad(r.az, 60);
        g << pad(r.gericht, 60);
        s << pad(r.stichwort, 60);
        t << pad(r.text, 1170);
    }
}

std::string PlayResult::cells(const std::string& name) const {
    return slurp(out / (name + ".txt"));
}
std::string PlayResult::file(const std::string& name) const {
    return slurp(dir / name);
}
bool PlayResult::exists(const std::string& name) const {
    return fs::exists(dir / name);
}

std::string PlayResult::cellRow(const std::string& name, int row) const {
    std::istringstream in(cells(name));
    std::string line;
    // Rows count from 1; a row the dump does not have gives an empty string.
    for (int r = 1; std::getline(in, line); ++r)
        if (r == row) return line;
    return {};
}

PlayResult play(const DataDir& dir, const std::string& script, const PlayOptions& options) {
    PlayResult result;
    result.dir = dir.path();
    result.out = dir.path().parent_path() / (dir.path().filename().string() + "-out");
    fs::create_directories(result.out);
    fs::path tracePath = result.out / "trace.txt";
    // The directory "missing" is not created here, so the printer file in it cannot be opened.
    fs::path printerPath = options.printerUnavailable ? result.out / "missing" / "printer.txt"
                                                      : result.out / "printer.txt";
    Faults::instance().clear();
    Faults::instance().resetFired();
    VirtualClock clock;
    clock.setStart(options.clock);
    HeadlessBackend::Options o;
    o.outDir = result.out.string();
    o.traceFile = tracePath.string();
    o.mouse = options.mouse;
    o.settleBackground = options.settleBackground;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    // Returns with exitCode still -1, which tells a run that never started from one ended by an
    // exception (1).
    if (chdir(dir.path().c_str()) != 0) return result;
    {
        // The inner block destroys backend and printer before their files are read below.
        HeadlessBackend backend(parseScript(script), o, clock);
        FilePrinter printer(printerPath.string());
        try {
            // An exception must not leave play(), or the working directory would stay changed for
            // the tests that follow.
            result.exitCode = runJudex(backend, printer);
        } catch (...) {
            result.exitCode = 1;
        }
    }
    if (cwd[0] && chdir(cwd) != 0) {
    }
    result.faultsFired = Faults::instance().fired();
    Faults::instance().clear();
    result.trace = slurp(tracePath);
    result.printed = fs::exists(printerPath) ? slurp(printerPath) : std::string();
    return result;
}
