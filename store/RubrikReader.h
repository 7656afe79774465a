#pragma once
// The files of one Rubrik in a directory, opened for reading only: nothing is created or changed.
// Every open and read goes through the fault seam of platform/Dos. A part whose file is not open
// reads as bytes 0, as does the part of a record beyond the end of its file.
//
// A part can be mapped for a pass over many records (map()); records() then hands out the
// records where the mapping holds them, without copying, and reads them in blocks where the
// system refused the mapping. The bytes of a mapping are read inside guarded(), which turns a
// file cut shorter under the mapping into the error of a failed read (platform/MappedRead.h).

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "platform/MappedRead.h"
#include "store/RecordLayout.h"
#include "store/RubrikFileSet.h"
#include "store/RubrikTable.h"

class RubrikReader {
  public:
    // Readable bytes that follow the records records() hands out (their content is no record's).
    static constexpr size_t Padding = 64;

    RubrikReader(const RubrikTable& table, const std::string& dir, int rubrik);

    int rubrik() const { return files_.rubrik(); }
    const std::string& path(int part) const { return files_.path(part); }

    // Whether the part's file can be read: false when it is missing (53) or its directory is
    // (76); any other failure (a read error, something that is no regular file) is thrown, or
    // with Unreadable::Missing counts as missing.
    bool present(Dos& dos, int part, Unreadable unreadable = Unreadable::Fails) const {
        return files_.present(dos, part, unreadable);
    }
    // present() for A, G, S and T in turn; false at the first one missing.
    bool complete(Dos& dos, Unreadable unreadable = Unreadable::Fails) const {
        return files_.complete(dos, unreadable);
    }

    // Opens the part's file; it must be there.
    void open(int part);
    // open() for A, G, S and T in turn.
    void openAll();
    // Opens the part's file if there is one: false when there is none (nothing is created).
    bool openIfExists(int part);
    bool isOpen(int part) const { return files_[part].isOpen(); }
    // Closes the part's file and drops its mapping.
    void close(int part);

    // The part's size in bytes; 0 when it is not open.
    int64_t sizeBytes(int part) const;
    // The part's size in bytes when it was opened (0 when it is not open): what a pass over its
    // records started from.
    int64_t openedBytes(int part) const { return files_[part].isOpen() ? opened_[part] : 0; }
    // The first part whose file is now shorter than when it was opened (another program cut
    // it), or -1.
    int cutPart() const noexcept;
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

    // Maps the open part's file as it is now, for a pass over its records; where the system
    // refuses the mapping, the part is read in blocks instead. One read of the fault seam.
    void map(int part);
    bool mapped(int part) const { return views_[part].mapped(); }
    // Records first .. first + count - 1 (from 0) of the part, followed by Padding readable
    // bytes: straight from the mapping where it holds them, else read (or copied from what the
    // mapping holds) into `buffer`, which grows as needed; beyond the end of the file, bytes 0.
    // One read of the fault seam (none for a part that is not open). Call it inside guarded();
    // the bytes stay valid until `buffer` is used again.
    const char* records(int part, int64_t first, int64_t count, std::vector<char>& buffer) const;
    // Runs `read`, which reads the mappings of this Rubrik's parts (through records()), under
    // the guard of platform/MappedRead.h: a file cut shorter under its mapping throws DosError.
    template <class F>
    void guarded(F&& read) const {
        const FileView* views[record_part::Count] = {&views_[0], &views_[1], &views_[2],
                                                     &views_[3]};
        readMapped(views, read);
    }
    // Asks the processor to fetch the bytes of records first .. first + count - 1 of the part
    // into its cache where the mapping holds them and has them in memory (a hint that reads
    // nothing: no fault, no error); a part not mapped is left alone.
    void prefetch(int part, int64_t first, int64_t count) const;
    // Gives back the memory that the mapping of records first .. first + count - 1 of the part
    // holds, once they are read; reading them again maps them again.
    void release(int part, int64_t first, int64_t count) const;
    // Maps in the pages of the part's mapping that the system holds in memory already
    // (FileView::mapInResident), piece by piece until `stop` is set; a part not mapped is left
    // alone. May run on another thread while this reader is read.
    void mapInResident(int part, const std::atomic<bool>& stop) const noexcept;

    FileStamp stamp(int part) const { return files_[part].stamp(); }
    const RecordFile& file(int part) const { return files_[part]; }
    const RubrikFileSet& files() const { return files_; }

  private:
    RubrikFileSet files_;
    std::array<FileView, record_part::Count> views_;
    std::array<int64_t, record_part::Count> opened_{};
};

// Records first .. first + count - 1 (from 0) of a record file of `recordBytes` bytes a record
// into `into`, in one read; what lies beyond the end of the file (or a file not open) reads as
// bytes 0. Returns how many bytes the file held of them.
size_t readRecords(const RecordFile& file, int64_t recordBytes, int64_t first, int64_t count,
                   char* into);
