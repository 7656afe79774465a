#pragma once
// Appending many records to the four files of one Rubrik in a directory (an import, an export
// in the program's own format): the records are collected and written in large blocks, one
// file after the other, and made durable once at the end. A write that fails part-way never
// leaves half a record: the four files are cut back to the last record that all four hold
// whole, made durable, and the error goes on.
//
// Into the data directory every block goes under the rollback journal (store/Journal.h): it is
// in all four files or in none, whatever fails or stops the program, and it is durable before
// the next one is written; a block that fails is taken back whole.

#include <cstdint>
#include <string>

#include "platform/Dos.h"
#include "store/Datensatz.h"
#include "store/RubrikTable.h"

class Journal;

class RecordAppender {
  public:
    // The records collected before they are written as one block: about 2.5 MB of text records.
    static constexpr int64_t BlockRecords = 2048;

    // Opens the four files of Rubrik r in `dir`, creating missing ones empty. The first record
    // appended gets the number one past the last whole record of the longest of the four (the
    // shorter ones are filled with bytes 0 up to it, so the four agree). `journal`: `dir` is the
    // data directory and the blocks go under its journal.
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
    void append(const std::string& a, const std::string& g, const std::string& s,
                const std::string& t);
    void append(const Datensatz& d) {
        append(d.aktenzeichen, d.gericht, d.stichwort, d.textRecord());
    }

    // Writes the collected records. On a failure the files keep every record that all four
    // hold whole (written() tells how many), in step and durable, and the error is thrown on.
    void flush();
    // flush() and makes the four files durable.
    void commit();
    // The A file's stamp as it is now.
    FileStamp aStamp() const { return files_[0].stamp(); }
    // The Aktenzeichen field of record recNo (one this set held or one appended since): from the
    // collected records while it is one of them, else from the A file.
    std::string aktenzeichen(int64_t recNo) const;

    // An owner that writes the blocks of several sets under one journal (RecordImport) does it
    // with these: the collected records are then written only when it says so. It notes the
    // tails in its journal, begins it, writes every set's block, commits the journal and tells
    // each set whether its block is in the files.
    void leaveBlocksToOwner() { ownBlocks_ = false; }
    bool hasCollected() const { return appended_ > written_; }
    // Notes in the journal what writing the collected records may change.
    void keepTails(Journal& journal) const;
    // Writes the collected records and makes the four files durable; a failure is thrown as it
    // is (the owner rolls its journal back).
    void writeCollected();
    // The collected records are in the files (`written`), or were taken back by the journal and
    // are dropped.
    void settleCollected(bool written);

  private:
    void salvage();
    void flushJournaled();

    static constexpr int kFiles = 4;
    RecordFile files_[kFiles];
    int64_t lengths_[kFiles];
    int64_t original_[kFiles];
    std::string buffers_[kFiles];
    int rubrik_;
    int64_t base_ = 0, appended_ = 0, written_ = 0;
    bool ownBlocks_ = true;
    Dos* journal_;
    std::string dir_;
};
