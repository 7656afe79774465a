#pragma once
// The files of one Rubrik in a directory, opened for reading only: nothing is created or changed.
// Every open and read goes through the fault seam of platform/Dos. A part whose file is not open
// reads as bytes 0, as does the part of a record beyond the end of its file.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Dos.h"
#include "store/RecordLayout.h"
#include "store/RubrikTable.h"

class RubrikReader {
  public:
    RubrikReader(const RubrikTable& table, const std::string& dir, int rubrik);

    int rubrik() const { return rubrik_; }
    const std::string& path(int part) const { return paths_[part]; }

    // Whether the part's file can be read: false when it is missing (53) or its directory is
    // (76); any other failure (a read error, something that is no regular file) is thrown.
    bool present(Dos& dos, int part) const;
    // present() for A, G, S and T in turn; false at the first one missing.
    bool complete(Dos& dos) const;

    // Opens the part's file; it must be there.
    void open(int part);
    // open() for A, G, S and T in turn.
    void openAll();
    // Opens the part's file if there is one: false when there is none (nothing is created).
    bool openIfExists(int part);
    bool isOpen(int part) const { return files_[part].isOpen(); }

    // The part's size in bytes; 0 when it is not open.
    int64_t sizeBytes(int part) const;
    // Records of the part: whole ones only, rounded to the nearest one, or every started one.
    int64_t wholeRecords(int part) const { return sizeBytes(part) / partBytes(part); }
    int64_t roundedRecords(int part) const {
        return (sizeBytes(part) + partBytes(part) / 2) / partBytes(part);
    }
    int64_t startedRecords(int part) const {
        return (sizeBytes(part) + partBytes(part) - 1) / partBytes(part);
    }

    // Records first .. first + count - 1 (from 0) of the part into `into`, which has room for
    // count * partBytes(part) bytes: one read.
    void read(int part, int64_t first, int64_t count, char* into) const;
    // Record recNo (from 1) of the part.
    std::string record(int part, int64_t recNo) const;
    // The part's file as it is now, mapped for reading; one read of the fault seam.
    FileView view(int part) const { return files_[part].view(); }
    FileStamp stamp(int part) const { return files_[part].stamp(); }
    const RecordFile& file(int part) const { return files_[part]; }

  private:
    std::array<RecordFile, record_part::Count> files_;
    std::array<std::string, record_part::Count> paths_;
    int rubrik_;
};

// Records first .. first + count - 1 (from 0) of a record file of `recordBytes` bytes a record
// into `into`, in one read; what lies beyond the end of the file (or a file not open) reads as
// bytes 0.
void readRecords(const RecordFile& file, int64_t recordBytes, int64_t first, int64_t count,
                 char* into);
