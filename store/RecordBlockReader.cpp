/*
 * Walks a run of records by number, refilling one buffer per part only when the walk leaves the
 * block in memory. next() advances and loads, and field() then slices the current record out of
 * the buffers, so next() must have returned true before field() is called.
 */
#include "store/RecordBlockReader.h"

#include <algorithm>

#include "platform/DosError.h"

namespace {
constexpr int64_t kBlockRecords = 2048;
}

// Starting one before `first` lets the first next() land on it; the empty block then forces a
// read.
RecordBlockReader::RecordBlockReader(const RubrikFileSet& files, int64_t first, int64_t last)
    : files_(files), recNo_(first - 1), last_(last) {}

RecordBlockReader::RecordBlockReader(const RubrikReader& rubrik, int64_t first, int64_t last)
    : RecordBlockReader(rubrik.files(), first, last) {
    for (int p = 0; p < record_part::Count; ++p) opened_[p] = rubrik.openedBytes(p);
}

RecordBlockReader::RecordBlockReader(const RubrikReader& rubrik, int64_t first, int64_t last,
                                     Buffers& buffers)
    : RecordBlockReader(rubrik, first, last) {
    buffers_ = &buffers;
}

bool RecordBlockReader::next() {
    if (recNo_ >= last_) return false;
    ++recNo_;
    if (recNo_ >= blockFirst_ + blockCount_ || recNo_ < blockFirst_) readBlock();
    return true;
}

void RecordBlockReader::readBlock() {
    blockFirst_ = recNo_;
    // Records 1 to 5000 come as blocks of 2048, 2048 and 904.
    blockCount_ = std::min(kBlockRecords, last_ - recNo_ + 1);
    for (int p = 0; p < record_part::Count; ++p) {
        std::string& block = buffers_->blocks[p];
        block.resize(static_cast<size_t>(blockCount_ * partBytes(p)));
        size_t got =
            readRecords(files_[p], partBytes(p), blockFirst_ - 1, blockCount_, block.data());
        if (opened_[p] < 0) continue;
        // An A file opened with 150 bytes owes a three-record first block 150 of its 180 bytes;
        // fewer means it shrank.
        int64_t held = std::clamp<int64_t>(opened_[p] - (blockFirst_ - 1) * partBytes(p), 0,
                                           static_cast<int64_t>(block.size()));
        if (static_cast<int64_t>(got) < held)
            throw DosError(dos_error::ReadPastEnd,
                           files_[p].path() + ": cut shorter while it was read");
    }
}

std::string_view RecordBlockReader::field(int part) const {
    int64_t at = (recNo_ - blockFirst_) * partBytes(part);
    // The view points into the buffer, so it holds only until the next block is read.
    return std::string_view(buffers_->blocks[part]).substr(at, partBytes(part));
}
