#pragma once
// Reading a run of records from the four open files of a set in large blocks, for the export:
// one read per file for about two thousand records instead of four reads per record. The part
// of a record beyond the end of its file reads as bytes 0, as a single read would give it.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/RecordStore.h"

class RecordBlockReader {
  public:
    // Records first..last (from 1) of the set.
    RecordBlockReader(const RubrikFileSet& set, int64_t first, int64_t last);
    // Moves to the next record; false after the last one.
    bool next();
    int64_t recNo() const { return recNo_; }
    // The current record's bytes: 0 A (60), 1 G (60), 2 S (60), 3 T (1170).
    std::string_view field(int file) const;

  private:
    void readBlock();

    const RecordFile* files_[4];
    int64_t lengths_[4];
    std::string blocks_[4];
    int64_t blockFirst_ = 0, blockCount_ = 0;
    int64_t recNo_, last_;
};
