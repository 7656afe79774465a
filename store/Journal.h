#pragma once
// The rollback journal of the record files in dataDir: a change to the record files is either
// wholly there or not at all, whatever stops the program (a full disk, a failed write, kill -9,
// a power cut).
//
// A writer notes, before it touches any record file, what it is about to change: for every file,
// its size before and after the write, where the write starts, the old bytes it writes over and
// the new bytes it puts there first. begin() makes that note durable in the file jxjournl.dat of
// dataDir; then the writer changes the record files, flushes them, and calls commit(), which
// marks the journal complete and removes it. If anything fails in between, the writer calls
// rollBack(), which puts the old bytes and sizes back and removes the journal. If the program
// dies in between, recover() does the same at the next start-up (and before any Rubrik is
// opened), silently. A journal marked complete is never rolled back: its changes were on the disk
// before it was marked, and the user was told so.
//
// A journal is carried out only on the files it was written for, as the interrupted write left
// them, wherever they were copied or synced since: every file is reached without following a
// link, its size lies between the entry's old and new size, and the bytes at the entry's place
// are, byte by byte, its old or its new ones (a torn write included). A journal that fits no
// such files (one copied from another directory, one about a link, crafted sizes) changes
// nothing: it is set aside as jxjournl.dat.bad. So is every unfinished journal of the earlier
// form (JXJ1), which keeps too little to tell the files it was written for from any others.
// Carrying one out never makes a file longer and never writes past its end.
//
// Use, for one record written in place (as a change does):
//     Journal j(dos, dataDir);
//     for each file f: j.keepChange(f, (n - 1) * f.recordLength(), the record's new bytes);
//     j.begin();
//     try { write the four records; sync the four files; j.commit(); }
//     catch (...) { j.rollBack(); throw; }
// and for a batch of appends (a new record, or a block of an import): j.keepAppend(file, offset,
// first record, new size) for every file of the batch, where offset is the byte at which its
// appends start (the old size, or less when they overwrite a partial record at its end, or more
// when the file is first filled with bytes 0 up to it), then begin(), the appends, the syncs and
// commit() as above. Only the record files of dataDir (JXKA?A.jxd ... JXKA?T.jxd) can be
// journaled, at most 40 of them in one journal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"

class Journal {
  public:
    static constexpr const char* FileName = "jxjournl.dat";
    // Where a journal that fits none of the files in front of it is kept (the last one only).
    static constexpr const char* SetAsideName = "jxjournl.dat.bad";

    Journal(Dos& dos, std::string dataDir);

    // Notes an append to `file` from byte `offset` on: `first` is what it writes there first
    // (its first record, at most 1170 bytes), `newSize` the file's size once it is written. The
    // bytes from `offset` to the file's end now must lie within `first`'s reach (a partial
    // record at most). The file stays open until the journal is done: a roll-back goes through it.
    void keepAppend(RecordFile& file, int64_t offset, std::string_view first, int64_t newSize);
    // Notes a write of `bytes` (at most 1170) over the file from `offset` on.
    void keepChange(RecordFile& file, int64_t offset, std::string_view bytes);

    // Makes the journal durable; throws DosError (and leaves no journal that could change
    // anything) when it cannot be written. Nothing may be written to the files before.
    void begin();
    // The files are changed and flushed: marks the journal complete and removes it. Throws
    // DosError when it cannot even be marked; the caller then rolls back.
    void commit();
    // Puts every noted file back as it was and removes the journal. Never throws: a journal that
    // could not be carried out stays behind for recover().
    void rollBack() noexcept;

    enum class Recovery {
        None,        // no journal (or something under its name that is no file of ours)
        Removed,     // a complete, torn or foreign one: removed, nothing changed
        RolledBack,  // an interrupted write taken back
        SetAside,    // a journal that fits none of the files: kept as SetAsideName, nothing changed
    };
    // Carries out a journal that an interrupted run left in `dataDir` (and removes it), or sets
    // it aside when it does not fit the files. Throws DosError when the journal or a record file
    // cannot be read or written; the journal then stays.
    static Recovery recover(Dos& dos, const std::string& dataDir);

    // The journal file's form, for recover() and the fuzzer.
    struct Entry {
        std::string name;      // file name in dataDir
        int64_t oldSize = 0;   // before the write: the file is cut back to this size
        int64_t newSize = 0;   // once the write is done
        int64_t offset = 0;    // where the write starts
        std::string newBytes;  // what the write puts at `offset` first
        // What those bytes replace: the old bytes from `offset` up to the old size, at most as
        // many as newBytes (none when the write starts at or past the old end).
        std::string oldBytes;
    };
    struct Contents {
        bool complete = false;
        // A journal of the earlier form (JXJ1): old sizes and bytes only, no new sizes or bytes;
        // read so that it is known for what it is, never carried out.
        bool earlierForm = false;
        std::vector<Entry> entries;
    };
    static std::string encode(const Contents& c);
    // Nothing when the bytes are not a whole, sound journal of either form.
    static std::optional<Contents> decode(const std::string& bytes);

  private:
    void keep(RecordFile& file, Entry e);
    void mark(char state);
    static void remove(Dos& dos, const std::string& dataDir);

    Dos& dos_;
    std::string dataDir_;
    Contents contents_;
    std::vector<RecordFile*> files_;  // the entries' files, open while the write runs
    bool begun_ = false;
};
