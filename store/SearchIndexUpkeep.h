#pragma once
// The search index of the data directory as the program keeps it through a run: one SearchIndex
// (store/SearchIndex.h), brought up to date by update() on a thread of its own
// (platform/BackgroundTask, with the pool of workers inside it for the build) while the scan
// serves the searches. An update runs at start-up, when a search finds one of its Rubriken not
// up to date (another program appended or overwrote records, a write failed), after an import,
// and after a write that had to stop one; nothing polls, so an idle program does no index work.
// update() is resumable: what a stopped one finished is in the index files, and the next one, in
// this run or the next, goes on from there. A failure of the index's own files changes nothing
// but speed: the searches scan until an update succeeds.
//
// The writer's notes must not overlap an update: a write to the record files holds a WritePause
// for its whole span (its notes included), which stops a running update and waits for it, and
// goes on with it at its end.
//
// Held back (the harness, whose runs must repeat exactly), an update is never started on a
// thread: it waits until settle() does it on the calling thread. Until the first one has begun
// the program searches by the scan alone and reads and writes no index file.

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "platform/BackgroundTask.h"
#include "platform/Dos.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"

class SearchIndexUpkeep {
  public:
    SearchIndexUpkeep() = default;
    // Stops an update and waits for it.
    ~SearchIndexUpkeep();
    SearchIndexUpkeep(const SearchIndexUpkeep&) = delete;
    SearchIndexUpkeep& operator=(const SearchIndexUpkeep&) = delete;

    // The index of `dataDir` (ending in "/"); nothing is read yet. Any earlier one is stopped and
    // dropped.
    void open(Dos& dos, const std::string& dataDir);
    void setHeldBack(bool heldBack) { heldBack_ = heldBack; }
    // From now on the index is brought up to date: an update now (held back: at the next
    // settle()), and another whenever one is asked for.
    void startUpdating();

    // The index for a search over `rubriken`, nullptr before an update has begun. When no update
    // runs, the Rubriken are compared with the index first (SearchIndex::check); one that is not
    // up to date starts an update, which runs while this search scans it.
    const SearchIndex* forSearch(std::span<const int> rubriken);

    // Whether an update is running or held back.
    bool busy() const { return pending_ || !task_.done(); }
    // Does a held-back update now (unless a write holds it off), and waits for a running one.
    void settle();
    // Stops a running update and waits for it (update() looks at its stop flag between the pieces
    // of its work, so this takes no longer than one piece); a held-back one is dropped. No
    // update runs after it (the end of the program).
    void stop();

    // For the span of a write to the record files of the data directory: a running update is
    // stopped and waited for; at the end it goes on (and with `updateAfter`, an update runs in any
    // case: an import's records beyond what its notes index at once).
    class WritePause {
      public:
        explicit WritePause(SearchIndexUpkeep& upkeep, bool updateAfter = false);
        ~WritePause();
        WritePause(const WritePause&) = delete;
        WritePause& operator=(const WritePause&) = delete;
        // The index for the writer's notes; nullptr where there is none to keep in step (no
        // update has begun, so nothing of it is read).
        SearchIndex* index() const;

      private:
        SearchIndexUpkeep& upkeep_;
        bool updateAfter_;
    };

  private:
    // Starts an update unless one runs or a write holds it off (then it runs after the write).
    void requestUpdate();
    void begin();
    // Stops a running update and waits for it; true when one was running.
    bool interrupt();
    // The work on the thread: one update of every Rubrik.
    void run();

    // The stems of the record files: the program's own table may be reset meanwhile.
    RubrikTable table_;
    std::unique_ptr<SearchIndex> index_;
    bool updating_ = false;  // startUpdating() was called, stop() not yet
    bool heldBack_ = false;
    bool pending_ = false;  // an update held back until settle()
    bool begun_ = false;    // an update has begun: the index is being read
    int pauses_ = 0;        // WritePauses alive
    bool wanted_ = false;   // an update to run when the last WritePause ends
    std::atomic<bool> stop_ = false;
    BackgroundTask task_;
};
