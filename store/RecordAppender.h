#pragma once
// Appending many records to the four files of one Rubrik in a directory (an import, an export
// in the program's own format): the records are collected and written in large blocks, one
// file after the other, and made durable once at the end. A write that fails part-way (a full
// disk, a file-size limit) keeps as many records as the files can hold whole: the records the
// failing file holds whole are written to the files after it too, as far as they take them, the
// four files are cut back to the last record that all four hold whole, made durable, and the
// error goes on. Never half a record, and no record that was written is lost.
//
// Into the data directory every block goes under the rollback journal (store/Journal.h): what
// stops the program takes the block back whole at the next start, and a block is durable before
// the next one is written. A block cut short by a failed write keeps its whole records (the
// journal is closed as done once they are durable); one that cannot be made durable at all is
// taken back whole.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "store/Datensatz.h"
#include "store/RecordLayout.h"
#include "store/RubrikFileSet.h"
#include "store/RubrikTable.h"

class Journal;
class SearchIndex;

class RecordAppender {
  public:
    // The records collected before they are written as one block: about 2.5 MB of text records.
    static constexpr int64_t BlockRecords = 2048;

    // Opens the four files of Rubrik r in `dir` for writing (store/RecordFileWriting.h: a linked
    // file first gets one of its own), creating missing ones empty. The first record appended
    // gets the number one past the last whole record of the longest of the four (the shorter
    // ones are filled with bytes 0 up to it, so the four agree). `journal`: `dir` is the data
    // directory and the blocks go under its journal.
    RecordAppender(const RubrikTable& table, const std::string& dir, int r, Dos* journal = nullptr);

    int rubrik() const { return rubrik_; }
    // Records the set held when it was opened.
    int64_t firstCount() const { return base_; }
    // Records appended so far (in the files or still collected).
    int64_t appended() const { return appended_; }
    // Of them, the records the four files hold.
    int64_t written() const { return written_; }
    // The number the next record gets.
    int64_t nextRecNo() const { return base_ + appended_ + 1; }

    // Appends one record of raw bytes: 60, 60, 60 and 1170 bytes (shorter ones are padded
    // with blanks, longer ones cut).
    void append(std::string_view a, std::string_view g, std::string_view s, std::string_view t);
    void append(const Datensatz& d) {
        append(d.aktenzeichen, d.gericht, d.stichwort, d.textRecord());
    }

    // Writes the collected records. On a failure the files keep every record that all four
    // hold whole (written() tells how many), in step and durable, and the error is thrown on.
    void flush();
    // flush() and makes the four files durable.
    void commit();
    // The A file's stamp as it is now.
    FileStamp aStamp() const { return files_[record_part::A].stamp(); }
    // The part of record recNo (one this set held or one appended since): from the collected
    // records while it is one of them, else from the part's file.
    std::string part(int part, int64_t recNo) const;

    // Blocks of several sets under one journal (RecordImport into the data directory): the sets
    // leave their blocks to their owner, which writes them with writeJournaled().
    void leaveBlocksToOwner() { ownBlocks_ = false; }
    bool hasCollected() const { return appended_ > written_; }
    // Writes the collected records of every set in `sets` (sets of `dataDir`) as one block under
    // one journal of `dos`: all of it, durable, or, after a failed write, as many records of each
    // set as its four files can hold whole, durable, with the journal closed as done (when that
    // cannot be made durable, the block goes back whole). With `order` (the Rubrik of each
    // collected record in the order they came) what stays after a failed write is the longest
    // run of records from the block's start that the files hold whole: no record stays whose
    // predecessor is lost. The first error is thrown on. `index`: the search index of the data
    // directory, told what the block wrote (store/SearchIndex.h: each set's stamps taken before
    // the journal begins, the note after it commits, noteFailed after a failed write).
    static void writeJournaled(Dos& dos, const std::string& dataDir,
                               const std::vector<RecordAppender*>& sets,
                               const std::vector<int8_t>* order = nullptr,
                               SearchIndex* index = nullptr);

  private:
    static int64_t length(int f) { return partBytes(f); }
    int64_t startOf(int f) const { return (base_ + written_) * length(f); }
    // The records of the block that file f holds whole.
    int64_t heldWhole(int f) const;
    // Writes the block into the four files (each filled with bytes 0 up to its first record);
    // throws the first error with `failed` the file it came from.
    void writeBlock(int& failed);
    // After the write to file `failed` failed: the records that file holds whole go to the
    // files after it, as far as they take them. Returns the records all four hold whole.
    int64_t completeWhole(int failed) noexcept;
    // Cuts the four files back to `keep` records appended by this appender (0: to what they
    // held when it opened them) and flushes them; the first error is thrown.
    void cutBack(int64_t keep);
    // Forgets the collected records that are not in the files.
    void dropBlock();
    // Outside the journal, after a failed write to file `failed` (kFiles: none): keeps what all
    // four hold whole, cut back and flushed as far as they can be.
    void salvage(int failed) noexcept;
    // Notes in the journal what writing the collected records may change.
    void keepAppends(Journal& journal);
    // Writes the collected records; after a failed write returns the error with `whole` the
    // collected records all four files hold whole (the failing file's whole records completed in
    // the files after it). Errors other than DosError are thrown.
    std::exception_ptr writeCollected(int64_t& whole);
    // The first record a write of the collected records adds to the A file: the first collected
    // one, or before the first block the one after the A file's last whole record (the block
    // pads a shorter A file up to its first record).
    int64_t firstNewInA() const;
    static void keepRunFromStart(const std::vector<RecordAppender*>& sets,
                                 const std::vector<int8_t>& order, std::vector<int64_t>& whole);

    static constexpr int kFiles = record_part::Count;
    RubrikFileSet files_;
    int64_t original_[kFiles];
    std::string tails_[kFiles];  // the bytes of each file past base_'s last whole record
    std::string buffers_[kFiles];
    int rubrik_;
    int64_t base_ = 0, appended_ = 0, written_ = 0;
    bool ownBlocks_ = true;
    Dos* journal_;
    std::string dir_;
};
