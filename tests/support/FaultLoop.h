#pragma once
// The fault loop: runs one write path of the program again and again, each time on a fresh data
// directory, and fails its 1st, 2nd, 3rd ... file operation (counted from where the path's
// script arms the fault) with each fault kind, until a run completes without the fault firing.
// After every run it checks what must always hold (the program did not crash, the error box
// showed a number that fits the fault, the four files of every Rubrik are in step, nothing is
// left behind but a journal that the next start carries out, that journal fits the files, and
// the search index agrees with the files or is known stale) and hands the run to the path's own
// checker. A new write path is one more FaultPath in a table.

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Play.h"

// A fault as the script names it, and the error number the box shows for it on a disk file.
struct FaultKind {
    const char* token;  // ENOSPC, EIO, short
    int dosError;
};
inline const std::vector<FaultKind> kDiskFaults = {{"ENOSPC", 61}, {"EIO", 57}, {"short", 61}};
inline void PrintTo(const FaultKind& kind, std::ostream* os) {
    *os << kind.token;
}

// The files of a data directory: name -> content; the files of a directory in it as "DIR/NAME".
using Files = std::map<std::string, std::string>;
Files snapshot(const std::filesystem::path& dir);
// The script with "@DIR" replaced by the data directory's path.
std::string withDir(std::string script, const DataDir& d);

struct FaultRun {
    int n = 0;                        // the operation that failed; 0 for the run without fault
    const FaultKind* kind = nullptr;  // nullptr for the run without fault
    const PlayResult* result = nullptr;
    const Files* before = nullptr;  // the data directory before the run
    const Files* clean = nullptr;   // the data directory after the run without fault
    Files now;                      // after the run and the next start's journal recovery
    int box = 0;                    // the number in the first error box, 0 when none
    bool journalLeft = false;       // the run left a journal behind
};

struct FaultPath {
    const char* name;
    std::function<void(const DataDir&)> fixture;
    // The script; "@FAULT\n" marks where the fault is armed (as `fault any KIND N`), "@DIR"
    // stands for the data directory's path.
    std::string script;
    // Whether the error box may show `box` for a fault kind (default: the kind's own number).
    std::function<bool(int box, const FaultKind&)> errorFits;
    // The path's own checks (gtest EXPECTs), run after every run.
    std::function<void(const FaultRun&)> check;
    // The script builds the search index first (`settle`): after a run whose fault did not fire
    // the index must be in step with the files, not merely known stale.
    bool indexed = false;
};

// Names the path in test listings.
inline void PrintTo(const FaultPath& path, std::ostream* os) {
    *os << path.name;
}

struct FaultLoopCounts {
    int runs = 0;      // every run, the one without fault included
    int faults = 0;    // runs in which the fault fired
    int boxes = 0;     // runs that showed the error box
    int journals = 0;  // runs that left a journal for the next start
};

FaultLoopCounts runFaultLoop(const FaultPath& path,
                             const std::vector<FaultKind>& kinds = kDiskFaults);

// The record files (JXKA?{A,G,S,T}.jxd) of two snapshots are equal; a missing file counts as an
// empty one (opening a Rubrik creates its files).
bool sameRecordFiles(const Files& a, const Files& b);
// Every Rubrik's four files (of the data directory, or of the directory `dir` in it, as "out/")
// hold the same number of whole records and nothing more.
void expectRecordFilesInStep(const Files& files, const std::string& dir = "");
// The number in the first error box of a trace, 0 when none was shown.
int errorBoxNumber(const std::string& trace);
// Makes Rubrik r's T file a symbolic link to, and its G file a second name (a hard link) of, a
// file in the directory "elsewhere" in the data directory (snapshot() names them
// "elsewhere/T" and "elsewhere/G"), as a directory from elsewhere may hold them.
void linkRubrikElsewhere(const DataDir& d, int r);

// The same loop with a hard stop (as kill -9) at the N-th file operation, run as a child process
// of judex-play; after each stop the program is started again (which carries out the journal)
// and looks at the Rubrik: every Rubrik must be as before the path or as after it, never mixed,
// the main screen's count of Rubrik `viewRubrik` equal to the viewer's, no journal left or set
// aside, each file of `wholeFiles` either old or new, and the search index agreeing with the
// files or known stale (for an `indexed` path: and in step once an update has run).
struct KillPath {
    const char* name;
    std::function<void(const DataDir&)> fixture;
    std::string script;  // "@FAULT\n" marks where the stop is armed, "@DIR" the data directory
    int viewRubrik = 1;
    std::vector<std::string> wholeFiles;
    // The script builds the search index (`settle`): without a stop it is in step afterwards.
    bool indexed = false;
};

inline void PrintTo(const KillPath& path, std::ostream* os) {
    *os << path.name;
}

struct KillLoopResult {
    int runs = 0;   // runs of the path (the one that completed included)
    int kills = 0;  // runs stopped hard
    // One line per stop: "N OP FILE -> as before|as after".
    std::vector<std::string> outcomes;
};

KillLoopResult runKillLoop(const KillPath& path, const std::string& judexPlay);

// The search index of the directory as the next start reads it agrees with the record files or
// is known stale (tests/support/IndexAgreement.h); `inStep`: none is known stale, and the index
// answers searches.
void expectIndexAgrees(const std::filesystem::path& dir, bool inStep);
