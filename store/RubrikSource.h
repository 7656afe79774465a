#pragma once
// The records of Rubriken in a directory of record files (the program's own exchange format) as
// a source of the import loop: Rubrik after Rubrik, each from record 1 up to the count of its A
// file rounded, read in blocks, and each followed by the end of its group. The bytes are handed
// on as the files hold them, bytes 0 included.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/ImportLoop.h"
#include "store/RecordBlockReader.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"

class RubrikSource : public ImportSource {
  public:
    // `rubriken`: the Rubriken whose four files are there, in the order they are read.
    RubrikSource(const RubrikTable& table, const std::string& dir, std::vector<int> rubriken);
    SourceStep next(ImportRecord& out) override;

  private:
    const RubrikTable& table_;
    std::string dir_;
    std::vector<int> rubriken_;
    size_t at_ = 0;  // the next Rubrik of rubriken_ to open
    std::optional<RubrikReader> files_;
    std::optional<RecordBlockReader> records_;
};
