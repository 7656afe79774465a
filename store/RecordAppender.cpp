#include "store/RecordAppender.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/DosError.h"
#include "store/Journal.h"
#include "store/RecordFileWriting.h"
#include "store/SearchIndex.h"

namespace {

constexpr int64_t kBatch = RecordAppender::BlockRecords;

void addField(std::string& buffer, std::string_view data, int64_t length) {
    size_t n = std::min<size_t>(data.size(), length);
    buffer.append(data, 0, n);
    buffer.append(length - n, ' ');
}

}  // namespace

RecordAppender::RecordAppender(const RubrikTable& table, const std::string& dir, int r,
                               Dos* journal)
    : files_(table, dir, r), rubrik_(r), journal_(journal), dir_(dir) {
    if (journal_) Journal::recover(*journal_, dir_);
    files_.openAllForWriting();
    // One past the last whole record of the longest file: no whole record of any of the four is
    // overwritten and no number is skipped.
    for (int f = 0; f < kFiles; ++f) {
        original_[f] = files_[f].sizeBytes();
        base_ = std::max(base_, original_[f] / length(f));
    }
    // The part of a record a file ends in, which the first record appended writes over.
    for (int f = 0; f < kFiles; ++f) {
        int64_t start = base_ * length(f);
        if (original_[f] <= start) continue;
        tails_[f].resize(static_cast<size_t>(original_[f] - start));
        tails_[f].resize(files_[f].readAt(start, tails_[f].data(), tails_[f].size()));
    }
}

void RecordAppender::append(std::string_view a, std::string_view g, std::string_view s,
                            std::string_view t) {
    const std::string_view fields[kFiles] = {a, g, s, t};
    for (int f = 0; f < kFiles; ++f) addField(buffers_[f], fields[f], length(f));
    ++appended_;
    if (ownBlocks_ && appended_ - written_ >= kBatch) flush();
}

std::string RecordAppender::part(int part, int64_t recNo) const {
    int64_t firstCollected = base_ + written_ + 1;
    if (recNo >= firstCollected && recNo <= base_ + appended_)
        return buffers_[part].substr((recNo - firstCollected) * length(part), length(part));
    return files_[part].read(recNo);
}

int64_t RecordAppender::heldWhole(int f) const {
    int64_t held = (files_[f].sizeBytes() - startOf(f)) / length(f);
    return std::clamp<int64_t>(held, 0, appended_ - written_);
}

void RecordAppender::writeBlock(int& failed) {
    for (failed = 0; failed < kFiles; ++failed) {
        RecordFile& file = files_[failed];
        int64_t start = startOf(failed);
        // A shorter file is filled with bytes 0 up to the first new record.
        if (file.sizeBytes() < start) file.truncate(start);
        file.writeAt(start, buffers_[failed].data(), buffers_[failed].size());
    }
    failed = kFiles;
}

int64_t RecordAppender::completeWhole(int failed) noexcept {
    int64_t whole = 0;
    try {
        whole = heldWhole(failed);
    } catch (...) {
        return 0;
    }
    for (int f = failed + 1; f < kFiles && whole > 0; ++f) {
        try {
            int64_t start = startOf(f);
            if (files_[f].sizeBytes() < start) files_[f].truncate(start);
            files_[f].writeAt(start, buffers_[f].data(), static_cast<size_t>(whole * length(f)));
        } catch (...) {
            // It takes what it takes: what it holds whole counts below.
        }
        try {
            whole = std::min(whole, heldWhole(f));
        } catch (...) {
            whole = 0;
        }
    }
    return whole;
}

void RecordAppender::cutBack(int64_t keep) {
    std::exception_ptr first;
    for (int f = 0; f < kFiles; ++f) {
        try {
            int64_t target =
                keep > 0 ? std::max(original_[f], (base_ + keep) * length(f)) : original_[f];
            if (files_[f].sizeBytes() != target) files_[f].truncate(target);
            // Nothing kept: the part of a record the file ended in is put back as it was.
            if (keep == 0 && !tails_[f].empty())
                files_[f].writeAt(base_ * length(f), tails_[f].data(), tails_[f].size());
            files_[f].sync();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void RecordAppender::dropBlock() {
    appended_ = written_;
    for (std::string& b : buffers_) b.clear();
}

void RecordAppender::salvage(int failed) noexcept {
    int64_t keep = written_ + (failed < kFiles ? completeWhole(failed) : 0);
    try {
        cutBack(keep);
    } catch (...) {
        // The first error is the one the user must see.
    }
    written_ = keep;
    dropBlock();
}

void RecordAppender::keepAppends(Journal& journal) {
    for (int f = 0; f < kFiles; ++f) {
        int64_t start = startOf(f);
        std::string_view first(buffers_[f].data(), static_cast<size_t>(length(f)));
        journal.keepAppend(files_[f], start, first,
                           start + static_cast<int64_t>(buffers_[f].size()));
    }
}

std::exception_ptr RecordAppender::writeCollected(int64_t& whole) {
    int failed = kFiles;
    whole = appended_ - written_;
    try {
        writeBlock(failed);
    } catch (const DosError&) {
        whole = completeWhole(failed);
        return std::current_exception();
    }
    return nullptr;
}

// Cuts the records each set keeps (`whole`) to the run from the block's start in which every
// record is kept.
void RecordAppender::keepRunFromStart(const std::vector<RecordAppender*>& sets,
                                      const std::vector<int8_t>& order,
                                      std::vector<int64_t>& whole) {
    std::vector<int64_t> taken(sets.size(), 0);
    for (int8_t rubrik : order) {
        size_t i = 0;
        while (i < sets.size() && sets[i]->rubrik_ != rubrik) ++i;
        if (i == sets.size() || taken[i] >= whole[i]) break;
        ++taken[i];
    }
    whole = taken;
}

int64_t RecordAppender::firstNewInA() const {
    const int a = record_part::A;
    return (written_ > 0 ? base_ + written_ : original_[a] / length(a)) + 1;
}

void RecordAppender::writeJournaled(Dos& dos, const std::string& dataDir,
                                    const std::vector<RecordAppender*>& sets,
                                    const std::vector<int8_t>* order, SearchIndex* index) {
    if (sets.empty()) return;
    auto dropAll = [&] {
        for (RecordAppender* out : sets) out->dropBlock();
    };
    auto noteFailed = [&] {
        if (index)
            for (RecordAppender* out : sets) index->noteFailed(out->rubrik_);
    };
    Journal journal(dos, dataDir);
    std::vector<RubrikStamps> before;
    try {
        for (RecordAppender* out : sets) out->keepAppends(journal);
        if (index)
            for (RecordAppender* out : sets) before.push_back(SearchIndex::stampsOf(out->files_));
        journal.begin();
    } catch (const DosError&) {
        dropAll();  // nothing of the block was written
        throw;
    }
    std::vector<int64_t> whole(sets.size(), 0);
    std::exception_ptr first;
    try {
        // After a failed write the other sets are still written: each keeps what its files hold.
        for (size_t i = 0; i < sets.size(); ++i)
            if (std::exception_ptr e = sets[i]->writeCollected(whole[i]); e && !first) first = e;
        if (!first) {
            for (RecordAppender* out : sets)
                for (RecordFile& f : out->files_) f.sync();
            journal.commit();
        }
    } catch (...) {
        journal.rollBack();
        dropAll();
        noteFailed();
        throw;
    }
    if (!first) {
        for (size_t i = 0; i < sets.size(); ++i) {
            RecordAppender* out = sets[i];
            if (index)
                index->noteAppended(out->rubrik_, out->firstNewInA(), out->base_ + out->appended_,
                                    before[i]);
            out->written_ = out->appended_;
            for (std::string& b : out->buffers_) b.clear();
        }
        return;
    }
    noteFailed();
    if (order) keepRunFromStart(sets, *order, whole);
    // The records all four files of each set can hold whole stay, durable, and the journal is
    // closed as done so that no restart takes them back; if they cannot be made durable the
    // block goes back whole.
    bool kept = false;
    try {
        for (size_t i = 0; i < sets.size(); ++i) sets[i]->cutBack(sets[i]->written_ + whole[i]);
        journal.commit();
        kept = true;
    } catch (...) {
        // Not durable, or not in step: the block goes back whole below.
    }
    if (!kept) journal.rollBack();
    for (size_t i = 0; i < sets.size(); ++i) {
        if (kept) sets[i]->written_ += whole[i];
        sets[i]->dropBlock();
    }
    std::rethrow_exception(first);
}

void RecordAppender::flush() {
    if (appended_ == written_) return;
    if (journal_) {
        writeJournaled(*journal_, dir_, {this});
        return;
    }
    int failed = kFiles;
    try {
        writeBlock(failed);
    } catch (const DosError&) {
        salvage(failed);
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
        salvage(kFiles);
        throw;
    }
}
