#pragma once
// Adding many records to the Rubriken of a directory (an import): each Rubrik's four files get
// the records in large buffered writes through a RecordAppender and are made durable at the end;
// before anyone is asked anything (a duplicate, a format error) and before an error is shown,
// every record taken so far is written, whole and in step. The key index of the directory finds
// stored Aktenzeichen, the records of this import included.
//
// Into the data directory the records go in blocks, taken in the order they came whatever their
// Rubrik, a block ending when one Rubrik has RecordAppender::BlockRecords of them; each block goes
// under one journal and is durable before the next is begun. Whatever stops the import, the
// files hold whole records, and the records they hold are the first ones of the import. A write
// that fails keeps what the files can hold whole (RecordAppender::writeJournaled).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"
#include "store/RecordAppender.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"

class SearchIndex;

class RecordImport {
  public:
    // `sharedIndex`: the key index to use (the data directory's own); without one the import
    // keeps an index of `dir` for itself. It is bound to `dir` and, with `useIndex`, brought up
    // to date. `journal`: `dir` is the data directory and its blocks go under the journal.
    // `searchIndex`: the search index of the data directory, noted for every block (its update
    // must not run while the import lives); each Rubrik is compared with it (check()) when the
    // import first writes to it.
    RecordImport(const RubrikTable& table, const std::string& dir, AktenzeichenIndex* sharedIndex,
                 bool useIndex, Dos* journal, SearchIndex* searchIndex = nullptr);
    ~RecordImport();
    RecordImport(const RecordImport&) = delete;
    RecordImport& operator=(const RecordImport&) = delete;

    // Called whenever the records that Rubrik r's files hold grew, with their number now.
    std::function<void(int r, int64_t records)> onRecordsWritten;

    // Whether a stored record with the compare key sought is the same record as the one sought
    // (a rule of the caller's beyond the key); none: the key alone decides.
    using SameRecord = std::function<bool(const AktenzeichenIndex::Hit&)>;

    // The first stored record (Rubrik order, then record order) with the same compare key as
    // `aktenzeichen` (its first 60 characters) that `same` takes for the same record; none for
    // an empty key. Before it answers with a record, every record taken so far is written (the
    // answer is shown to the user).
    std::optional<AktenzeichenIndex::Hit> duplicate(std::string_view aktenzeichen,
                                                    const SameRecord& same = nullptr);
    // The same answer without writing anything: a record this import took and has not yet
    // written is confirmed against the collected records.
    std::optional<AktenzeichenIndex::Hit> lookUp(std::string_view aktenzeichen,
                                                 const SameRecord& same = nullptr);
    // A part of a stored record as it is now (collected by this import, or in its file), its
    // bytes as they stand; empty when the part's file is not there.
    std::string storedPart(const AktenzeichenIndex::Hit& hit, int part);
    // Aktenzeichen, Gericht and Stichwort of a stored record, bytes 0 as blanks.
    Datensatz storedHeader(const AktenzeichenIndex::Hit& hit) const;
    // Which of the records this import added to its Rubrik a stored record is (1 the first);
    // 0 for one that was there before.
    int64_t importedOrdinal(const AktenzeichenIndex::Hit& hit) const;

    // Appends a record to Rubrik r: raw record bytes (60, 60, 60, 1170).
    void write(int r, std::string_view a, std::string_view g, std::string_view s,
               std::string_view t);
    void write(int r, const Datensatz& d) {
        write(r, d.aktenzeichen, d.gericht, d.stichwort, d.textRecord());
    }

    // The records of this import that the files hold (after an error: the ones kept).
    int64_t recordsWritten() const;

    // Writes every record taken so far (before the user is asked anything).
    void flush();
    // Writes and makes durable every record taken.
    void commit();
    // After an error: keeps as much as can be kept, whole and in step.
    void abandon() noexcept;

  private:
    RecordAppender& appender(int r);
    void account();
    // The data directory: every set's collected records as one block under one journal.
    void flushBlock();
    // The step on every set (outside the data directory) or the block (in it), then account().
    void forEachSet(void (RecordAppender::*step)());

    const RubrikTable& table_;
    std::string dir_;
    AktenzeichenIndex own_;
    AktenzeichenIndex& index_;
    Dos* journal_;
    SearchIndex* searchIndex_;
    std::optional<RecordAppender> appenders_[RubrikTable::Rubriken + 1];
    int64_t counted_[RubrikTable::Rubriken + 1] = {};
    // The Rubrik of each record of the block being collected, in the order they came.
    std::vector<int8_t> blockOrder_;
    // The files of the Rubriken this import has not written to, each part opened when a
    // candidate of lookUp() is to be confirmed there.
    std::optional<RubrikReader> readers_[RubrikTable::Rubriken + 1];
};
