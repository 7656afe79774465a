#include "store/RecordStore.h"

#include <cmath>

#include "platform/DosError.h"

int64_t RecordStore::roundRecNo(double v) {
    return static_cast<int64_t>(std::floor(v + 0.5));
}

void RecordStore::countRubriken() {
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

void RecordStore::appendNewDatensatz(int r) {
    openRubrik(r);
    RecordFile* files[] = {&current.a, &current.g, &current.s, &current.t};
    int64_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = files[i]->sizeBytes();
    try {
        writeDatensatz(current, currentCount + 1);
        for (RecordFile* f : files) f->sync();
    } catch (const DosError&) {
        // Put every file back to its length before the save so no half record remains.
        for (int i = 0; i < 4; ++i) {
            try {
                if (files[i]->sizeBytes() != before[i]) {
                    files[i]->truncate(before[i]);
                    files[i]->sync();
                }
            } catch (const DosError&) {
                // The first error is the one the user must see.
            }
        }
        closeRubrik(current);
        azIndex.forget(r);
        throw;
    }
    if (azIndex.dir() == dataDir)
        azIndex.noteWritten(r, roundRecNo(currentCount + 1), currentDatensatz.aktenzeichen,
                            current.a.stamp());
    currentCount = current.t.recordCount();
    closeRubrik(current);
    rubrikCount[r] += 1;
}

void RecordStore::overwriteDatensatz(double n) {
    RecordFile* files[] = {&current.a, &current.g, &current.s, &current.t};
    int64_t rec = roundRecNo(n);
    int64_t sizes[4];
    std::string old[4];
    for (int i = 0; i < 4; ++i) {
        sizes[i] = files[i]->sizeBytes();
        old[i] = files[i]->read(rec);
    }
    try {
        writeDatensatz(current, n);
        for (RecordFile* f : files) f->sync();
    } catch (const DosError&) {
        for (int i = 0; i < 4; ++i) {
            try {
                files[i]->write(rec, old[i]);
                if (files[i]->sizeBytes() > sizes[i]) files[i]->truncate(sizes[i]);
                files[i]->sync();
            } catch (const DosError&) {
                // The first error is the one the user must see.
            }
        }
        azIndex.forget(current.rubrik);
        throw;
    }
    if (azIndex.dir() == dataDir)
        azIndex.noteWritten(current.rubrik, rec, currentDatensatz.aktenzeichen, current.a.stamp());
}
