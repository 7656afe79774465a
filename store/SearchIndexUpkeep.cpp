#include "store/SearchIndexUpkeep.h"

#include <new>
#include <vector>

#include "platform/DosError.h"
#include "platform/WorkerPool.h"

namespace {

const std::vector<int> kAllRubriken = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

SearchIndexUpkeep::~SearchIndexUpkeep() {
    stop();
}

void SearchIndexUpkeep::open(Dos& dos, const std::string& dataDir) {
    stop();
    index_ = std::make_unique<SearchIndex>(dos, table_, dataDir);
    begun_ = false;
}

void SearchIndexUpkeep::startUpdating() {
    if (!index_) return;
    updating_ = true;
    requestUpdate();
}

void SearchIndexUpkeep::run() {
    try {
        index_->update(kAllRubriken, AllCores, &stop_);
    } catch (const DosError&) {
        // The index is derived data: a file of it that cannot be read or written leaves it
        // known stale, and the searches scan.
    } catch (const std::bad_alloc&) {
    }
}

void SearchIndexUpkeep::begin() {
    begun_ = true;
    task_.start([this] { run(); });
}

void SearchIndexUpkeep::requestUpdate() {
    if (!updating_) return;
    if (pauses_ > 0) {
        wanted_ = true;
        return;
    }
    if (heldBack_) {
        pending_ = true;
        return;
    }
    // A running update goes through every Rubrik anyway.
    if (task_.done()) begin();
}

bool SearchIndexUpkeep::interrupt() {
    if (task_.done()) {
        task_.wait();  // takes the thread of an update that ended back
        return false;
    }
    stop_ = true;
    task_.wait();
    stop_ = false;
    return true;
}

const SearchIndex* SearchIndexUpkeep::forSearch(std::span<const int> rubriken) {
    if (!index_ || !begun_) return nullptr;
    if (busy() || pauses_ > 0) return index_.get();
    task_.wait();
    bool behind = false;
    for (int r : rubriken) {
        try {
            behind = behind || index_->check(r) != SearchIndex::State::Current;
        } catch (const DosError&) {
            behind = true;  // the scan reports what keeps the Rubrik from being read
        }
        if (behind) break;
    }
    if (behind) requestUpdate();
    return index_.get();
}

void SearchIndexUpkeep::settle() {
    // A write under way (an import asking the user) holds a held-back update off as well.
    if (pending_ && pauses_ == 0) {
        pending_ = false;
        begin();
    }
    task_.wait();
}

void SearchIndexUpkeep::stop() {
    updating_ = false;
    pending_ = false;
    wanted_ = false;
    interrupt();
}

SearchIndexUpkeep::WritePause::WritePause(SearchIndexUpkeep& upkeep, bool updateAfter)
    : upkeep_(upkeep), updateAfter_(updateAfter) {
    if (upkeep_.pauses_++ == 0 && upkeep_.interrupt()) upkeep_.wanted_ = true;
}

SearchIndexUpkeep::WritePause::~WritePause() {
    SearchIndexUpkeep& u = upkeep_;
    u.wanted_ = u.wanted_ || updateAfter_;
    if (--u.pauses_ > 0 || !u.wanted_) return;
    u.wanted_ = false;
    try {
        u.requestUpdate();
    } catch (...) {
        // No update now (no thread to be had, no memory): the next search or start asks again.
    }
}

SearchIndex* SearchIndexUpkeep::WritePause::index() const {
    return upkeep_.begun_ ? upkeep_.index_.get() : nullptr;
}
