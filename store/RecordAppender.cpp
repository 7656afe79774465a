#include "store/RecordAppender.h"

#include <algorithm>

#include "platform/DosError.h"
#include "store/Journal.h"

namespace {

constexpr char kLetters[] = {'A', 'G', 'S', 'T'};
constexpr int64_t kBatch = RecordAppender::BlockRecords;

void addField(std::string& buffer, const std::string& data, int64_t length) {
    size_t n = std::min<size_t>(data.size(), length);
    buffer.append(data, 0, n);
    buffer.append(length - n, ' ');
}

}  // namespace

RecordAppender::RecordAppender(const RubrikTable& table, const std::string& dir, int r,
                               Dos* journal)
    : rubrik_(r), journal_(journal), dir_(dir) {
    if (journal_) Journal::recover(*journal_, dir_);
    for (int f = 0; f < kFiles; ++f) {
        lengths_[f] = kLetters[f] == 'T' ? Datensatz::TextLength : Datensatz::FieldWidth;
        files_[f].open(table.fileName(dir, r, kLetters[f]), static_cast<int>(lengths_[f]));
    }
    // One past the last whole record of the longest file: no whole record of any of the four is
    // overwritten and no number is skipped.
    for (int f = 0; f < kFiles; ++f) {
        original_[f] = files_[f].sizeBytes();
        base_ = std::max(base_, original_[f] / lengths_[f]);
    }
}

void RecordAppender::append(const std::string& a, const std::string& g, const std::string& s,
                            const std::string& t) {
    const std::string* fields[kFiles] = {&a, &g, &s, &t};
    for (int f = 0; f < kFiles; ++f) addField(buffers_[f], *fields[f], lengths_[f]);
    ++appended_;
    if (ownBlocks_ && appended_ - written_ >= kBatch) flush();
}

std::string RecordAppender::aktenzeichen(int64_t recNo) const {
    int64_t firstCollected = base_ + written_ + 1;
    if (recNo >= firstCollected && recNo <= base_ + appended_)
        return buffers_[0].substr((recNo - firstCollected) * lengths_[0], lengths_[0]);
    return files_[0].read(recNo);
}

void RecordAppender::keepTails(Journal& journal) const {
    for (int f = 0; f < kFiles; ++f) journal.keepTail(files_[f], (base_ + written_) * lengths_[f]);
}

void RecordAppender::writeCollected() {
    for (int f = 0; f < kFiles; ++f) {
        int64_t start = (base_ + written_) * lengths_[f];
        if (files_[f].sizeBytes() < start) files_[f].truncate(start);
        files_[f].writeAt(start, buffers_[f].data(), buffers_[f].size());
    }
    for (RecordFile& f : files_) f.sync();
}

void RecordAppender::settleCollected(bool written) {
    if (written)
        written_ = appended_;
    else
        appended_ = written_;
    for (std::string& b : buffers_) b.clear();
}

void RecordAppender::flushJournaled() {
    Journal journal(*journal_, dir_);
    for (int f = 0; f < kFiles; ++f) journal.keepTail(files_[f], (base_ + written_) * lengths_[f]);
    try {
        journal.begin();
    } catch (const DosError&) {
        salvage();  // nothing of the block was written: it is dropped
        throw;
    }
    try {
        for (int f = 0; f < kFiles; ++f) {
            int64_t start = (base_ + written_) * lengths_[f];
            if (files_[f].sizeBytes() < start) files_[f].truncate(start);
            files_[f].writeAt(start, buffers_[f].data(), buffers_[f].size());
        }
        for (RecordFile& f : files_) f.sync();
        journal.commit();
    } catch (...) {
        journal.rollBack();
        appended_ = written_;
        for (std::string& b : buffers_) b.clear();
        throw;
    }
    written_ = appended_;
    for (std::string& b : buffers_) b.clear();
}

void RecordAppender::flush() {
    if (appended_ == written_) return;
    if (journal_) {
        flushJournaled();
        return;
    }
    try {
        for (int f = 0; f < kFiles; ++f) {
            // A shorter file is filled with bytes 0 up to the first new record.
            int64_t start = (base_ + written_) * lengths_[f];
            if (written_ == 0 && files_[f].sizeBytes() < start) files_[f].truncate(start);
        }
        for (int f = 0; f < kFiles; ++f)
            files_[f].writeAt((base_ + written_) * lengths_[f], buffers_[f].data(),
                              buffers_[f].size());
    } catch (const DosError&) {
        salvage();
        throw;
    }
    written_ = appended_;
    for (std::string& b : buffers_) b.clear();
}

void RecordAppender::commit() {
    flush();
    try {
        for (RecordFile& f : files_) f.sync();
    } catch (const DosError&) {
        salvage();
        throw;
    }
}

void RecordAppender::salvage() {
    // How many of the collected records every file holds whole.
    int64_t whole = appended_ - written_;
    try {
        for (int f = 0; f < kFiles; ++f) {
            int64_t size = files_[f].sizeBytes();
            int64_t held = (size - (base_ + written_) * lengths_[f]) / lengths_[f];
            whole = std::clamp<int64_t>(held, 0, whole);
        }
    } catch (const DosError&) {
        whole = 0;
    }
    int64_t keep = written_ + whole;
    for (int f = 0; f < kFiles; ++f) {
        try {
            int64_t target =
                keep > 0 ? std::max(original_[f], (base_ + keep) * lengths_[f]) : original_[f];
            if (files_[f].sizeBytes() != target) files_[f].truncate(target);
            files_[f].sync();
        } catch (const DosError&) {
            // The first error is the one the user must see.
        }
    }
    written_ = keep;
    appended_ = keep;
    for (std::string& b : buffers_) b.clear();
}
