/*
 * Opens, reads, counts and changes the four record files of a Rubrik. Opening a set in dataDir
 * first rolls back what an interrupted write left behind, so counts and records are taken after
 * that. Both writes take their record from currentDatensatz and keep one order: hold off the
 * search index, give linked files their own copies, describe the change to the journal, write,
 * sync, commit, and only then tell the two indexes. A failure once the journal has begun rolls the
 * files back and is thrown on.
 */
#include "store/RecordStore.h"

#include <algorithm>

#include "platform/DosError.h"
#include "store/Journal.h"
#include "store/RecordFileWriting.h"
#include "store/RubrikReader.h"

namespace {

// A field as the record files hold it: cut to or padded with blanks to its width.
std::string fitted(const std::string& data, int64_t length) {
    // "ABC" at length 60 becomes three letters and 57 blanks; 70 characters lose their last ten.
    // The journal thus gets exactly one record's length for each part.
    std::string out = data.substr(0, static_cast<size_t>(length));
    out.resize(static_cast<size_t>(length), ' ');
    return out;
}

}  // namespace

void RecordStore::settleBackground() {
    background.wait();
    searchIndex.settle();
    // Null until the first call of mappedRubriken().
    if (mapped_) mapped_->settle();
}

void RecordStore::setHeldBack(bool heldBack) {
    // Remembered because mapped_ may not exist yet and is replaced when dataDir changes;
    // mappedRubriken() hands the flag to each new one.
    heldBack_ = heldBack;
    background.setHeldBack(heldBack);
    searchIndex.setHeldBack(heldBack);
    if (mapped_) mapped_->setHeldBack(heldBack);
}

MappedRubriken& RecordStore::mappedRubriken() {
    // A change of dataDir destroys the old object, so a reference from an earlier call must not be
    // kept across it.
    if (!mapped_ || mappedDir_ != dataDir) {
        mapped_ = std::make_unique<MappedRubriken>(dos_, table, dataDir);
        mapped_->setHeldBack(heldBack_);
        mappedDir_ = dataDir;
    }
    return *mapped_;
}

void RecordStore::recoverJournal() {
    if (Journal::recover(dos_, dataDir) == Journal::Recovery::SetAside) journalNotice_ = true;
}

bool RecordStore::takeJournalNotice() {
    // Once the user has been told, a later notice is cleared here without being reported.
    bool tell = journalNotice_ && !journalNoticeGiven_;
    journalNotice_ = false;
    journalNoticeGiven_ = journalNoticeGiven_ || tell;
    return tell;
}

void RecordStore::countRubriken() {
    try {
        recoverJournal();
    } catch (const DosError&) {
        // Tried again before the Rubrik is opened, where the error is shown.
    }
    // Reset first, so that a Rubrik skipped below counts as 0 and does not keep its earlier count.
    rubrikCount.fill(RecordCount());
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        // Whatever keeps the A file from being read counts as no file.
        RubrikReader files(table, dataDir, r);
        if (!files.present(dos_, record_part::A, Unreadable::Missing)) continue;
        files.open(record_part::A);
        rubrikCount[r] = RecordCount::ofFile(files.sizeBytes(record_part::A), record_part::A);
    }
}

namespace {

RecordCount countOf(const RubrikFileSet& set, int part) {
    return RecordCount::ofFile(set[part].sizeBytes(), part);
}

}  // namespace

void RecordStore::openSet(RubrikFileSet& set, const std::string& dir, int r) {
    closeRubrik(set);
    // Must come before the files are opened: a rollback can change the sizes from which the counts
    // are taken.
    if (dir == dataDir) recoverJournal();
    set = RubrikFileSet(table, dir, r);
    set.openAll();
}

void RecordStore::openRubrik(int r) {
    openSet(current, dataDir, r);
    currentCount = countOf(current, record_part::T);
}

void RecordStore::openRubrikAt(const std::string& dir, int r) {
    openSet(second, dir, r);
    secondCount = countOf(second, record_part::A);
}

void RecordStore::readDatensatz(RubrikFileSet& f, int64_t n) {
    currentDatensatz.aktenzeichen = f[record_part::A].read(n);
    currentDatensatz.gericht = f[record_part::G].read(n);
    currentDatensatz.stichwort = f[record_part::S].read(n);
    currentDatensatz.setTextRecord(f[record_part::T].read(n));
}

void RecordStore::writeDatensatz(RubrikFileSet& f, int64_t n) {
    f[record_part::A].write(n, currentDatensatz.aktenzeichen);
    f[record_part::G].write(n, currentDatensatz.gericht);
    f[record_part::S].write(n, currentDatensatz.stichwort);
    f[record_part::T].write(n, currentDatensatz.textRecord());
}

void RecordStore::closeRubrik(RubrikFileSet& set) {
    set.closeAll();
}

void RecordStore::closeAll() {
    closeRubrik(current);
    closeRubrik(second);
}

int64_t RecordStore::nextRecordNumber(const RubrikFileSet& set) {
    // With 5, 5, 5 and 7 whole records the result is 8; with four empty files it is 1. A partial
    // record at the end is not counted, so the new record is written over it.
    int64_t last = 0;
    for (const RecordFile& f : set) last = std::max(last, f.wholeRecords());
    return last + 1;
}

void RecordStore::appendNewDatensatz(int r) {
    // Lasts until the method returns, by whichever way. The index can be null, in which case
    // nothing is noted.
    SearchIndexUpkeep::WritePause pause(searchIndex);
    SearchIndex* index = pause.index();
    openRubrik(r);
    RubrikFileSet& files = current;
    try {
        // Comes before sizes and stamps are taken, since a file may be exchanged for one of its
        // own here.
        for (RecordFile& f : files) ownForWriting(f);
        int64_t rec = nextRecordNumber(current);
        // The key index follows the A file record by record; one that is padded or ends in a
        // partial record is read again instead.
        bool aInStep = files[record_part::A].sizeBytes() == (rec - 1) * partBytes(record_part::A);
        // The search index gets the records the A file did not hold whole: the new one and any
        // that padding the A file up to it adds.
        const int64_t firstNew = files[record_part::A].wholeRecords() + 1;
        const std::string bytes[] = {currentDatensatz.aktenzeichen, currentDatensatz.gericht,
                                     currentDatensatz.stichwort, currentDatensatz.textRecord()};
        Journal journal(dos_, dataDir);
        // Each entry holds the place, the new bytes and the final size. For record 8, A gets 60
        // bytes at 420 and ends at 480; T gets 1170 bytes at 8190 and ends at 9360.
        for (int p = 0; p < record_part::Count; ++p) {
            int64_t length = partBytes(p);
            journal.keepAppend(files[p], (rec - 1) * length, fitted(bytes[p], length),
                               rec * length);
        }
        // Taken before the first change, because the padding and writing below alter the files.
        const RubrikStamps before = SearchIndex::stampsOf(files);
        journal.begin();
        try {
            // Files out of step (left by another program or an old crash) are brought up to the
            // record before the new one; the gap reads as blanks.
            for (int p = 0; p < record_part::Count; ++p) {
                // If A holds 5 records and the new one is 8, A grows from 300 to 420 bytes before
                // the write.
                int64_t start = (rec - 1) * partBytes(p);
                if (files[p].sizeBytes() < start) files[p].truncate(start);
            }
            writeDatensatz(current, rec);
            // All four files must be on disk before the commit gives up the means to roll back.
            // The commit stands inside the try, so its own failure is rolled back too.
            for (RecordFile& f : files) f.sync();
            journal.commit();
        } catch (...) {
            journal.rollBack();
            throw;
        }
        // In the case of A with 5 records and a new record 8, this notes records 6 to 8.
        if (index) index->noteAppended(r, firstNew, rec, before);
        // The key index may have been built for another directory; its keys are then left alone.
        if (azIndex.dir() == dataDir) {
            if (aInStep)
                azIndex.noteWritten(r, rec, currentDatensatz.aktenzeichen,
                                    files[record_part::A].stamp());
            else
                azIndex.forget(r);
        }
        currentCount = countOf(current, record_part::T);
        rubrikCount[r] = countOf(current, record_part::A);
    } catch (...) {
        // Also reached when preparing the journal fails, before any record is written; both
        // indexes are told regardless of how far the append came.
        closeRubrik(current);
        azIndex.forget(r);
        if (index) index->noteFailed(r);
        throw;
    }
    // The set does not stay open after an append; a caller that wants to read must open the Rubrik
    // again.
    closeRubrik(current);
}

void RecordStore::overwriteDatensatz(int64_t rec) {
    // An append needs no such wait, since it leaves the whole records already there unchanged.
    background.wait();
    SearchIndexUpkeep::WritePause pause(searchIndex);
    SearchIndex* index = pause.index();
    RubrikFileSet& files = current;
    // A number below 1 would give a negative file offset; it is refused before any file is
    // touched.
    if (rec < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    const int r = current.rubrik();
    try {
        for (RecordFile& f : files) ownForWriting(f);
        const std::string bytes[] = {currentDatensatz.aktenzeichen, currentDatensatz.gericht,
                                     currentDatensatz.stichwort, currentDatensatz.textRecord()};
        Journal journal(dos_, dataDir);
        // Record 3 lies at byte 120 of A, G and S and at byte 2340 of T.
        for (int p = 0; p < record_part::Count; ++p) {
            int64_t length = partBytes(p);
            journal.keepChange(files[p], (rec - 1) * length, fitted(bytes[p], length));
        }
        const RubrikStamps before = SearchIndex::stampsOf(files);
        journal.begin();
        try {
            writeDatensatz(current, rec);
            for (RecordFile& f : files) f.sync();
            journal.commit();
        } catch (...) {
            journal.rollBack();
            // The rollback has written to the A file as well, so the keys held for this Rubrik are
            // no longer relied on.
            azIndex.forget(r);
            throw;
        }
        if (index) index->noteReplaced(r, rec, before);
    } catch (...) {
        if (index) index->noteFailed(r);
        throw;
    }
    // Reached only after the commit, so the stamp belongs to the finished A file. Unlike after an
    // append, the set stays open.
    if (azIndex.dir() == dataDir)
        azIndex.noteWritten(r, rec, currentDatensatz.aktenzeichen, files[record_part::A].stamp());
}
