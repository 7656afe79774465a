#pragma once
// The record files of a data directory's Rubriken kept open and mapped from one search to the
// next. A search by the search index reads a few thousand records scattered over the files; in
// a mapping made for it, every page it touches costs the system a fault, more than the test of
// the record. Kept, the pages the last searches touched stay mapped, and the next search reads
// them as memory.
//
// A Rubrik's files are handed out as they are now: before each hand-out every file's stamp is
// taken by its name and compared with the stamp of the file kept open; a file appended to, cut,
// written or put in place of the old one by any program is opened and mapped anew. (A record
// overwritten in place at the same size shows through the mapping, which reads the file itself.)
// One thread uses it at a time; the readers it hands out may be read by many (RubrikReader).
//
// warm() maps in, on a thread of its own, the pages of every Rubrik's files that the system
// holds in memory already: the first searches of a run then read no page for the first time
// either. It reads nothing from the disk and does no more than the system's own cache holds.

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/BackgroundTask.h"
#include "platform/Dos.h"
#include "store/RecordLayout.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"

class MappedRubriken {
  public:
    MappedRubriken(Dos& dos, const RubrikTable& table, std::string dataDir);
    ~MappedRubriken();
    MappedRubriken(const MappedRubriken&) = delete;
    MappedRubriken& operator=(const MappedRubriken&) = delete;

    // Rubrik r's four files open and mapped as they are now, or null when they are not all
    // there: the reader of the last call while no file changed since, else one opened anew. It
    // stays valid until the next call for r, drop(r) or dropAll(). An open that fails throws
    // DosError.
    RubrikReader* files(int r);
    // Closes Rubrik r's files and gives back their mappings (before the program writes them, or
    // to free what they hold); the next files(r) opens them anew.
    void drop(int r);
    void dropAll();

    // Opens and maps every Rubrik's files as files(r) does (one whose files cannot be opened or
    // mapped now is left out), then maps in the pages of them that the system holds in memory
    // on a thread of its own. Held back (the harness), all of it is done at the next settle(),
    // so that a run's file operations fall out the same every time.
    void warm();
    void setHeldBack(bool heldBack) {
        heldBack_ = heldBack;
        warming_.setHeldBack(heldBack);
    }
    // Does a held-back warm() and waits for one that runs.
    void settle() { warming_.wait(); }

  private:
    std::vector<std::shared_ptr<const RubrikReader>> openAll();
    struct Kept {
        // Shared with a warm() that runs: the mapping stays until it is done with it.
        std::shared_ptr<RubrikReader> reader;
        std::array<FileStamp, record_part::Count> stamps;
    };
    Dos& dos_;
    const RubrikTable& table_;
    std::string dataDir_;
    std::array<Kept, RubrikTable::Rubriken + 1> kept_;
    bool heldBack_ = false;
    std::atomic<bool> stopWarming_ = false;
    // Declared last: it has ended before the readers go.
    BackgroundTask warming_;
};
