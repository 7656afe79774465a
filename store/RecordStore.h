#pragma once
// The record files of the ten Rubriken: four fixed-length files per Rubrik (A, G, S: 60 bytes,
// T: 1170 bytes), records numbered from 1, no header. Two sets can be open at once: the current
// set (always in dataDir) and a second set (duplicate check, export target).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BackgroundTask.h"
#include "platform/Dos.h"
#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"
#include "store/MappedRubriken.h"
#include "store/RecordCount.h"
#include "store/RubrikFileSet.h"
#include "store/RubrikTable.h"
#include "store/SearchIndexUpkeep.h"

class RecordStore {
  public:
    explicit RecordStore(Dos& dos) : dos_(dos) {}

    RubrikTable table;
    std::string dataDir;                        // ends in "/"
    std::array<RecordCount, 11> rubrikCount{};  // index 1-10, from the A files
    RecordCount currentCount;                   // of the current set, from its T file
    RecordCount secondCount;                    // of the second set, from its A file
    int64_t currentRecNo = 1;
    Datensatz currentDatensatz;
    RubrikFileSet current;
    RubrikFileSet second;
    // The compare keys of the stored Aktenzeichen of dataDir; every write below tells it.
    AktenzeichenIndex azIndex;
    // The search index of dataDir, brought up to date in the background; the writes below hold
    // its update off and note what they wrote (store/SearchIndexUpkeep.h).
    SearchIndexUpkeep searchIndex;
    // Work that reads the record files of dataDir on a thread of its own (the memo file of the
    // last search, written from its hits): a record changed in place waits for it first, so
    // that it reads the records as they were when it started. Its failure is the caller's to
    // take. Declared last, so that it has ended before anything else of the store goes.
    BackgroundTask background;

    // Finishes the background work now: the memo file being written, the search index being
    // brought up to date, the kept mappings being warmed (held back: done here). The failure of
    // the memo stays to be taken.
    void settleBackground();

    // The record files of dataDir kept open and mapped from one search to the next, for the
    // search by the index (store/MappedRubriken.h); a file any write changes is mapped anew.
    MappedRubriken& mappedRubriken();
    // Held back (the harness): the background work above, and the warming of the kept mappings,
    // are done when settled (platform/BackgroundTask.h).
    void setHeldBack(bool heldBack);

    // Rolls back a change that an interrupted run left half done (silently: a journal that
    // cannot be carried out now is tried again before a Rubrik is opened), then sets every count
    // from the size of the Rubrik's A file (0 when it is missing or no regular file).
    void countRubriken();
    // True once after a recovery (at start-up or before a Rubrik was opened) set aside a journal
    // that fits none of the files: the user is to be told, once in a run.
    bool takeJournalNotice();
    // Opens the four files of Rubrik r in dataDir as the current set (missing files are created
    // empty); currentCount = T file size / 1170. Any journal left behind is rolled back first.
    void openRubrik(int r);
    // The same for the second set in `dir`; its count = A file size / 60.
    void openRubrikAt(const std::string& dir, int r);
    // Reads record n of the set into currentDatensatz; beyond the end reads bytes 0.
    void readDatensatz(int64_t n) { readDatensatz(current, n); }
    void readDatensatz(RubrikFileSet& set, int64_t n);
    // Writes currentDatensatz as record n of the set (A, G, S, T in that order).
    void writeDatensatz(RubrikFileSet& set, int64_t n);
    void closeRubrik(RubrikFileSet& set);
    void closeAll();

    // Appends currentDatensatz to Rubrik r and makes it durable, under the journal: it is in all
    // four files or in none, whatever fails or stops the program. The record goes one past the
    // last whole record of the longest of the four files, in all four; shorter files are first
    // filled with bytes 0 up to that record, so no whole record of any file is overwritten, no
    // number is skipped, and afterwards the four agree. rubrikCount(r) becomes the new count.
    // A file reached through a link, or with other names, first gets a file of its own
    // (store/RecordFileWriting.h); the file it was stays as it was.
    void appendNewDatensatz(int r);

    // Writes currentDatensatz over record n of the current set and makes it durable, under the
    // journal: the record is wholly new in all four files or wholly old. Linked files first get
    // files of their own, as for an append.
    void overwriteDatensatz(int64_t n);

    // The number of the record an append to the open set writes: one past the last whole record
    // of its longest file.
    static int64_t nextRecordNumber(const RubrikFileSet& set);

  private:
    void openSet(RubrikFileSet& set, const std::string& dir, int r);
    void recoverJournal();
    Dos& dos_;
    std::unique_ptr<MappedRubriken> mapped_;  // for mappedDir_
    std::string mappedDir_;
    bool heldBack_ = false;
    bool journalNotice_ = false, journalNoticeGiven_ = false;
};
