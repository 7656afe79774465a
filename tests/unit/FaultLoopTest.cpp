// Every write path under a failure at each of its file operations in turn (disk full, an I/O
// error, a short write): the files of every Rubrik stay in step, no old record changes, a record
// the program did not report as failed is there, the error box shows, and the program goes on.
#include <gtest/gtest.h>

#include "search/MemoFile.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/SearchTestSupport.h"
#include "tests/support/ViewerTestSupport.h"

namespace {

const std::string kTypeRecord =
    "type AZ 1/95\nkey Tab\ntype LG Köln\nkey Tab\ntype Miete\nkey Tab\ntype Zeile eins\n"
    "key Alt+U\n";

void twoRubriken(const DataDir& d) {
    viewertest::addNumbered(d, 1, 3);
    viewertest::addNumbered(d, 2, 1);
    writeTitlesAzCheckOff(d);
}

// Gives the directory "src" in `d` Rubrik r in JUDEX-Format, n records.
void moveIntoSource(const DataDir& d, int r, int n) {
    std::filesystem::create_directories(d.path() / "src");
    std::vector<DataDir::Record> records(n, {"Q 1", "G", "S", "T"});
    d.addRecords(r, records);
    for (char letter : {'A', 'G', 'S', 'T'}) {
        std::string name = std::string("JXKA") + static_cast<char>('A' + r - 1) + letter + ".jxd";
        std::filesystem::rename(d.path() / name, d.path() / "src" / name);
    }
}

std::string fileOf(const Files& f, const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
}

bool hasAfterBox(const FaultRun& run, const std::string& what) {
    const std::string& t = run.result->trace;
    auto box = t.find("!!! FEHLER !!!");
    return box != std::string::npos && t.find(what, box) != std::string::npos;
}

// A record path: a run that showed the error box changed no record, one that did not holds
// exactly what the run without fault wrote.
void recordsBeforeOrAfter(const FaultRun& run) {
    if (run.box) {
        EXPECT_TRUE(sameRecordFiles(run.now, *run.before)) << "a failed write changed records";
    } else {
        EXPECT_TRUE(sameRecordFiles(run.now, *run.clean)) << "a write reported done is missing";
    }
}

// A file written whole or not at all: the old content or the new one, the new one when no error
// was shown.
void oldOrNew(const FaultRun& run, const std::string& name) {
    std::string now = fileOf(run.now, name), old = fileOf(*run.before, name),
                fresh = fileOf(*run.clean, name);
    EXPECT_TRUE(now == old || now == fresh) << name << " is neither old nor new";
    if (!run.box) {
        EXPECT_EQ(now, fresh) << name;
    }
}

// Each record file of `now` holds what it held `before` and, after it, a part of what the run
// without fault added (an import keeps every record it wrote before a failure). `dir` picks the
// files of a directory in the data directory ("out/").
void growsTowardsClean(const FaultRun& run, const std::string& dir = "") {
    for (const auto& [name, bytes] : *run.clean) {
        if (name.compare(0, dir.size(), dir) != 0 || name.find(".jxd") == std::string::npos)
            continue;
        if (dir.empty() && name.find('/') != std::string::npos) continue;
        std::string old = fileOf(*run.before, name), now = fileOf(run.now, name);
        EXPECT_EQ(now.compare(0, old.size(), old), 0) << name << ": an old record changed";
        EXPECT_EQ(bytes.compare(0, now.size(), now), 0) << name << ": not what the import wrote";
    }
}

// A Rubrik whose files are linked elsewhere: the files behind the links never change, and once
// a write is reported done the Rubrik's files are its own.
void linkedFilesKept(const FaultRun& run) {
    for (const char* name : {"elsewhere/T", "elsewhere/G"})
        EXPECT_EQ(fileOf(run.now, name), fileOf(*run.before, name)) << name << " written";
    if (!run.box) {
        for (const char* name : {"JXKAAT.jxd", "JXKAAG.jxd"}) {
            std::filesystem::path p = run.result->dir / name;
            EXPECT_FALSE(std::filesystem::is_symlink(p)) << name;
            EXPECT_EQ(std::filesystem::hard_link_count(p), 1u) << name;
        }
    }
}

const std::string kImport =
    " 1\r\nAZ 1\r\nG\r\nS\r\nEOF\r\n 2\r\nAZ 2\r\nG\r\nS\r\nZeile\r\nEOF\r\n"
    " 1\r\nAZ 3\r\nG\r\nS\r\nEOF\r\n";

const FaultPath kPaths[] = {
    {"new record", [](const DataDir& d) { twoRubriken(d); },
     toNewData() + kTypeRecord + "@FAULT\nkey Enter\nfault clear\nkey x\ncells after\n", nullptr,
     [](const FaultRun& run) {
         recordsBeforeOrAfter(run);
         if (run.box)  // back on the main screen
             EXPECT_TRUE(hasAfterBox(run, "caption 0 \"Thema: Auswahl\""));
         else  // the next record is typed on an empty form
             EXPECT_EQ(fieldRow(*run.result, "after", 4), padded("x", 60));
     }},
    {"change", [](const DataDir& d) { twoRubriken(d); },
     viewertest::toViewer() +
         "key d\ntype X\n@FAULT\nkey Alt+U\nfault clear\nkey x\nkey Right\ncells after\n",
     nullptr,
     [](const FaultRun& run) {
         // The viewer reads the record again after the change; an error there shows the box
         // although the change is on the disk.
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before) || sameRecordFiles(run.now, *run.clean));
         if (!run.box) {
             EXPECT_TRUE(sameRecordFiles(run.now, *run.clean));
         }
         // The viewer goes on (it pages to record 2), or the main screen after a failed change.
         if (run.box) {
             EXPECT_TRUE(hasAfterBox(run, "caption 0 \"Thema: Auswahl\"") ||
                         viewertest::shownAktenzeichen(*run.result, "after") == "AZ 2/95");
         } else {
             EXPECT_EQ(viewertest::shownAktenzeichen(*run.result, "after"), "AZ 2/95");
         }
     }},
    {"new record into a linked Rubrik",
     [](const DataDir& d) {
         twoRubriken(d);
         linkRubrikElsewhere(d, 1);
     },
     toNewData() + kTypeRecord + "@FAULT\nkey Enter\nfault clear\nkey x\ncells after\n", nullptr,
     [](const FaultRun& run) {
         recordsBeforeOrAfter(run);
         linkedFilesKept(run);
     }},
    {"change in a linked Rubrik",
     [](const DataDir& d) {
         twoRubriken(d);
         linkRubrikElsewhere(d, 1);
     },
     viewertest::toViewer() + "key d\ntype X\n@FAULT\nkey Alt+U\nfault clear\nkey x\ncells after\n",
     nullptr,
     [](const FaultRun& run) {
         // As for a change: the viewer's read after it may fail with the change on the disk.
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before) || sameRecordFiles(run.now, *run.clean));
         if (!run.box) {
             EXPECT_TRUE(sameRecordFiles(run.now, *run.clean));
         }
         linkedFilesKept(run);
     }},
    {"print", [](const DataDir& d) { twoRubriken(d); },
     viewertest::toViewer() + "@FAULT\nkey b\nfault clear\nkey x\nkey Right\ncells after\n",
     [](int box, const FaultKind&) { return box == 27 || box == 57; },
     [](const FaultRun& run) {
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
         EXPECT_EQ(viewertest::shownAktenzeichen(*run.result, "after"), "AZ 2/95");
         if (!run.box) {
             EXPECT_NE(run.result->printed.find("JUDEX-Datenausdruck"), std::string::npos);
         }
     }},
    {"title file",
     [](const DataDir& d) {
         twoRubriken(d);
         std::string setup = "\"/tmp/x\"\r\n\"export.txt\"\r\n\"\"\r\n 1 \r\n 1 \r\n";
         for (int r = 1; r <= 10; ++r) setup += "Titel " + std::to_string(r) + "\r\n";
         d.write("jxsetup.dat", setup);
     },
     "@FAULT\n" + std::string(kToMainMenu) + "fault clear\nkey Enter\ncells after\n", nullptr,
     [](const FaultRun& run) {
         // A failed test for the setup file's presence skips it silently, as for a missing one.
         bool setupSkipped = fileOf(run.now, "jxsetup.dat") == fileOf(*run.before, "jxsetup.dat");
         if (!setupSkipped || run.box) oldOrNew(run, "jxtitel.dat");
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
         if (run.box) {
             EXPECT_TRUE(hasAfterBox(run, "caption 0 \"Thema: Auswahl\""));
         }
     }},
    {"memo",
     [](const DataDir& d) {
         twoRubriken(d);
         d.addRecords(3, searchtest::worded(3));
         d.write("O.tmp", "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n");
     },
     std::string(kToMainMenu) + "@FAULT\nkey s\ntype wort\nkey Enter\nfault clear\nkey Enter\n"
                                "key x\ncells after\n",
     nullptr,
     [](const FaultRun& run) {
         // The memo is the old one or a whole new one. A Rubrik whose file test fails counts as
         // one without files, so its hits may be missing from the new one.
         std::string memo = fileOf(run.now, "O.tmp");
         if (memo != fileOf(*run.before, "O.tmp")) {
             HitTable now, clean = parseMemo(fileOf(*run.clean, "O.tmp"));
             EXPECT_NO_THROW(now = parseMemo(memo)) << "a torn memo";
             EXPECT_LE(now.size(), clean.size());
         }
         if (!run.box && memo != fileOf(*run.clean, "O.tmp")) {
             EXPECT_LT(parseMemo(memo).size(), parseMemo(fileOf(*run.clean, "O.tmp")).size());
         }
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
         if (run.box) {
             EXPECT_TRUE(hasAfterBox(run, "caption 0 \"Thema: Auswahl\""));
         }
     }},
    {"import",
     [](const DataDir& d) {
         twoRubriken(d);
         d.write("in.txt", kImport);
     },
     toImportDialog() + "key i\nkey Right\nkey Enter\nkey Enter\ntype @DIR/in.txt\n@FAULT\n"
                        "key Enter\nfault clear\nkey Enter\ntype Q\ncells end\n",
     nullptr,
     [](const FaultRun& run) {
         growsTowardsClean(run);
         // After an error box, or a whole import, the editor goes on where it was. (A failed
         // test for the file's presence is a missing file, with its own message.)
         if (run.box || sameRecordFiles(run.now, *run.clean)) {
             EXPECT_EQ(fieldRow(*run.result, "end", 4), padded("Q", 60));
         }
     }},
    {"import own format",
     [](const DataDir& d) {
         moveIntoSource(d, 1, 2);
         moveIntoSource(d, 3, 1);
         twoRubriken(d);
     },
     toImportDialog() + "key Enter\ntype @DIR/src\n@FAULT\nkey Enter\nfault clear\nkey Enter\n"
                        "type Q\ncells end\n",
     nullptr,
     [](const FaultRun& run) {
         growsTowardsClean(run);
         if (run.box || sameRecordFiles(run.now, *run.clean)) {
             EXPECT_EQ(fieldRow(*run.result, "end", 4), padded("Q", 60));
         }
     }},
    {"export",
     [](const DataDir& d) {
         twoRubriken(d);
         std::filesystem::create_directory(d.path() / "out");
     },
     toExportDialog() + "key e\nkey Left\nkey Enter\nkey Enter\ntype @DIR/out/\n@FAULT\n"
                        "key Enter\nfault clear\nkey Enter\nkey Right\ncells after\n",
     nullptr,
     [](const FaultRun& run) {
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
         expectRecordFilesInStep(run.now, "out/");
         growsTowardsClean(run, "out/");
         // The viewer goes on (the export leaves it at a record of its own choice).
         EXPECT_FALSE(viewertest::shownAktenzeichen(*run.result, "after").empty());
     }},
    {"log",
     [](const DataDir& d) {
         twoRubriken(d);
         d.write("working.tmp", "\"01-02-2025\"\r\n\"08:00:00\"\r\n\"09:00:00\"\r\n");
     },
     std::string(kToMainMenu) + "@FAULT\nkey Esc\nkey Enter\n", nullptr,
     [](const FaultRun& run) {
         oldOrNew(run, "working.tmp");
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
     }},
    {"search index build", [](const DataDir& d) { twoRubriken(d); },
     "@FAULT\nsettle\nfault clear\n" + std::string(kToMainMenu) + "key Esc\nkey Enter\n", nullptr,
     [](const FaultRun& run) {
         // The index is derived data: its failure shows nothing and changes no record.
         EXPECT_EQ(run.box, 0);
         EXPECT_TRUE(sameRecordFiles(run.now, *run.before));
     },
     true},
};

// The paths that write records or search, with the search index built first: its notes (and
// its reading by the search) under the same faults.
std::vector<FaultPath> withSearchIndex() {
    std::vector<FaultPath> out;
    for (const FaultPath& p : kPaths)
        for (const char* name : {"new record", "change", "new record into a linked Rubrik",
                                 "import", "import own format", "memo"})
            if (std::string(p.name) == name) {
                FaultPath q = p;
                q.script = "settle\n" + p.script;
                // Files reached through links are made the Rubrik's own before the write: the
                // index cannot vouch for new files and is left known stale.
                q.indexed = std::string(p.name).find("linked") == std::string::npos;
                out.push_back(q);
            }
    return out;
}

// One test per write path and fault kind, so that they run side by side.
class FaultLoop : public ::testing::TestWithParam<std::tuple<FaultPath, FaultKind>> {};

TEST_P(FaultLoop, AtEveryFileOperation) {
    const auto& [path, kind] = GetParam();
    FaultLoopCounts c = runFaultLoop(path, {kind});
    std::printf("fault loop %s, %s: %d runs, %d faults, %d error boxes, %d journals left\n",
                path.name, kind.token, c.runs, c.faults, c.boxes, c.journals);
    EXPECT_GT(c.faults, 0);
}

std::string testName(const ::testing::TestParamInfo<std::tuple<FaultPath, FaultKind>>& info) {
    std::string name =
        std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).token;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultLoop,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::ValuesIn(kDiskFaults)),
                         testName);
INSTANTIATE_TEST_SUITE_P(WithSearchIndex, FaultLoop,
                         ::testing::Combine(::testing::ValuesIn(withSearchIndex()),
                                            ::testing::ValuesIn(kDiskFaults)),
                         testName);

}  // namespace
