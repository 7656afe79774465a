// The rollback journal: a clean run leaves none, a journal an interrupted run left is rolled back
// at the next start (one marked complete is not), also after the directory was copied elsewhere;
// an undo that fails itself is carried out before the Rubrik is used again; a journal that fits
// none of the files in front of it (copied alone from elsewhere, about a link, with crafted
// sizes) changes nothing, is set aside and told in a box; only sound journals are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "store/Journal.h"
#include "store/RecordStore.h"
#include "tests/support/EntryScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* kFiles[] = {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd", "JXKAAT.jxd"};
const int kLengths[] = {60, 60, 60, 1170};
const std::string kBoxLine1 = "\"Ein Journal (jxjournl.dat)\"";
const std::string kBoxLine2 = "\"passt nicht zu diesen Dateien\"";

std::string dirOf(const DataDir& d) {
    return d.path().string() + "/";
}

// Copies every file of `from` into `to`.
void copyFiles(const DataDir& from, const DataDir& to) {
    for (const auto& e : fs::directory_iterator(from.path()))
        fs::copy_file(e.path(), to.path() / e.path().filename(),
                      fs::copy_options::overwrite_existing);
}

void markComplete(const DataDir& d) {
    std::string j = d.read(Journal::FileName);
    j[4] = 'C';  // the state byte, outside the checksum
    d.write(Journal::FileName, j);
}

// A save interrupted after the A, G and S records were written: the journal is on the disk, the
// T file is still old.
void interruptedSave(const DataDir& d) {
    Dos dos;
    RecordFile files[4];
    Journal j(dos, dirOf(d));
    for (int i = 0; i < 4; ++i) {
        files[i].open(dirOf(d) + kFiles[i], kLengths[i]);
        int64_t size = files[i].sizeBytes();
        j.keepAppend(files[i], size, padded("NEU", kLengths[i]), size + kLengths[i]);
    }
    j.begin();
    for (int i = 0; i < 3; ++i) files[i].write(files[i].wholeRecords() + 1, "NEU");
}

// A change of record 2 interrupted in the middle of the T record: A, G and S are new, the T
// record is new in its first half only (a torn write).
void tornChange(const DataDir& d) {
    Dos dos;
    RecordFile files[4];
    Journal j(dos, dirOf(d));
    for (int i = 0; i < 4; ++i) {
        files[i].open(dirOf(d) + kFiles[i], kLengths[i]);
        j.keepChange(files[i], kLengths[i], padded("GEAENDERT", kLengths[i]));
    }
    j.begin();
    for (int i = 0; i < 3; ++i) files[i].write(2, "GEAENDERT");
    std::string half = padded("GEAENDERT", 585);
    files[3].writeAt(1170, half.data(), half.size());
}

// The earlier form of the journal (old sizes only) of a save interrupted after the A file: it
// fits the files by names and sizes, but it could as well come from anywhere.
void interruptedSaveOfTheEarlierForm(const DataDir& d) {
    Journal::Contents c;
    c.earlierForm = true;
    RecordFile a;
    for (int i = 0; i < 4; ++i) {
        int64_t size = static_cast<int64_t>(fs::file_size(d.path() / kFiles[i]));
        c.entries.push_back({kFiles[i], size, size, size, "", ""});
    }
    d.write(Journal::FileName, Journal::encode(c));
    a.open(dirOf(d) + kFiles[0], 60);
    a.write(a.wholeRecords() + 1, "NEU");
}

Journal::Recovery recover(const DataDir& d) {
    Dos dos;
    return Journal::recover(dos, dirOf(d));
}

}  // namespace

TEST(Journal, ACleanRunLeavesNone) {
    DataDir d;
    viewertest::addNumbered(d, 1, 2);
    auto r = play(d, toNewData() +
                         "type A\nkey Alt+U\nkey Enter\nkey Esc\nkey 1\nkey d\ntype X\n"
                         "key Alt+U\nkey Space\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("JXKAAA.jxd").size(), 180u);
    for (const auto& [name, bytes] : snapshot(d.path()))
        EXPECT_TRUE(name.find("jxjournl") == std::string::npos && name.find(".new") == name.npos)
            << name;
}

TEST(Journal, AnInterruptedSaveIsRolledBackAtStartUp) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "marked complete" : "not complete");
        DataDir d;
        viewertest::addNumbered(d, 1, 3);
        Files before = snapshot(d.path());
        interruptedSave(d);
        if (complete) {
            RecordFile t;
            t.open(dirOf(d) + kFiles[3], 1170);
            t.write(4, "NEU");
            markComplete(d);
        }
        Files interrupted = snapshot(d.path());
        auto r = play(d, std::string(kToMainMenu) + "key 1\ncells viewer\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_FALSE(has(r.trace, "FEHLER"));  // silently
        EXPECT_FALSE(has(r.trace, kBoxLine1));
        EXPECT_FALSE(r.exists(Journal::FileName));
        // Rolled back to three records, or the finished save's four, never a mix; the main
        // screen counts what the viewer shows.
        const char* count = complete ? " 4" : " 3";
        EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), complete ? interrupted : before));
        EXPECT_EQ(lastCaption(r.trace, 14), count);
        EXPECT_EQ(captions(r.trace, 1, "Ges.:").front(), count);
    }
}

// A journal of the directory's own interrupted write fits its files wherever they were copied
// together, a torn write included.
TEST(Journal, ItsOwnInterruptedWritesAreRolledBackWhereverTheFilesWent) {
    struct Case {
        const char* name;
        std::function<void(const DataDir&)> interrupt;
        bool copied;
    } cases[] = {
        {"a save", interruptedSave, false},
        {"a save, copied elsewhere with its files", interruptedSave, true},
        {"a change torn inside the text record", tornChange, false},
        {"a torn change, copied elsewhere", tornChange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d, elsewhere;
        viewertest::addNumbered(d, 1, 3);
        Files before = snapshot(d.path());
        c.interrupt(d);
        ASSERT_TRUE(fs::exists(d.path() / Journal::FileName));
        const DataDir& at = c.copied ? elsewhere : d;
        if (c.copied) copyFiles(d, elsewhere);
        EXPECT_EQ(recover(at), Journal::Recovery::RolledBack);
        EXPECT_TRUE(sameRecordFiles(snapshot(at.path()), before));
        EXPECT_FALSE(fs::exists(at.path() / Journal::FileName));
        EXPECT_FALSE(fs::exists(at.path() / Journal::SetAsideName));
    }
}

// A journal that does not fit the files in front of it is not carried out: the files stay as
// they are, whatever they are, and no file grows; the journal is kept as jxjournl.dat.bad (an
// older one replaced).
TEST(Journal, AJournalThatFitsNoneOfTheFilesIsSetAside) {
    DataDir outside;
    struct Case {
        const char* name;
        std::function<void(const DataDir&)> make;
    } cases[] = {
        {"the journal of another directory's interrupted save, copied alone",
         [](const DataDir& d) {
             DataDir other;
             viewertest::addNumbered(other, 1, 3);
             interruptedSave(other);
             viewertest::addNumbered(d, 1, 50);
             fs::copy_file(other.path() / Journal::FileName, d.path() / Journal::FileName);
         }},
        {"the journal of an interrupted save, copied onto a later state of the same files",
         [](const DataDir& d) {
             DataDir other;
             viewertest::addNumbered(other, 1, 3);
             interruptedSave(other);
             RecordFile t;
             t.open(dirOf(other) + kFiles[3], 1170);
             t.write(4, "NEU");
             copyFiles(other, d);
             d.addRecords(1, {viewertest::numbered(5), viewertest::numbered(6)});
         }},
        {"a record file that is a link to a file elsewhere",
         [&outside](const DataDir& d) {
             viewertest::addNumbered(d, 1, 3);
             interruptedSave(d);
             fs::rename(d.path() / kFiles[3], outside.path() / "text.dat");
             fs::create_symlink(outside.path() / "text.dat", d.path() / kFiles[3]);
         }},
        {"crafted sizes of 64 TiB",
         [](const DataDir& d) {
             viewertest::addNumbered(d, 1, 3);
             Journal::Contents c;
             int64_t huge = int64_t{1} << 46;
             for (int i = 0; i < 4; ++i)
                 c.entries.push_back({kFiles[i], huge, huge, huge - kLengths[i],
                                      std::string(kLengths[i], 'x'),
                                      std::string(kLengths[i], 'y')});
             d.write(Journal::FileName, Journal::encode(c));
         }},
        // The earlier form keeps old sizes and bytes only: it is never carried out, not even on
        // the files whose save it was about, and one from elsewhere cannot undo what is stored.
        {"the directory's own save under a journal of the earlier form",
         [](const DataDir& d) {
             viewertest::addNumbered(d, 1, 3);
             interruptedSaveOfTheEarlierForm(d);
         }},
        {"a journal of the earlier form from elsewhere, fitting by names and sizes alone",
         [](const DataDir& d) {
             viewertest::addNumbered(d, 1, 3);
             Journal::Contents c;
             c.earlierForm = true;
             for (int i = 0; i < 4; ++i)
                 c.entries.push_back({kFiles[i], kLengths[i], kLengths[i], 0, "",
                                      padded("FOREIGN JOURNAL ###", kLengths[i])});
             d.write(Journal::FileName, Journal::encode(c));
         }},
        {"crafted sizes of the earlier form",
         [](const DataDir& d) {
             viewertest::addNumbered(d, 1, 3);
             Journal::Contents c;
             c.earlierForm = true;
             c.entries.push_back({kFiles[3], int64_t{1} << 46, 0, 0, "", ""});
             d.write(Journal::FileName, Journal::encode(c));
         }},
        {"a change whose record holds neither its old nor its new bytes",
         [](const DataDir& d) {
             DataDir other;
             viewertest::addNumbered(other, 1, 3);
             tornChange(other);
             d.addRecords(
                 1, {viewertest::numbered(1), {"AZ 9", "G", "S", "T"}, viewertest::numbered(3)});
             fs::copy_file(other.path() / Journal::FileName, d.path() / Journal::FileName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        c.make(d);
        d.write(Journal::SetAsideName, "an older one");
        std::string journal = d.read(Journal::FileName);
        Files before = snapshot(d.path()), outsideBefore = snapshot(outside.path());
        EXPECT_EQ(recover(d), Journal::Recovery::SetAside);
        EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
        EXPECT_EQ(snapshot(outside.path()), outsideBefore);
        for (const char* name : kFiles)
            if (fs::exists(d.path() / name)) {
                EXPECT_LE(fs::file_size(d.path() / name), before[name].size()) << name;
            }
        EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
        EXPECT_EQ(d.read(Journal::SetAsideName), journal);
    }
}

// The user learns of a journal set aside in a box at start-up, after the disclaimer; the files
// are shown as they are. A journal set aside later (before a Rubrik is opened) is told on the next
// main screen; the box comes once in a run.
TEST(Journal, ASetAsideJournalIsToldInABoxOnce) {
    DataDir d, other;
    viewertest::addNumbered(other, 1, 3);
    interruptedSave(other);
    viewertest::addNumbered(d, 1, 50);
    fs::copy_file(other.path() / Journal::FileName, d.path() / Journal::FileName);
    Files before = snapshot(d.path());
    auto r = play(d, "key Enter\nkey Enter\nkey Enter\nkey 1\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(countOf(r.trace, kBoxLine1), 1);
    EXPECT_NE(r.trace.find(kBoxLine1 + "\ntext 180 210 1 " + kBoxLine2 +
                               "\ntext 200 210 1 \"und wurde beiseitegelegt.\"",
                           r.trace.find("\"dem Rechtsanwalt Ihrer Wahl !\"")),
              std::string::npos);
    EXPECT_FALSE(has(r.trace, "FEHLER"));
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
    EXPECT_EQ(lastCaption(r.trace, 14), " 50");
    EXPECT_EQ(captions(r.trace, 1, "Ges.:").front(), " 50");
    EXPECT_TRUE(r.exists(Journal::SetAsideName));

    // Later in a run: the store tells the spine once.
    Dos dos;
    RecordStore store(dos);
    store.dataDir = dirOf(d);
    store.countRubriken();
    EXPECT_FALSE(store.takeJournalNotice());
    for (bool first : {true, false}) {
        fs::copy_file(other.path() / Journal::FileName, d.path() / Journal::FileName);
        store.openRubrik(1);
        store.closeRubrik(store.current);
        EXPECT_EQ(store.takeJournalNotice(), first);
        EXPECT_FALSE(store.takeJournalNotice());
        EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
    }
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
}

TEST(Journal, AnUndoThatFailsIsCarriedOutBeforeTheRubrikIsUsedAgain) {
    DataDir d;
    viewertest::addNumbered(d, 1, 3);
    Files before = snapshot(d.path());
    // The S write fails, and so does every cut of the undo: the journal stays. After the error
    // box the faults are gone; opening the Rubrik carries out the journal first.
    auto r = play(d, toNewData() +
                         "type A\nkey Alt+U\nfault write ENOSPC 3 JXKAA\n"
                         "fault truncate EIO every JXKAA\nkey Enter\nfault clear\nkey Enter\n"
                         "key 1\ncells viewer\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, "!!! FEHLER !!! Nr.: 61"));
    EXPECT_FALSE(r.exists(Journal::FileName));
    EXPECT_FALSE(r.exists(Journal::SetAsideName));
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
    EXPECT_EQ(captions(r.trace, 1, "Ges.:").front(), " 3");
}

TEST(Journal, OnlySoundJournalsAboutRecordFilesAreRead) {
    Journal::Contents c;
    c.entries.push_back(
        {"JXKAAT.jxd", 2340, 3510, 1755, std::string(1170, 'n'), std::string(585, 'o')});
    c.entries.push_back({"JXKAJA.jxd", 0, 60, 0, std::string(60, 'n'), ""});
    std::string good = Journal::encode(c);
    auto back = Journal::decode(good);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->complete);
    EXPECT_FALSE(back->earlierForm);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[0].oldBytes, std::string(585, 'o'));
    EXPECT_EQ(back->entries[0].newBytes, std::string(1170, 'n'));
    EXPECT_EQ(back->entries[0].oldSize, 2340);
    EXPECT_EQ(back->entries[0].newSize, 3510);
    EXPECT_EQ(back->entries[0].offset, 1755);
    // Torn at any length, or one byte changed: nothing is read.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(Journal::decode(good.substr(0, n))) << n;
    for (size_t at : {size_t{6}, size_t{20}, good.size() / 2, good.size() - 1}) {
        std::string bad = good;
        bad[at] ^= 1;
        EXPECT_FALSE(Journal::decode(bad)) << at;
    }
    // A journal about any other file, or whose sizes and bytes do not go together, is refused.
    using E = Journal::Entry;
    for (const E& e :
         {E{"jxtitel.dat", 0, 0, 0, "", ""}, E{"../JXKAAA.jxd", 0, 0, 0, "", ""},
          E{"JXKAKA.jxd", 0, 0, 0, "", ""},
          E{"JXKAAA.jxd", 120, 60, 60, std::string(60, 'n'), std::string(60, 'o')},  // shrinks
          E{"JXKAAA.jxd", 0, 60, 30, std::string(60, 'n'), ""},     // new bytes past the new size
          E{"JXKAAA.jxd", 0, 1200, 0, std::string(1171, 'n'), ""},  // more than a record
          E{"JXKAAA.jxd", 0, int64_t{1} << 47, 0, "", ""}}) {
        Journal::Contents other;
        other.entries.push_back(e);
        EXPECT_FALSE(Journal::decode(Journal::encode(other))) << e.name << " " << e.offset;
    }
    // The earlier form: old sizes and old bytes within them.
    Journal::Contents earlier;
    earlier.earlierForm = true;
    earlier.entries.push_back({"JXKAAT.jxd", 2340, 2340, 1170, "", std::string(1170, 'o')});
    auto old = Journal::decode(Journal::encode(earlier));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->earlierForm);
    EXPECT_EQ(old->entries[0].oldBytes, std::string(1170, 'o'));
    earlier.entries[0].oldSize = 2000;  // old bytes beyond the old size
    EXPECT_FALSE(Journal::decode(Journal::encode(earlier)));
}

TEST(Journal, TheFuzzersSeedsAreSoundJournals) {
    bool both[2] = {false, false};
    for (const auto& e :
         fs::directory_iterator(fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "journal")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto c = Journal::decode(bytes);
        ASSERT_TRUE(c) << e.path();
        EXPECT_EQ(Journal::encode(*c), bytes) << e.path();
        both[c->earlierForm] = true;
    }
    EXPECT_TRUE(both[0] && both[1]) << "seeds of both forms";
}

TEST(Journal, AForeignFileUnderItsNameTouchesNoRecord) {
    DataDir d;
    viewertest::addNumbered(d, 1, 2);
    Files before = snapshot(d.path());
    d.write(Journal::FileName, "JXJ2P garbage that is no journal");
    EXPECT_EQ(recover(d), Journal::Recovery::Removed);
    EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
    // A link under its name is no journal of the directory's: left alone, as is its target.
    DataDir other;
    viewertest::addNumbered(other, 1, 3);
    interruptedSave(other);
    std::string target = other.read(Journal::FileName);
    fs::create_symlink(other.path() / Journal::FileName, d.path() / Journal::FileName);
    EXPECT_EQ(recover(d), Journal::Recovery::None);
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
    EXPECT_EQ(other.read(Journal::FileName), target);
}

TEST(ReplacingAFile, FlushesTheDirectoryAfterTheRename) {
    DataDir d;
    d.write("jxtitel.dat", "alt");
    Dos dos;
    Faults::instance().clear();
    // The second flush is the directory's: its failure is reported, the new file is in place.
    Faults::instance().add({FaultOp::Sync, EIO, 2, false, ""});
    try {
        dos.writeFileReplacing(dirOf(d) + "jxtitel.dat", "neu");
        ADD_FAILURE() << "the directory was not flushed";
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), 57);
    }
    Faults::instance().clear();
    EXPECT_EQ(d.read("jxtitel.dat"), "neu");
}
