#pragma once
// The rollback journal of the record files in dataDir: a change to the record files is either
// wholly there or not at all, whatever stops the program (a full disk, a failed write, kill -9,
// a power cut).
//
// A writer notes, before it touches any record file, what it is about to change: the old size of
// every file it appends to and the old bytes of every range it writes over. begin() makes that
// note durable in the file jxjournl.dat of dataDir; then the writer changes the record files,
// flushes them, and calls commit(), which marks the journal complete and removes it. If anything
// fails in between, the writer calls rollBack(), which puts the old bytes and sizes back and
// removes the journal. If the program dies in between, recover() does the same at the next
// start-up (and before any Rubrik is opened), silently. A journal marked complete is never
// rolled back: its changes were on the disk before it was marked, and the user was told so.
//
// Use, for one record written in place (as a change does):
//     Journal j(dos, dataDir);
//     for (RecordFile* f : {&a, &g, &s, &t}) j.keepRange(*f, (n - 1) * f->recordLength(),
//                                                       f->recordLength());
//     j.begin();
//     try { write the four records; sync the four files; j.commit(); }
//     catch (...) { j.rollBack(); throw; }
// and for a batch of appends (a new record, or an import of many records into several
// Rubriken): j.keepTail(file, offset) for every file of the batch, where offset is the byte at
// which its appends start (the old size, or less when they overwrite a partial record at its end),
// then begin(), the appends, the syncs and commit() as above. Only the record files of dataDir
// (JXKA?A.jxd ... JXKA?T.jxd) can be journaled, at most 40 of them in one journal.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dos.h"

class Journal {
  public:
    static constexpr const char* FileName = "jxjournl.dat";

    Journal(Dos& dos, std::string dataDir);

    // Notes the file's size now and its bytes from `offset` to its end (none when it ends
    // before `offset`): what an append from `offset` on may change.
    void keepTail(const RecordFile& file, int64_t offset);
    // Notes the file's size now and its bytes in [offset, offset + length): what a write over
    // that range may change.
    void keepRange(const RecordFile& file, int64_t offset, int64_t length);

    // Makes the journal durable; throws DosError (and leaves no journal that could change
    // anything) when it cannot be written. Nothing may be written to the files before.
    void begin();
    // The files are changed and flushed: marks the journal complete and removes it. Throws
    // DosError when it cannot even be marked; the caller then rolls back.
    void commit();
    // Puts every noted file back as it was and removes the journal. Never throws: a journal that
    // could not be carried out stays behind for recover().
    void rollBack() noexcept;

    // Carries out a journal that an interrupted run left in `dataDir` (and removes it); a
    // complete or unreadable one is only removed. True when there was one. Throws DosError when
    // the journal or a record file cannot be read or written; the journal then stays.
    static bool recover(Dos& dos, const std::string& dataDir);

    // The journal file's form, for recover() and the fuzzer.
    struct Entry {
        std::string name;     // file name in dataDir
        int64_t oldSize = 0;  // the file is cut back to this size
        int64_t offset = 0;   // where the old bytes go back
        std::string bytes;    // the old bytes
    };
    struct Contents {
        bool complete = false;
        std::vector<Entry> entries;
    };
    static std::string encode(const Contents& c);
    // Nothing when the bytes are not a whole, sound journal.
    static std::optional<Contents> decode(const std::string& bytes);

  private:
    void keep(const RecordFile& file, int64_t offset, int64_t length);
    static void apply(Dos& dos, const std::string& dataDir, const Contents& c);
    static void remove(Dos& dos, const std::string& dataDir);
    void mark(char state);

    Dos& dos_;
    std::string dataDir_;
    Contents contents_;
    bool begun_ = false;
};
