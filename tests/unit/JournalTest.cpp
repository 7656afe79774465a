// The rollback journal: a clean run leaves none, a journal an interrupted run left is rolled back
// at the next start (one marked complete is not), an undo that fails itself is carried out before
// the Rubrik is used again, and only sound journals about the record files are carried out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "store/Journal.h"
#include "tests/support/EntryScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* kFiles[] = {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd", "JXKAAT.jxd"};
const int kLengths[] = {60, 60, 60, 1170};

std::string dirOf(const DataDir& d) {
    return d.path().string() + "/";
}

// A save interrupted after the A, G and S records were written: the journal of the old sizes is
// on the disk, the T file is still old. `complete` marks the journal as a finished save's.
void interruptedSave(const DataDir& d, bool complete) {
    RecordFile files[4];
    Journal::Contents c;
    c.complete = complete;
    for (int i = 0; i < 4; ++i) {
        files[i].open(dirOf(d) + kFiles[i], kLengths[i]);
        c.entries.push_back({kFiles[i], files[i].sizeBytes(), files[i].sizeBytes(), ""});
    }
    d.write(Journal::FileName, Journal::encode(c));
    for (int i = 0; i < 3; ++i) files[i].write(4, "NEU");
    if (complete) files[3].write(4, "NEU");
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
        interruptedSave(d, complete);
        Files interrupted = snapshot(d.path());
        auto r = play(d, std::string(kToMainMenu) + "key 1\ncells viewer\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_FALSE(has(r.trace, "FEHLER"));  // silently
        EXPECT_FALSE(r.exists(Journal::FileName));
        // Rolled back to three records, or the finished save's four, never a mix; the main
        // screen counts what the viewer shows.
        const char* count = complete ? " 4" : " 3";
        EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), complete ? interrupted : before));
        EXPECT_EQ(lastCaption(r.trace, 14), count);
        EXPECT_EQ(captions(r.trace, 1, "Ges.:").front(), count);
    }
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
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
    EXPECT_EQ(captions(r.trace, 1, "Ges.:").front(), " 3");
}

TEST(Journal, OnlySoundJournalsAboutRecordFilesAreRead) {
    Journal::Contents c;
    c.entries.push_back({"JXKAAT.jxd", 2340, 1170, std::string(1170, 'x')});
    c.entries.push_back({"JXKAJA.jxd", 0, 0, ""});
    std::string good = Journal::encode(c);
    auto back = Journal::decode(good);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->complete);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[0].bytes, std::string(1170, 'x'));
    EXPECT_EQ(back->entries[0].oldSize, 2340);
    // Torn at any length, or one byte changed: nothing is read.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(Journal::decode(good.substr(0, n))) << n;
    for (size_t at : {size_t{6}, size_t{20}, good.size() / 2, good.size() - 1}) {
        std::string bad = good;
        bad[at] ^= 1;
        EXPECT_FALSE(Journal::decode(bad)) << at;
    }
    // A journal about any other file, or with old bytes beyond the old size, is refused.
    for (Journal::Entry e :
         {Journal::Entry{"jxtitel.dat", 0, 0, ""}, Journal::Entry{"../JXKAAA.jxd", 0, 0, ""},
          Journal::Entry{"JXKAKA.jxd", 0, 0, ""},
          Journal::Entry{"JXKAAA.jxd", 10, 5, "abcdefgh"}}) {
        Journal::Contents other;
        other.entries.push_back(e);
        EXPECT_FALSE(Journal::decode(Journal::encode(other))) << e.name;
    }
}

TEST(Journal, TheFuzzersSeedsAreSoundJournals) {
    for (const auto& e :
         fs::directory_iterator(fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "journal")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto c = Journal::decode(bytes);
        ASSERT_TRUE(c) << e.path();
        EXPECT_EQ(Journal::encode(*c), bytes) << e.path();
    }
}

TEST(Journal, AForeignFileUnderItsNameTouchesNoRecord) {
    DataDir d;
    viewertest::addNumbered(d, 1, 2);
    Files before = snapshot(d.path());
    d.write(Journal::FileName, "JXJ1P garbage that is no journal");
    Dos dos;
    EXPECT_TRUE(Journal::recover(dos, dirOf(d)));
    EXPECT_FALSE(fs::exists(d.path() / Journal::FileName));
    EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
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
