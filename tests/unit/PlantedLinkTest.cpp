// A data directory from elsewhere (an archive, a backup, a synced folder) may hold symbolic links
// under the names the program writes beside a file and renames (PATH.new) or replaces: every
// such file is made new, never through the link, so the file the link points to stays as it was
// (or is never made) and the file written is a regular file of the directory. A record file that
// is itself a link (or has another name, a hard link) is given a file of its own before any
// writer writes it; one that leads nowhere is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "store/Journal.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/SearchTestSupport.h"
#include "tests/support/StreamText.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"
#include "tools/judex-import/DirectoryImport.h"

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

namespace {

// How Rubrik 1's A file is linked. `victim` is the file behind the link, which no writer may
// change (or make).
struct Link {
    const char* name;
    bool dangling;
    // Links JXKAAA.jxd of `d`; returns the victim's path.
    std::function<fs::path(const DataDir& d, const DataDir& elsewhere)> make;
};

const Link kLinks[] = {
    {"a symbolic link to a file elsewhere", false,
     [](const DataDir& d, const DataDir& elsewhere) {
         fs::path victim = elsewhere.path() / "victim.dat";
         fs::rename(d.path() / "JXKAAA.jxd", victim);
         fs::create_symlink(victim, d.path() / "JXKAAA.jxd");
         return victim;
     }},
    {"a symbolic link to Rubrik 2's A file beside it", false,
     [](const DataDir& d, const DataDir&) {
         fs::remove(d.path() / "JXKAAA.jxd");  // Rubrik 2 holds the same two records
         fs::create_symlink("JXKABA.jxd", d.path() / "JXKAAA.jxd");
         return d.path() / "JXKABA.jxd";
     }},
    {"a symbolic link that leads nowhere", true,
     [](const DataDir& d, const DataDir& elsewhere) {
         fs::path victim = elsewhere.path() / "victim.dat";
         fs::remove(d.path() / "JXKAAA.jxd");
         fs::create_symlink(victim, d.path() / "JXKAAA.jxd");
         return victim;
     }},
    {"a second name (a hard link) of a file elsewhere", false,
     [](const DataDir& d, const DataDir& elsewhere) {
         fs::path victim = elsewhere.path() / "victim.dat";
         fs::rename(d.path() / "JXKAAA.jxd", victim);
         fs::create_hard_link(victim, d.path() / "JXKAAA.jxd");
         return victim;
     }},
};

// What a writer ends with: the error it showed or reported (0 none) and its messages.
struct Written {
    int error = 0;
    std::string messages;
};

struct Writer {
    const char* name;
    std::function<void(const DataDir&)> fixture;  // beyond Rubriken 1 and 2 of two records
    std::function<Written(const DataDir&)> run;
    // The error it ends with when the link leads nowhere.
    int refused = 75;
};

Written played(const DataDir& d, const std::string& script) {
    PlayResult r = play(d, withDir(script, d));
    EXPECT_EQ(r.exitCode, 0);
    return {errorBoxNumber(r.trace), ""};
}

const Writer kWriters[] = {
    {"a new record", [](const DataDir&) {},
     [](const DataDir& d) { return played(d, toNewData() + kTypeRecord + "key Enter\n"); }},
    {"a change", [](const DataDir&) {},
     [](const DataDir& d) {
         return played(d, viewertest::toViewer() + "key d\ntype X\nkey Alt+U\nkey Esc\n");
     },
     // A Rubrik whose A file cannot be read counts no records: there is none to change.
     0},
    {"the ASCII import",
     [](const DataDir& d) { d.write("in.txt", " 1\r\nAZ 9\r\nG\r\nS\r\nEOF\r\n"); },
     [](const DataDir& d) { return played(d, importAscii("@DIR/in.txt") + "key Enter\n"); }},
    {"the import of the JUDEX-Format",
     [](const DataDir& d) {
         DataDir source;
         source.addRecords(1, {{"Q 1", "G", "S", "T"}});
         fs::create_directory(d.path() / "src");
         for (char letter : {'A', 'G', 'S', 'T'})
             fs::copy_file(source.path() / rubrikFile(1, letter),
                           d.path() / "src" / rubrikFile(1, letter));
     },
     [](const DataDir& d) { return played(d, importOwn("@DIR/src") + "key Enter\n"); }},
    {"judex-import", [](const DataDir&) {},
     [](const DataDir& d) {
         std::string input = "Rubrik,Aktenzeichen,Gericht,Stichwort,Text\r\n1,AZ 9,G,S,T\r\n";
         ImportRequest request;
         request.input = input;
         request.inputName = "in.csv";
         request.dir = d.path().string();
         std::FILE* f = std::tmpfile();
         int status = importRecords(request, f);
         Written w{0, readAndClose(f)};
         if (status != import_status::Done) {
             auto at = w.messages.find("(Fehler ");
             w.error = at == std::string::npos ? -1 : std::atoi(w.messages.c_str() + at + 8);
         }
         return w;
     }},
};

void linkFixture(const DataDir& d, const Writer& writer) {
    twoRecords(d);
    viewertest::addNumbered(d, 2, 2);
    writer.fixture(d);
}

// The files of Rubrik `stem` ("JXKAA") in a snapshot.
Files rubrikFiles(const Files& all, const std::string& stem) {
    Files out;
    for (const auto& [name, bytes] : all)
        if (name.compare(0, stem.size(), stem) == 0) out[name] = bytes;
    return out;
}

}  // namespace

// Every writer of the record files, on a Rubrik whose A file is a link: the file behind the link
// never changes. A link that leads somewhere (or a second name) gives way to a file of the
// directory's own that the writer writes as it would write an unlinked one; one that leads
// nowhere is refused with 75, and nothing is made where it points.
TEST(PlantedLink, ARecordFileThatIsALinkIsNeverWrittenThrough) {
    for (const Writer& writer : kWriters) {
        // What the writer leaves in an unlinked directory.
        Files clean;
        {
            DataDir d;
            linkFixture(d, writer);
            Files fresh = snapshot(d.path());
            Written w = writer.run(d);
            ASSERT_EQ(w.error, 0) << writer.name << ": " << w.messages;
            clean = snapshot(d.path());
            ASSERT_NE(rubrikFiles(clean, "JXKAA"), rubrikFiles(fresh, "JXKAA")) << writer.name;
        }
        for (const Link& link : kLinks) {
            SCOPED_TRACE(std::string(writer.name) + ", " + link.name);
            DataDir d, elsewhere;
            linkFixture(d, writer);
            fs::path victim = link.make(d, elsewhere);
            std::string victimBefore = link.dangling ? "" : slurpFile(victim);
            Files before = snapshot(d.path());
            Written w = writer.run(d);
            fs::path a = d.path() / "JXKAAA.jxd";
            if (link.dangling) {
                EXPECT_EQ(w.error, writer.refused) << w.messages;
                EXPECT_FALSE(fs::exists(victim)) << "made through the link";
                EXPECT_TRUE(fs::is_symlink(a));
                EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
                if (!w.messages.empty()) {
                    EXPECT_NE(w.messages.find("JXKAAA.jxd"), std::string::npos) << w.messages;
                    EXPECT_NE(w.messages.find("Verweis ins Leere"), std::string::npos)
                        << w.messages;
                }
            } else {
                EXPECT_EQ(w.error, 0) << w.messages;
                EXPECT_EQ(slurpFile(victim), victimBefore) << "written through the link";
                EXPECT_FALSE(fs::is_symlink(a));
                EXPECT_EQ(fs::hard_link_count(a), 1u);
                Files now = snapshot(d.path());
                EXPECT_EQ(rubrikFiles(now, "JXKAA"), rubrikFiles(clean, "JXKAA"));
                EXPECT_EQ(rubrikFiles(now, "JXKAB"), rubrikFiles(before, "JXKAB"));
                expectRecordFilesInStep(now);
            }
            EXPECT_FALSE(fs::exists(d.path() / "JXKAAA.jxd.new"));
            EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
        }
    }
}
