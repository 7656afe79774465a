#pragma once
// The key index of the stored Aktenzeichen of one data directory: for every record of the ten
// Rubriken the hash of its compare key (blanks and bytes 0 removed, upper-cased), so the
// duplicate check and the import find a stored reference without reading every A file again.
// It is built by reading the A files in large blocks, is checked against each A file's stamp
// before it answers (a file written by anyone else is read again), and is told of every record
// the program writes. Hits are always confirmed against the A file itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "store/RubrikTable.h"

class AktenzeichenIndex {
  public:
    struct Hit {
        int rubrik = 0;
        int64_t recNo = 0;
        bool operator==(const Hit&) const = default;
    };

    // Binds the index to a directory (ending in "/"); a different directory starts it empty.
    void bind(const std::string& dir);
    const std::string& dir() const { return dir_; }

    // Opens each A file of `dir` read-only (a missing file is a Rubrik without records; any
    // other failure throws) and reads again every Rubrik whose file changed since the index
    // last saw it.
    void refresh(const RubrikTable& table);

    // Every record whose compare key equals `key` (a compare key itself), in Rubrik order and
    // then record order; confirmed by reading each candidate's A record. The index is brought up
    // to date first (refresh()), so an answer never misses what another program wrote since.
    std::vector<Hit> find(const RubrikTable& table, const std::string& key);
    // Every record whose key has the hash of `key`, in the same order, without reading any
    // file: each is to be confirmed against the Aktenzeichen it holds.
    std::vector<Hit> candidates(const std::string& key) const;

    // Whether a record with `key` may be stored (no file is read; a yes is confirmed by find()).
    bool mayHold(const std::string& key) const;

    // Record `recNo` of Rubrik `r` now holds `aktenzeichen` (a new record or a changed one);
    // `after` is the A file's stamp once the write is done.
    void noteWritten(int r, int64_t recNo, const std::string& aktenzeichen, const FileStamp& after);
    // The same for a record still on its way to the file; noteStamp() follows once it is there.
    void noteWritten(int r, int64_t recNo, std::string_view aktenzeichen);
    void noteStamp(int r, const FileStamp& after);
    // Rubrik `r` now holds `records` records (after a failed append was undone).
    void noteRecords(int r, int64_t records, const FileStamp& after);
    // Forgets what it knows of Rubrik r, so the next refresh reads its A file again.
    void forget(int r);

    // The compare key's hash as the index keeps it; 0 stands for an empty key.
    static uint64_t keyHash(const char* bytes, size_t length);
    // The hash in the 32 bits a record's entry keeps of it (0 still the empty key alone).
    static uint32_t narrowHash(uint64_t hash) {
        uint32_t n = static_cast<uint32_t>(hash ^ (hash >> 32));
        return hash == 0 ? 0 : n == 0 ? 1 : n;
    }

  private:
    // The keys of one Rubrik: the hash of each record (index recNo - 1) and a chained table
    // over them.
    struct RubrikKeys {
        std::vector<uint32_t> hashes;  // narrowed (narrowHash), 0 for an empty key
        std::vector<int32_t> heads, next;
        FileStamp stamp;
        bool known = false;
        // The hashes of the first `count` records of the A file.
        void build(const RecordFile& file, int64_t count);
        void rehash();
        void link(int32_t i);
        void unlink(int32_t i);
    };

    std::string dir_;
    RubrikKeys rubriken_[RubrikTable::Rubriken + 1];
};
