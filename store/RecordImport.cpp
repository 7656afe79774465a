#include "store/RecordImport.h"

#include <vector>

#include "platform/Cp437.h"
#include "platform/DosError.h"
#include "store/CompareKey.h"
#include "store/Journal.h"
#include "store/SearchIndex.h"

RecordImport::RecordImport(const RubrikTable& table, const std::string& dir,
                           AktenzeichenIndex* sharedIndex, bool useIndex, Dos* journal,
                           SearchIndex* searchIndex)
    : table_(table),
      dir_(dir),
      index_(sharedIndex ? *sharedIndex : own_),
      journal_(journal),
      searchIndex_(journal ? searchIndex : nullptr) {
    index_.bind(dir);
    if (useIndex) index_.refresh(table);
}

RecordImport::~RecordImport() {
    abandon();
}

RecordAppender& RecordImport::appender(int r) {
    if (!appenders_[r]) {
        appenders_[r].emplace(table_, dir_, r, journal_);
        if (journal_) appenders_[r]->leaveBlocksToOwner();
        readers_[r].reset();
        // The search index is read and compared with the files as the appender found them, so
        // that the first block's note can vouch for them.
        if (searchIndex_) {
            try {
                searchIndex_->check(r);
            } catch (const DosError&) {
                searchIndex_->noteFailed(r);
            }
        }
    }
    return *appenders_[r];
}

std::optional<AktenzeichenIndex::Hit> RecordImport::duplicate(std::string_view aktenzeichen,
                                                              const SameRecord& same) {
    // Confirmed without writing anything (a 32-bit hash says "maybe" now and then); only a
    // record that is really there is shown to the user, and what this import took is in the
    // files before that.
    std::optional<AktenzeichenIndex::Hit> hit = lookUp(aktenzeichen, same);
    if (hit) flush();
    return hit;
}

std::optional<AktenzeichenIndex::Hit> RecordImport::lookUp(std::string_view aktenzeichen,
                                                           const SameRecord& same) {
    std::string key = compareKey(std::string(aktenzeichen.substr(0, Datensatz::FieldWidth)));
    if (key.empty() || !index_.mayHold(key)) return std::nullopt;
    for (const AktenzeichenIndex::Hit& hit : index_.candidates(key))
        if (compareKey(storedPart(hit, record_part::A)) == key && (!same || same(hit))) return hit;
    return std::nullopt;
}

std::string RecordImport::storedPart(const AktenzeichenIndex::Hit& hit, int part) {
    int r = hit.rubrik;
    if (appenders_[r]) return appenders_[r]->part(part, hit.recNo);
    if (!readers_[r]) readers_[r].emplace(table_, dir_, r);
    RubrikReader& files = *readers_[r];
    if (!files.isOpen(part) && !files.openIfExists(part)) return {};
    return files.record(part, hit.recNo);
}

Datensatz RecordImport::storedHeader(const AktenzeichenIndex::Hit& hit) const {
    Datensatz d;
    std::string* fields[] = {&d.aktenzeichen, &d.gericht, &d.stichwort};
    RubrikReader files(table_, index_.dir(), hit.rubrik);
    for (int p : {record_part::A, record_part::G, record_part::S}) {
        files.openIfExists(p);
        std::string bytes = files.record(p, hit.recNo);
        for (char& c : bytes)
            if (c == '\0') c = ' ';
        *fields[p] = bytes;
    }
    return d;
}

int64_t RecordImport::importedOrdinal(const AktenzeichenIndex::Hit& hit) const {
    const std::optional<RecordAppender>& out = appenders_[hit.rubrik];
    return out && hit.recNo > out->firstCount() ? hit.recNo - out->firstCount() : 0;
}

void RecordImport::write(int r, std::string_view a, std::string_view g, std::string_view s,
                         std::string_view t) {
    RecordAppender& out = appender(r);
    int64_t recNo = out.nextRecNo();
    out.append(a, g, s, t);
    if (journal_) blockOrder_.push_back(static_cast<int8_t>(r));
    index_.noteWritten(r, recNo, a);
    // A block ends when one Rubrik has a block's worth collected: then all are written together.
    if (journal_ && out.appended() - out.written() >= RecordAppender::BlockRecords) flush();
}

int64_t RecordImport::recordsWritten() const {
    int64_t n = 0;
    for (int64_t written : counted_) n += written;
    return n;
}

void RecordImport::account() {
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (!appenders_[r]) continue;
        RecordAppender& out = *appenders_[r];
        try {
            index_.noteRecords(r, out.firstCount() + out.appended(), out.aStamp());
        } catch (const DosError&) {
            index_.forget(r);
        }
        if (out.written() == counted_[r]) continue;
        counted_[r] = out.written();
        if (onRecordsWritten) onRecordsWritten(r, out.firstCount() + out.written());
    }
}

void RecordImport::flushBlock() {
    std::vector<RecordAppender*> sets;
    for (auto& out : appenders_)
        if (out && out->hasCollected()) sets.push_back(&*out);
    std::vector<int8_t> order = std::move(blockOrder_);
    blockOrder_.clear();
    RecordAppender::writeJournaled(*journal_, dir_, sets, &order, searchIndex_);
}

void RecordImport::forEachSet(void (RecordAppender::*step)()) {
    try {
        if (journal_) {
            // Every block is made durable before its journal ends: nothing else to sync.
            flushBlock();
        } else {
            for (auto& out : appenders_)
                if (out) ((*out).*step)();
        }
    } catch (const DosError&) {
        account();
        throw;
    }
    account();
}

void RecordImport::flush() {
    forEachSet(&RecordAppender::flush);
}

void RecordImport::commit() {
    forEachSet(&RecordAppender::commit);
}

void RecordImport::abandon() noexcept {
    bool open = false;
    for (const auto& out : appenders_) open = open || out.has_value();
    if (!open) return;  // abandoned before, or nothing taken
    if (journal_) {
        try {
            flushBlock();
        } catch (...) {
            // What the files hold whole is kept; the first error is reported.
        }
    } else {
        for (auto& out : appenders_) {
            if (!out) continue;
            try {
                out->commit();
            } catch (const DosError&) {
                // The set is cut back to its last whole record; the first error is reported.
            }
        }
    }
    try {
        account();
    } catch (...) {
    }
    for (auto& out : appenders_) out.reset();
}
