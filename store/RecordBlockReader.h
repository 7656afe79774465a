#pragma once
// Reading a run of records from the four files of a Rubrik in large blocks (the exports, the
// import of the program's own format): one read per file for about two thousand records instead
// of four reads per record. The part of a record beyond the end of its file, and every part of a
// file that is not open, reads as bytes 0, as a single read would give it. Reading a Rubrik's
// files (RubrikReader), a file that holds less than it held when it was opened (another program
// cut it meanwhile) fails with 62, naming it: its records would read as empty ones.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/RecordLayout.h"
#include "store/RubrikFileSet.h"
#include "store/RubrikReader.h"

class RecordBlockReader {
  public:
    // The blocks a reader reads into; kept by a caller that reads many runs one after the
    // other, so that each run does not take fresh memory.
    struct Buffers {
        std::string blocks[record_part::Count];
    };

    // Records first..last (from 1) of the Rubrik's files.
    RecordBlockReader(const RubrikFileSet& files, int64_t first, int64_t last);
    RecordBlockReader(const RubrikReader& rubrik, int64_t first, int64_t last);
    // The same into the caller's buffers, which must outlive the reader.
    RecordBlockReader(const RubrikReader& rubrik, int64_t first, int64_t last, Buffers& buffers);
    RecordBlockReader(const RecordBlockReader&) = delete;
    RecordBlockReader& operator=(const RecordBlockReader&) = delete;
    // Moves to the next record; false after the last one.
    bool next();
    int64_t recNo() const { return recNo_; }
    // The current record's bytes of a part (record_part::A ... T): 60, 60, 60 and 1170.
    std::string_view field(int part) const;

  private:
    void readBlock();

    const RubrikFileSet& files_;
    // The bytes each file held when it was opened; -1: not known (a set open for its writer).
    int64_t opened_[record_part::Count] = {-1, -1, -1, -1};
    Buffers own_;
    Buffers* buffers_ = &own_;
    int64_t blockFirst_ = 0, blockCount_ = 0;
    int64_t recNo_, last_;
};
