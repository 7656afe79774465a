#include "store/RubrikReader.h"

#include <algorithm>

#include "platform/DosError.h"

RubrikReader::RubrikReader(const RubrikTable& table, const std::string& dir, int rubrik)
    : rubrik_(rubrik) {
    for (int p = 0; p < record_part::Count; ++p)
        paths_[p] = table.fileName(dir, rubrik, partLetter(p));
}

bool RubrikReader::present(Dos& dos, int part) const {
    int number = dos.testReadable(paths_[part]);
    if (number == 0) return true;
    if (number == dos_error::FileNotFound || number == dos_error::PathNotFound) return false;
    throw DosError(number, "cannot read " + paths_[part]);
}

bool RubrikReader::complete(Dos& dos) const {
    for (int p = 0; p < record_part::Count; ++p)
        if (!present(dos, p)) return false;
    return true;
}

void RubrikReader::open(int part) {
    files_[part].openReadOnly(paths_[part], partBytes(part));
}

void RubrikReader::openAll() {
    for (int p = 0; p < record_part::Count; ++p) open(p);
}

bool RubrikReader::openIfExists(int part) {
    return files_[part].openIfExists(paths_[part], partBytes(part));
}

int64_t RubrikReader::sizeBytes(int part) const {
    return files_[part].isOpen() ? files_[part].sizeBytes() : 0;
}

void RubrikReader::read(int part, int64_t first, int64_t count, char* into) const {
    readRecords(files_[part], partBytes(part), first, count, into);
}

std::string RubrikReader::record(int part, int64_t recNo) const {
    if (recNo < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    std::string bytes(static_cast<size_t>(partBytes(part)), '\0');
    read(part, recNo - 1, 1, bytes.data());
    return bytes;
}

void readRecords(const RecordFile& file, int64_t recordBytes, int64_t first, int64_t count,
                 char* into) {
    size_t length = static_cast<size_t>(count * recordBytes);
    size_t got = file.isOpen() ? file.readAt(first * recordBytes, into, length) : 0;
    std::fill(into + got, into + length, '\0');
}
