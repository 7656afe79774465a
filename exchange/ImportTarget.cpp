#include "exchange/ImportTarget.h"

#include "app/App.h"
#include "store/DuplicateCheck.h"

ImportTarget::ImportTarget(App& app, const std::string& dir)
    : app_(app),
      dir_(dir),
      isDataDir_(app.dos.sameFile(dir, app.store.dataDir)),
      useIndex_(app.state.azCheck == on_off::On),
      index_(isDataDir_ ? &app.store.azIndex : &own_) {
    if (isDataDir_) {
        index_->bind(app.store.dataDir);
    } else {
        index_->bind(dir);
    }
    if (useIndex_) index_->refresh(app.store.table);
}

ImportTarget::~ImportTarget() {
    abandon();
}

RecordAppender& ImportTarget::appender(int r) {
    // Into the data directory every block goes under its journal.
    if (!appenders_[r])
        appenders_[r].emplace(app_.store.table, dir_, r, isDataDir_ ? &app_.dos : nullptr);
    return *appenders_[r];
}

std::optional<AktenzeichenIndex::Hit> ImportTarget::duplicate(std::string_view aktenzeichen) {
    std::string key = compareKey(std::string(aktenzeichen.substr(0, Datensatz::FieldWidth)));
    if (key.empty() || !index_->mayHold(key)) return std::nullopt;
    // The hit is confirmed against the files: what this import took must be in them.
    flush();
    return index_->first(app_.store.table, key);
}

Datensatz ImportTarget::storedHeader(const AktenzeichenIndex::Hit& hit) const {
    Datensatz d;
    std::string* fields[] = {&d.aktenzeichen, &d.gericht, &d.stichwort};
    const char letters[] = {'A', 'G', 'S'};
    for (int f = 0; f < 3; ++f) {
        RecordFile file;
        std::string bytes(Datensatz::FieldWidth, '\0');
        if (file.openIfExists(app_.store.table.fileName(index_->dir(), hit.rubrik, letters[f]),
                              Datensatz::FieldWidth))
            bytes = file.read(hit.recNo);
        for (char& c : bytes)
            if (c == '\0') c = ' ';
        *fields[f] = bytes;
    }
    return d;
}

void ImportTarget::write(int r, const std::string& a, const std::string& g, const std::string& s,
                         const std::string& t) {
    RecordAppender& out = appender(r);
    int64_t recNo = out.nextRecNo();
    out.append(a, g, s, t);
    index_->noteWritten(r, recNo, a);
}

void ImportTarget::account() {
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (!appenders_[r]) continue;
        RecordAppender& out = *appenders_[r];
        try {
            index_->noteRecords(r, out.firstCount() + out.appended(), out.aStamp());
        } catch (const DosError&) {
            index_->forget(r);
        }
        int64_t grown = out.written() - counted_[r];
        if (grown == 0) continue;
        counted_[r] = out.written();
        if (isDataDir_) {
            // The count of the files as they are now: a set that was out of step was brought
            // into step by the first block.
            double now = static_cast<double>(out.firstCount() + out.written());
            app_.state.totalRecords += now - app_.store.rubrikCount[r];
            app_.store.rubrikCount[r] = now;
        }
    }
}

void ImportTarget::flush() {
    try {
        for (auto& out : appenders_)
            if (out) out->flush();
    } catch (const DosError&) {
        account();
        throw;
    }
    account();
}

void ImportTarget::commit() {
    try {
        for (auto& out : appenders_)
            if (out) out->commit();
    } catch (const DosError&) {
        account();
        throw;
    }
    account();
}

void ImportTarget::abandon() noexcept {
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
