// A data directory from elsewhere (an archive, a backup, a synced folder) may hold symbolic links
// under the names the program writes beside a file and renames (PATH.new) or replaces: every
// such file is made new, never through the link, so the file the link points to stays as it was
// (or is never made) and the file written is a regular file of the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "store/Journal.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/SearchTestSupport.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kTypeRecord = "type AZ 1/95\nkey Tab\ntype LG\nkey Alt+U\n";

void titlesOff(const DataDir& d) {
    writeTitlesAzCheckOff(d);
}

void twoRecords(const DataDir& d) {
    viewertest::addNumbered(d, 1, 2);
    writeTitlesAzCheckOff(d);
}

void exportTarget(const DataDir& d) {
    twoRecords(d);
    fs::create_directory(d.path() / "out");
}

}  // namespace

TEST(PlantedLink, FilesWrittenBesideAndReplacedNeverFollowALink) {
    struct Case {
        const char* path;     // what writes it
        const char* planted;  // the link's name in the data directory
        bool dangling;        // the link leads to a file that does not exist
        std::function<void(const DataDir&)> fixture;
        std::string script;   // "@DIR": the data directory
        const char* written;  // the regular file it leaves ("" none)
        int box;              // the error box shown (0 none)
    } cases[] = {
        {"INFO/SET S", "jxtitel.dat.new", false, titlesOff,
         std::string(kToMainMenu) + "key i\nkey s\nkey Esc\nkey Esc\n", "jxtitel.dat", 0},
        {"the titles of a setup file at start", "jxtitel.dat.new", false,
         [](const DataDir& d) {
             d.write("jxsetup.dat", "\"/tmp\",\"x.txt\",\"\",1,1,A,B,C,D,E,F,G,H,I,J\r\n");
         },
         std::string(kToMainMenu) + "key Esc\n", "jxtitel.dat", 0},
        {"the log at the end", "working.tmp.new", true, titlesOff,
         std::string(kToMainMenu) + "key Esc\n", "working.tmp", 0},
        {"the memo of a search", "O.tmp.new", false,
         [](const DataDir& d) { d.addRecords(3, searchtest::worded(3)); },
         searchtest::searchFromMenu("wort") + "key Esc\nkey Esc\n", "O.tmp", 0},
        {"the journal of a new record", "jxjournl.dat.new", false, titlesOff,
         toNewData() + kTypeRecord + "key Enter\nkey Esc\nkey Esc\n", "", 0},
        {"the journal of a change", "jxjournl.dat.new", true, twoRecords,
         viewertest::toViewer() + "key d\ntype X\nkey Alt+U\nkey Esc\nkey Esc\n", "", 0},
        {"the journal of an import", "jxjournl.dat.new", false,
         [](const DataDir& d) {
             titlesOff(d);
             d.write("in.txt", " 2\r\nAZ 1\r\nG\r\nS\r\nEOF\r\n");
         },
         importAscii("@DIR/in.txt") + "key Enter\n", "", 0},
        {"an ASCII export to a new file", "out/x.txt", true, exportTarget,
         toExportDialog() + exportChoices(1, true, "@DIR/out/x.txt") + "key Enter\n", "out/x.txt",
         0},
        {"an ASCII export replacing the file (<2>)", "out/x.txt", false, exportTarget,
         toExportDialog() + exportChoices(1, true, "@DIR/out/x.txt") +
             "key Right\nkey Right\nkey Enter\nkey Enter\n",
         "out/x.txt", 0},
        {"an export in JUDEX-Format to new files", "out/JXKAAA.jxd", true, exportTarget,
         toExportDialog() + exportChoices(1, false, "@DIR/out/") + "key Enter\n", "", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DataDir d, elsewhere;
        c.fixture(d);
        fs::path victim = elsewhere.path() / "victim.dat";
        if (!c.dangling) elsewhere.write("victim.dat", "not the program's");
        fs::create_symlink(victim, d.path() / c.planted);
        auto r = play(d, withDir(c.script, d));
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(errorBoxNumber(r.trace), c.box);
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(victim)) << "made through the link";
        } else {
            EXPECT_EQ(elsewhere.read("victim.dat"), "not the program's");
        }
        if (*c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.path() / c.written)));
            EXPECT_GT(fs::file_size(d.path() / c.written), 0u);
        }
        // A name written beside is gone after its file is in place.
        if (fs::path(c.planted).extension() == ".new") {
            EXPECT_FALSE(fs::exists(fs::symlink_status(d.path() / c.planted)));
        }
        EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
        expectRecordFilesInStep(snapshot(d.path()));
    }
}
