#pragma once
// The search index of a data directory: for each Rubrik, which records may hold a term, so that a
// search reads those records only instead of all of them. Its answers are candidates: every one
// is confirmed by the search's own test of the record, so a hit list is the scan's, byte for byte.
// It never leaves out a record that holds the term (store/IndexGrams.h says why); where it cannot
// say (a term too short, the record files changed behind its back, records not indexed yet, more
// candidates than the scan is slower for) it tells the caller to scan.
//
// Each Rubrik has a file of its own in the data directory beside the record files, jxidx01.dat
// to jxidx10.dat (store/IndexFile.h): derived data, never trusted. It carries the stamps of the
// four record files it covers and a checksum of every part of itself; a damaged file is thrown
// away and made anew; one whose record files changed since (another program appended or
// overwrote a record, the program stopped between a write and its note) is known stale, and
// update() checks the hash of every record it covers against the files and makes anew the chunks
// that no longer fit. Deleting the files costs nothing but speed.
//
// Kept in step by the one writer, under this order for Rubrik r (its files open, the index not
// being updated meanwhile):
//     RubrikStamps before = the four files' stamps;        // before the journal is begun
//     journal.begin(); write the records; sync; journal.commit();
//     index.noteAppended(r, first, last, before)   // or noteReplaced(r, n, before)
//     (or, when the write failed and was rolled back: index.noteFailed(r))
// A note takes the records from the files and appends them, with the files' new stamps, to the
// index file in one write. Whatever stops the program in between leaves an index that agrees with
// the files or is known stale: stopped before the note, the files' stamps are not the index's
// (so also after a roll-back at the next start, which writes the files); stopped in the note's
// write, its segment is cut short and dropped, and the stamps are the old ones again; a note whose
// `before` is not what the index covers changes nothing and leaves it stale. update() puts in a
// chunk only when the files' stamps, taken before it read their records and again after, are
// still the index's; before it writes new stamps over a stale index, every chunk that no longer
// fits is written empty (its records then count as not indexed), in the same write. A file cut
// short at its end (the program stopped while it appended) keeps what was sound before the cut.
// A stamp sees what the file system's clock sees: a record overwritten at the same size by
// another program within the same tick of that clock as the index's last stamp goes unseen.
//
// Threads: update() may run on a thread of its own while candidates() is asked (each Rubrik has
// a lock, held by a query for its few milliseconds and by update() only to put in a finished
// chunk); the notes and check() must not run while update() runs: a writer sets the update's stop
// flag and waits for it to return first. update() is resumable: what it finished is in the file,
// and the next call (in this run or the next) goes on from there.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "store/IndexFile.h"
#include "store/IndexGrams.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"

class SearchIndex {
  public:
    // Records of one chunk of the index (the most 16-bit offsets reach).
    static constexpr uint32_t ChunkRecords = 65536;
    // Records a chunk takes indexed one by one before update() makes the chunk anew.
    static constexpr size_t RecordLimit = 1024;
    // Appended records a note indexes at once; more are left to update().
    static constexpr int64_t AppendNowLimit = 64;

    // How the index is made: the search's own symbols and chunks of ChunkRecords. A test may
    // give another symbol table (to show what a wrong one does) or smaller chunks; a file made
    // otherwise is rebuilt.
    struct Options {
        const IndexSymbols* symbols = &searchSymbols();
        uint32_t chunkRecords = ChunkRecords;
    };
    SearchIndex(Dos& dos, const RubrikTable& table, std::string dataDir)
        : SearchIndex(dos, table, std::move(dataDir), Options{}) {}
    SearchIndex(Dos& dos, const RubrikTable& table, std::string dataDir, const Options& options);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    const std::string& dataDir() const { return dataDir_; }
    // The index file of Rubrik r in `dataDir` (ending in "/").
    static std::string fileName(const std::string& dataDir, int r);

    enum class State {
        Absent,   // no index file, or one thrown away (damaged, of another form): to be built
        Stale,    // the record files changed since it was written: to be checked record by record
        Behind,   // in step with the files, but records not indexed yet
        Current,  // every record indexed (a Rubrik without its four files counts as current)
    };
    // Reads Rubrik r's index file if it has not yet, and compares it with the record files.
    State check(int r);

    // Brings the Rubriken up to date: builds a missing index, checks a stale one, indexes what is
    // not, remakes chunks that took too many records one by one, and rewrites a file that holds
    // much it no longer needs. Up to `maxThreads` threads (platform/WorkerPool.h). Returns false
    // when `stop` was set before it was done (what it finished is kept) or the record files
    // changed meanwhile; a file error (DosError) is thrown, leaving the index known stale.
    bool update(std::span<const int> rubriken, unsigned maxThreads,
                const std::atomic<bool>* stop = nullptr);

    // Records first .. last (from 1) of Rubrik r were appended (or written over the end) by the
    // program, its files had the stamps `before` just before; see the header's order.
    void noteAppended(int r, int64_t first, int64_t last, const RubrikStamps& before);
    // Record recNo of Rubrik r was written in place.
    void noteReplaced(int r, int64_t recNo, const RubrikStamps& before);
    // A write to Rubrik r failed (whatever it left, the index no longer knows the files).
    void noteFailed(int r);

    // The stamps of a Rubrik's files as `files` has them open (a part not open: no file).
    static RubrikStamps stampsOf(const RubrikReader& files) { return stampsOf(files.files()); }
    static RubrikStamps stampsOf(const RubrikFileSet& files);

    struct Answer {
        bool scan = true;              // the caller scans the Rubrik; `records` is then empty
        std::vector<int64_t> records;  // else the candidates (from 1), ascending
        // For each candidate in turn, for each term in turn (records.size() x terms.size()): the
        // field classes (index_field::) in which the term may stand. In a class not named the
        // record does not hold it, so a confirmation reads and tests only the classes named.
        std::vector<uint8_t> places;
    };
    // The candidates among records 1 .. `records` of the Rubrik `files` has open (the count the
    // scan would go through) for a record that must hold every one of `terms` (each as the
    // search prepares it: upper-cased; a term typed with blanks keeps them, so that its words
    // count one by one), each in one of the field classes `fields` (index_field::), with the
    // classes each term may stand in. A scan when the index does not cover the files as they
    // are now (or was not read yet: check()), when no term can be looked up (each empty or of
    // one symbol), or when there are more candidates than `maxShare` of `records`. Records the
    // index does not cover yet are all candidates, in every class of `fields`; so is every
    // record for a term that asks nothing of the index. The chunks are asked on up to
    // `maxThreads` threads.
    Answer candidates(const RubrikReader& files, int64_t records,
                      std::span<const std::string_view> terms, unsigned fields, double maxShare,
                      unsigned maxThreads = 1) const;

    // The bytes of Rubrik r's index file as loaded (0 without one).
    int64_t fileBytes(int r) const;

  private:
    struct Rubrik;
    struct Piece;
    Rubrik& rubrik(int r) const;
    void load(Rubrik& x, int r);
    void loadFile(Rubrik& x, int r);
    // A new index file's first segment: what the index of Rubrik r is made with.
    std::string startSegment(int r) const;
    void create(Rubrik& x, int r, const IndexStamps& now);
    void append(Rubrik& x, int r, const std::string& segments);
    void rewrite(Rubrik& x, int r);
    IndexedRecord indexRecord(const RubrikReader& files, int64_t recNo) const;
    void noteRecords(int r, int64_t first, int64_t last, bool all, const RubrikStamps& before);
    bool verify(std::span<const int> stale, unsigned maxThreads, const std::atomic<bool>* stop);

    Dos& dos_;
    const RubrikTable& table_;
    std::string dataDir_;
    const IndexSymbols& symbols_;
    const uint32_t chunkRecords_;
    std::array<std::unique_ptr<Rubrik>, RubrikTable::Rubriken + 1> rubriken_;
};
