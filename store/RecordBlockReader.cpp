#include "store/RecordBlockReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int64_t kBlockRecords = 2048;
}

RecordBlockReader::RecordBlockReader(const RubrikFileSet& set, int64_t first, int64_t last)
    : files_{&set.a, &set.g, &set.s, &set.t}, recNo_(first - 1), last_(last) {
    for (int f = 0; f < 4; ++f) lengths_[f] = files_[f]->recordLength();
}

bool RecordBlockReader::next() {
    if (recNo_ >= last_) return false;
    ++recNo_;
    if (recNo_ >= blockFirst_ + blockCount_ || recNo_ < blockFirst_) readBlock();
    return true;
}

void RecordBlockReader::readBlock() {
    blockFirst_ = recNo_;
    blockCount_ = std::min(kBlockRecords, last_ - recNo_ + 1);
    for (int f = 0; f < 4; ++f) {
        size_t want = static_cast<size_t>(blockCount_ * lengths_[f]);
        blocks_[f].resize(want);
        size_t got = files_[f]->readAt((blockFirst_ - 1) * lengths_[f], blocks_[f].data(), want);
        if (got < want) std::memset(blocks_[f].data() + got, 0, want - got);
    }
}

std::string_view RecordBlockReader::field(int file) const {
    int64_t at = (recNo_ - blockFirst_) * lengths_[file];
    return std::string_view(blocks_[file]).substr(at, lengths_[file]);
}
