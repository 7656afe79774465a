#pragma once
// The one loop of every import: records come from a source (an ASCII exchange file, a directory
// in the program's own format, judex-import's input ...), the duplicate policy decides what
// becomes of a record whose Aktenzeichen is stored already, and the records taken go through a
// RecordImport, which writes them under the journal in blocks and keeps the key index. The
// screen or the terminal line follows through an ImportObserver.
//
// Before anyone is asked anything (a duplicate, a fault of the source) every record taken so far
// is in the files. When a write fails, the files keep as many records of the import as they hold
// whole, in step; the observer is told how many, and the error goes on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"
#include "store/RecordImport.h"
#include "store/RecordLayout.h"

// One record a source hands the loop.
struct ImportRecord {
    int rubrik = 0;  // 1 to 10
    // The four parts as the record files get them (record_part::), cut to or padded with blanks
    // to their widths when written. Valid until the source's next step.
    std::array<std::string_view, record_part::Count> parts;
    // Where the source has the record, for messages: its running number, or the line it starts on.
    int64_t position = 0;
    // Characters of the source the record holds as substitutes (a UTF-8 source).
    int64_t substituted = 0;
    // Fields and text lines of the source the record holds cut to their width.
    int64_t cut = 0;
};

enum class SourceStep {
    Record,    // a record
    Fault,     // a place the source could not read as a record (its position is set)
    GroupEnd,  // the last record of a group of the source came (a Rubrik of the own format)
    End,       // no more records
};

// A source of records for the loop.
class ImportSource {
  public:
    virtual ~ImportSource() = default;
    // The next step; a Record, a Fault and a GroupEnd (with its Rubrik) fill `out`. Read
    // errors are thrown as DosError.
    virtual SourceStep next(ImportRecord& out) = 0;
};

// A stored record with the compare key of an incoming one, read as it is now (still collected
// by the import, or in its files).
class StoredRecord {
  public:
    StoredRecord(RecordImport& target, const AktenzeichenIndex::Hit& hit)
        : target_(target), hit_(hit) {}
    const AktenzeichenIndex::Hit& hit() const { return hit_; }
    // A part's bytes as they stand.
    std::string part(int p) const { return target_.storedPart(hit_, p); }
    // Aktenzeichen, Gericht and Stichwort as the duplicate query shows them (bytes 0 as blanks).
    Datensatz header() const { return target_.storedHeader(hit_); }

  private:
    RecordImport& target_;
    AktenzeichenIndex::Hit hit_;
};

// What counts as the same record beyond the same compare key of the Aktenzeichen.
using SameRecordRule = std::function<bool(const ImportRecord& incoming, const StoredRecord&)>;

enum class DuplicateAnswer { Abort, Take, Skip };

struct DuplicatePolicy {
    enum class Mode {
        TakeAll,       // no record is looked up
        SkipAndCount,  // a record found stored (or taken before in this import) is left out
        Ask,           // the observer is asked (ImportObserver::ask)
    };
    Mode mode = Mode::TakeAll;
    // None: the same compare key makes the same record.
    SameRecordRule same;
};

// The screen (or the terminal line) of an import. Every call has a default that does nothing.
class ImportObserver {
  public:
    virtual ~ImportObserver() = default;
    // A record came from the source, or (`fault`) a place it could not read as one; called before
    // anything is done with it.
    virtual void progress(const ImportRecord& /*record*/, bool /*fault*/) {}
    // The source's fault at `record`; every record taken before it is in the files.
    virtual void fault(const ImportRecord& /*record*/) {}
    // Ask mode: `stored` is the record's duplicate; every record taken before is in the files.
    virtual DuplicateAnswer ask(const ImportRecord& /*record*/, const StoredRecord& /*stored*/) {
        return DuplicateAnswer::Take;
    }
    // SkipAndCount mode: `record` is left out as the same as `stored`. `earlier` is the position
    // of the record of this import that `stored` is; 0 when it was stored before the import.
    virtual void skipped(const ImportRecord& /*record*/, const StoredRecord& /*stored*/,
                         int64_t /*earlier*/) {}
    // A group of the source ended; its `taken` records are in the files.
    virtual void groupDone(int /*rubrik*/, int64_t /*taken*/) {}
    // The source has no more records (not after an Abort); they are yet to be made durable.
    virtual void sourceDone() {}
    // A write failed: the files keep `records` records of this import, whole and in step.
    virtual void kept(int64_t /*records*/) {}
};

struct ImportResult {
    int64_t taken = 0;        // records written
    int64_t skipped = 0;      // left out as duplicates
    int64_t substituted = 0;  // characters stored as substitutes in the records taken
    int64_t cut = 0;          // fields and lines cut to their width in the records taken
    bool aborted = false;     // an answer Abort ended it
};

// Runs the import of `source` into `target` to the end of the source or an Abort, and makes
// what it wrote durable.
ImportResult runImport(ImportSource& source, RecordImport& target, const DuplicatePolicy& policy,
                       ImportObserver& observer);
