#pragma once
// Runs the real program headless from a script inside the test process, as judex-play does, on
// a fresh data directory, and gives back what a test checks: exit code, trace, printer bytes,
// the files of the data directory and the cell dumps.

#include <filesystem>
#include <string>
#include <vector>

struct PlayResult {
    int exitCode = -1;
    int faultsFired = 0;  // how many injected faults fired during the run
    std::string trace;
    std::string printed;
    std::filesystem::path dir;  // the data directory
    std::filesystem::path out;  // where shot/cells went
    // The cell dump written by `cells NAME`, as UTF-8 lines.
    std::string cells(const std::string& name) const;
    std::string file(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Row (1-25) of a cell dump.
    std::string cellRow(const std::string& name, int row) const;
};

class DataDir {
  public:
    DataDir();
    // A data directory under `parent` (another file system than the temporary directory's).
    explicit DataDir(const std::filesystem::path& parent);
    ~DataDir();
    const std::filesystem::path& path() const { return dir_; }
    // Writes a file of the data directory with the given bytes.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    // Appends n records to Rubrik r (stem JXKA + letter), each built by `make(i)` as the four
    // fields (Aktenzeichen, Gericht, Stichwort, text of up to 1170 bytes).
    struct Record {
        std::string az, gericht, stichwort, text;
    };
    void addRecords(int rubrik, const std::vector<Record>& records) const;

  private:
    std::filesystem::path dir_;
};

struct PlayOptions {
    bool mouse = true;
    std::string clock = "2026-01-05 09:00:00";
    bool printerUnavailable = false;  // the printer file cannot be opened
    // Background work done before each input (the harness's way, the same run every time); off,
    // it runs on its own thread meanwhile, as in the window.
    bool settleBackground = true;
};

// Runs the script; the start-up dialogs are the script's own business.
PlayResult play(const DataDir& dir, const std::string& script, const PlayOptions& options = {});

// The keys that take a fresh start (no setup file) past the disclaimer and the file-box question
// to the main menu.
inline const char* kToMainMenu = "key Enter\nkey Enter\n";

// A UTF-8 literal as CP437 bytes.
std::string cp(const std::string& utf8);

// Writes a title file with the built-in titles and AZ-Kontrolle AUS (Lastword AN, F7 on
// Lastword), for tests whose saves must not stop at the duplicate check.
void writeTitlesAzCheckOff(const DataDir& d);
