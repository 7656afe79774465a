// Every write path stopped hard (as by kill -9) at each of its file operations in turn: at the
// next start every Rubrik is as before or as after, never mixed, and the main screen counts what
// the viewer shows.
#include <gtest/gtest.h>

#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/ViewerTestSupport.h"

#ifdef JUDEX_PLAY_PATH
namespace {

// The common starting state: Rubrik 1 with its records and a log from an earlier run. The log path
// needs that old working.tmp, since without it there would be no "before" to compare the replaced
// file with.
void threeRecords(const DataDir& d) {
    viewertest::addNumbered(d, 1, 3);
    writeTitlesAzCheckOff(d);
    d.write("working.tmp", "\"01-02-2025\"\r\n\"08:00:00\"\r\n\"09:00:00\"\r\n");
}

// In each script @FAULT stands right before the step that starts the writing, so the typing and
// menu keys ahead of it stay outside the part under test. A new entry should place it just as
// late, but ahead of the first write.
const KillPath kPaths[] = {
    {"new record",
     threeRecords,
     toNewData() + "type AZ 9/99\nkey Tab\ntype LG\nkey Alt+U\n@FAULT\nkey Enter\n",
     1,
     {}},
    {"new record into a linked Rubrik",
     [](const DataDir& d) {
         threeRecords(d);
         linkRubrikElsewhere(d, 1);
     },
     toNewData() + "type AZ 9/99\nkey Tab\ntype LG\nkey Alt+U\n@FAULT\nkey Enter\n",
     1,
     {"elsewhere/T", "elsewhere/G"}},
    {"change",
     threeRecords,
     viewertest::toViewer() + "key d\ntype X\n@FAULT\nkey Alt+U\nkey Esc\n",
     1,
     {}},
    {"title file",
     [](const DataDir& d) {
         threeRecords(d);
         // Five settings and then ten titles, the layout the program takes over at start-up.
         // Because that happens before any key, @FAULT is the first line of this script, ahead of
         // the way to the main menu.
         std::string setup = "\"/tmp/x\"\r\n\"export.txt\"\r\n\"\"\r\n 1 \r\n 1 \r\n";
         for (int r = 1; r <= 10; ++r) setup += "Titel " + std::to_string(r) + "\r\n";
         d.write("jxsetup.dat", setup);
     },
     "@FAULT\n" + std::string(kToMainMenu),
     1,
     {"jxtitel.dat"}},
    {"import",
     [](const DataDir& d) {
         threeRecords(d);
         d.write("in.txt", " 1\r\nAZ 1\r\nG\r\nS\r\nEOF\r\n 2\r\nAZ 2\r\nG\r\nS\r\nEOF\r\n");
     },
     toImportDialog() + "key i\nkey Right\nkey Enter\nkey Enter\ntype @DIR/in.txt\n@FAULT\n"
                        "key Enter\nkey Enter\nkey Esc\n",
     1,
     {}},
    {"import own format",
     [](const DataDir& d) {
         std::filesystem::create_directories(d.path() / "src");
         // Built under the numbers 2 and 3 and then moved to src, so the data directory itself has
         // no files of these Rubriken before the import brings them in.
         d.addRecords(2, {{"Q 1", "G", "S", "T"}, {"Q 2", "G", "S", "T"}});
         d.addRecords(3, {{"Q 3", "G", "S", "T"}});
         for (const char* stem : {"JXKAB", "JXKAC"})
             for (char letter : {'A', 'G', 'S', 'T'}) {
                 std::string name = std::string(stem) + letter + ".jxd";
                 std::filesystem::rename(d.path() / name, d.path() / "src" / name);
             }
         threeRecords(d);
     },
     toImportDialog() + "key Enter\ntype @DIR/src\n@FAULT\nkey Enter\nkey Enter\nkey Esc\n",
     2,
     {}},
    {"memo",
     [](const DataDir& d) {
         threeRecords(d);
         // An older hit list, so that the search replaces an existing O.tmp instead of creating
         // the first one.
         d.write("O.tmp", "\"ALT\"\r\n1\r\n\"Verkehrsrecht\"\r\n1\r\n\"W\"\r\n1\r\n1\r\n");
     },
     std::string(kToMainMenu) + "@FAULT\nkey s\ntype text\nkey Enter\nkey Esc\n",
     1,
     {"O.tmp"}},
    {"log", threeRecords, std::string(kToMainMenu) + "@FAULT\nkey Esc\n", 1, {"working.tmp"}},
    {"search index build",
     threeRecords,
     "@FAULT\nsettle\n" + std::string(kToMainMenu) + "key Esc\n",
     1,
     {},
     true},
};

// The paths that write records or search, with the search index built first: its notes stopped
// hard anywhere.
std::vector<KillPath> withSearchIndex() {
    std::vector<KillPath> out;
    // The names are compared whole: "new record" does not pick up "new record into a linked
    // Rubrik", and an entry renamed in kPaths drops out of this list without a message.
    for (const KillPath& p : kPaths)
        for (const char* name : {"new record", "change", "import", "import own format", "memo"})
            if (std::string(p.name) == name) {
                KillPath q = p;
                // Put ahead of the whole script, settle lets the index finish before @FAULT. The
                // "search index build" entry has it the other way round, because there the build
                // itself is what gets stopped.
                q.script = "settle\n" + p.script;
                q.indexed = true;
                out.push_back(q);
            }
    return out;
}

class KillLoop : public ::testing::TestWithParam<KillPath> {};

// GoogleTest accepts only letters, digits and underscores here, so "new record" becomes
// "new_record". Blanks are all that is replaced: a path name with a hyphen would be refused.
std::string testName(const ::testing::TestParamInfo<KillPath>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

}  // namespace

TEST_P(KillLoop, AtEveryFileOperation) {
    const KillPath& path = GetParam();
    KillLoopResult r = runKillLoop(path, JUDEX_PLAY_PATH);
    std::printf("kill loop %s: %d runs, %d stopped hard\n", path.name, r.runs, r.kills);
    for (const std::string& line : r.outcomes) std::printf("  %s\n", line.c_str());
    // A path whose @FAULT is never followed by a file operation would pass without testing a
    // thing; at least one hard stop must have happened.
    EXPECT_GT(r.kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, KillLoop, ::testing::ValuesIn(kPaths), testName);
// The same path names come up again here; the prefix of its own keeps these tests apart from those
// under Paths.
INSTANTIATE_TEST_SUITE_P(WithSearchIndex, KillLoop, ::testing::ValuesIn(withSearchIndex()),
                         testName);
#endif
