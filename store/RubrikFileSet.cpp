/*
 * Binds the four parts of a Rubrik to their paths and passes each operation on to the file of that
 * part. The constructor only works out names; nothing on disk is touched until one of the opening
 * methods or file tests is called. The tests for several files all rest on present(), which
 * decides whether a failure is an answer or an error.
 */
#include "store/RubrikFileSet.h"

#include "platform/DosError.h"
#include "store/RecordFileWriting.h"

RubrikFileSet::RubrikFileSet(const RubrikTable& table, const std::string& dir, int rubrik)
    : rubrik_(rubrik) {
    for (int p = 0; p < record_part::Count; ++p)
        paths_[p] = table.fileName(dir, rubrik, partLetter(p));
}

void RubrikFileSet::open(int part) {
    files_[part].open(paths_[part], partBytes(part));
}

void RubrikFileSet::openAll() {
    for (int p = 0; p < record_part::Count; ++p) open(p);
}

void RubrikFileSet::openAllForWriting() {
    // The leading :: picks the free function of store/RecordFileWriting.h, not a member of this
    // class.
    for (int p = 0; p < record_part::Count; ++p)
        ::openForWriting(files_[p], paths_[p], partBytes(p));
}

void RubrikFileSet::openReadOnly(int part) {
    files_[part].openReadOnly(paths_[part], partBytes(part));
}

bool RubrikFileSet::openIfExists(int part) {
    return files_[part].openIfExists(paths_[part], partBytes(part));
}

void RubrikFileSet::closeAll() {
    for (RecordFile& f : files_) f.close();
}

bool RubrikFileSet::present(Dos& dos, int part, Unreadable unreadable) const {
    int number = dos.testReadable(paths_[part]);
    if (number == 0) return true;
    // With Unreadable::Missing any failure gives false; with Fails only a missing file or
    // directory does, and the rest is thrown.
    if (unreadable == Unreadable::Missing || number == dos_error::FileNotFound ||
        number == dos_error::PathNotFound)
        return false;
    throw DosError(number, "cannot read " + paths_[part]);
}

bool RubrikFileSet::complete(Dos& dos, Unreadable unreadable) const {
    for (int p = 0; p < record_part::Count; ++p)
        if (!present(dos, p, unreadable)) return false;
    return true;
}

bool RubrikFileSet::anyPresent(Dos& dos, Unreadable unreadable) const {
    // With Unreadable::Fails, an unreadable A file throws before G, S and T are looked at.
    for (int p = 0; p < record_part::Count; ++p)
        if (present(dos, p, unreadable)) return true;
    return false;
}

void RubrikFileSet::removePresent(Dos& dos, Unreadable unreadable) const {
    for (int p = 0; p < record_part::Count; ++p)
        if (present(dos, p, unreadable)) dos.removeFile(paths_[p]);
}
