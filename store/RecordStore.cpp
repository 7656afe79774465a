#include "store/RecordStore.h"

#include <algorithm>
#include <cmath>

#include "platform/DosError.h"
#include "store/Journal.h"
#include "store/RecordFileWriting.h"

int64_t RecordStore::roundRecNo(double v) {
    return static_cast<int64_t>(std::floor(v + 0.5));
}

namespace {

// A field as the record files hold it: cut to or padded with blanks to its width.
std::string fitted(const std::string& data, int64_t length) {
    std::string out = data.substr(0, static_cast<size_t>(length));
    out.resize(static_cast<size_t>(length), ' ');
    return out;
}

}  // namespace

void RecordStore::recoverJournal() {
    if (Journal::recover(dos_, dataDir) == Journal::Recovery::SetAside) journalNotice_ = true;
}

bool RecordStore::takeJournalNotice() {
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
    rubrikCount.fill(0);
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        std::string name = table.fileName(dataDir, r, 'A');
        if (dos_.testReadable(name) != 0) continue;
        RecordFile a;
        a.openReadOnly(name, Datensatz::FieldWidth);
        rubrikCount[r] = a.recordCount();
    }
}

void RecordStore::openSet(RubrikFileSet& set, const std::string& dir, int r) {
    closeRubrik(set);
    if (dir == dataDir) recoverJournal();
    set.rubrik = r;
    set.a.open(table.fileName(dir, r, 'A'), Datensatz::FieldWidth);
    set.g.open(table.fileName(dir, r, 'G'), Datensatz::FieldWidth);
    set.s.open(table.fileName(dir, r, 'S'), Datensatz::FieldWidth);
    set.t.open(table.fileName(dir, r, 'T'), Datensatz::TextLength);
}

void RecordStore::openRubrik(int r) {
    openSet(current, dataDir, r);
    currentCount = current.t.recordCount();
    current.count = currentCount;
}

void RecordStore::openRubrikAt(const std::string& dir, int r) {
    openSet(second, dir, r);
    second.count = second.a.recordCount();
}

void RecordStore::readDatensatz(RubrikFileSet& set, double n) {
    int64_t rec = roundRecNo(n);
    currentDatensatz.aktenzeichen = set.a.read(rec);
    currentDatensatz.gericht = set.g.read(rec);
    currentDatensatz.stichwort = set.s.read(rec);
    currentDatensatz.setTextRecord(set.t.read(rec));
}

void RecordStore::writeDatensatz(RubrikFileSet& set, double n) {
    int64_t rec = roundRecNo(n);
    set.a.write(rec, currentDatensatz.aktenzeichen);
    set.g.write(rec, currentDatensatz.gericht);
    set.s.write(rec, currentDatensatz.stichwort);
    set.t.write(rec, currentDatensatz.textRecord());
}

void RecordStore::closeRubrik(RubrikFileSet& set) {
    set.a.close();
    set.g.close();
    set.s.close();
    set.t.close();
}

void RecordStore::closeAll() {
    closeRubrik(current);
    closeRubrik(second);
}

int64_t RecordStore::nextRecordNumber(const RubrikFileSet& set) {
    int64_t last = 0;
    for (const RecordFile* f : {&set.a, &set.g, &set.s, &set.t})
        last = std::max(last, f->wholeRecords());
    return last + 1;
}

void RecordStore::appendNewDatensatz(int r) {
    openRubrik(r);
    RecordFile* files[] = {&current.a, &current.g, &current.s, &current.t};
    try {
        for (RecordFile* f : files) ownForWriting(*f);
        int64_t rec = nextRecordNumber(current);
        // The key index follows the A file record by record; one that is padded or ends in a
        // partial record is read again instead.
        bool aInStep = current.a.sizeBytes() == (rec - 1) * Datensatz::FieldWidth;
        const std::string bytes[] = {currentDatensatz.aktenzeichen, currentDatensatz.gericht,
                                     currentDatensatz.stichwort, currentDatensatz.textRecord()};
        Journal journal(dos_, dataDir);
        for (int i = 0; i < 4; ++i) {
            int64_t length = files[i]->recordLength();
            journal.keepAppend(*files[i], (rec - 1) * length, fitted(bytes[i], length),
                               rec * length);
        }
        journal.begin();
        try {
            // Files out of step (left by another program or an old crash) are brought up to the
            // record before the new one; the gap reads as blanks.
            for (RecordFile* f : files) {
                int64_t start = (rec - 1) * f->recordLength();
                if (f->sizeBytes() < start) f->truncate(start);
            }
            writeDatensatz(current, static_cast<double>(rec));
            for (RecordFile* f : files) f->sync();
            journal.commit();
        } catch (...) {
            journal.rollBack();
            throw;
        }
        if (azIndex.dir() == dataDir) {
            if (aInStep)
                azIndex.noteWritten(r, rec, currentDatensatz.aktenzeichen, current.a.stamp());
            else
                azIndex.forget(r);
        }
        currentCount = current.t.recordCount();
        rubrikCount[r] = current.a.recordCount();
    } catch (...) {
        closeRubrik(current);
        azIndex.forget(r);
        throw;
    }
    closeRubrik(current);
}

void RecordStore::overwriteDatensatz(double n) {
    background.wait();
    RecordFile* files[] = {&current.a, &current.g, &current.s, &current.t};
    int64_t rec = roundRecNo(n);
    if (rec < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    for (RecordFile* f : files) ownForWriting(*f);
    const std::string bytes[] = {currentDatensatz.aktenzeichen, currentDatensatz.gericht,
                                 currentDatensatz.stichwort, currentDatensatz.textRecord()};
    Journal journal(dos_, dataDir);
    for (int i = 0; i < 4; ++i) {
        int64_t length = files[i]->recordLength();
        journal.keepChange(*files[i], (rec - 1) * length, fitted(bytes[i], length));
    }
    journal.begin();
    try {
        writeDatensatz(current, n);
        for (RecordFile* f : files) f->sync();
        journal.commit();
    } catch (...) {
        journal.rollBack();
        azIndex.forget(current.rubrik);
        throw;
    }
    if (azIndex.dir() == dataDir)
        azIndex.noteWritten(current.rubrik, rec, currentDatensatz.aktenzeichen, current.a.stamp());
}
