#include "store/RecordImport.h"

#include "platform/DosError.h"
#include "store/CompareKey.h"
#include "store/RubrikReader.h"

RecordImport::RecordImport(const RubrikTable& table, const std::string& dir,
                           AktenzeichenIndex* sharedIndex, bool useIndex, Dos* journal)
    : table_(table), dir_(dir), index_(sharedIndex ? *sharedIndex : own_), journal_(journal) {
    index_.bind(dir);
    if (useIndex) index_.refresh(table);
}

RecordImport::~RecordImport() {
    abandon();
}

RecordAppender& RecordImport::appender(int r) {
    if (!appenders_[r]) appenders_[r].emplace(table_, dir_, r, journal_);
    return *appenders_[r];
}

std::optional<AktenzeichenIndex::Hit> RecordImport::duplicate(std::string_view aktenzeichen) {
    std::string key = compareKey(std::string(aktenzeichen.substr(0, Datensatz::FieldWidth)));
    if (key.empty() || !index_.mayHold(key)) return std::nullopt;
    // The hit is confirmed against the files: what this import took must be in them.
    flush();
    return index_.first(table_, key);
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

void RecordImport::write(int r, const std::string& a, const std::string& g, const std::string& s,
                         const std::string& t) {
    RecordAppender& out = appender(r);
    int64_t recNo = out.nextRecNo();
    out.append(a, g, s, t);
    index_.noteWritten(r, recNo, a);
}

void RecordImport::account() {
    kept_ = 0;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (!appenders_[r]) continue;
        RecordAppender& out = *appenders_[r];
        kept_ += out.written();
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

void RecordImport::forEachAppender(void (RecordAppender::*step)()) {
    try {
        for (auto& out : appenders_)
            if (out) ((*out).*step)();
    } catch (const DosError&) {
        account();
        throw;
    }
    account();
}

void RecordImport::flush() {
    forEachAppender(&RecordAppender::flush);
}

void RecordImport::commit() {
    forEachAppender(&RecordAppender::commit);
}

void RecordImport::abandon() noexcept {
    bool open = false;
    for (const auto& out : appenders_) open = open || out.has_value();
    if (!open) return;  // abandoned before, or nothing taken
    for (auto& out : appenders_) {
        if (!out) continue;
        try {
            out->commit();
        } catch (const DosError&) {
            // The set is cut back to its last whole record; the first error is reported.
        }
    }
    try {
        account();
    } catch (...) {
    }
    for (auto& out : appenders_) out.reset();
}
