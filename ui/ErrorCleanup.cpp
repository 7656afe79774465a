#include "ui/ErrorCleanup.h"

#include <exception>

ErrorCleanup::ErrorCleanup(ErrorCleanups& cleanups, int errorContext, Steps steps)
    : cleanups_(cleanups),
      entry_(
          cleanups.entries_.insert(cleanups.entries_.end(), Entry{errorContext, std::move(steps)})),
      exceptionsAtStart_(std::uncaught_exceptions()) {}

ErrorCleanup::~ErrorCleanup() {
    // An exception in flight that was not when the dialog began is unwinding it.
    if (std::uncaught_exceptions() > exceptionsAtStart_)
        entry_->unwound = true;
    else
        cleanups_.entries_.erase(entry_);
}

void ErrorCleanup::rebind(int errorContext, Steps steps) {
    entry_->errorContext = errorContext;
    entry_->steps = std::move(steps);
}

void ErrorCleanups::runUnwound(int errorContext) {
    // Taken out before any step runs: a step that fails leaves none of them behind.
    std::list<ErrorCleanup::Entry> unwound;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->unwound) unwound.splice(unwound.end(), entries_, it);
        it = next;
    }
    // Frames unwind innermost first, and the innermost dialog was set up last.
    for (auto it = unwound.rbegin(); it != unwound.rend(); ++it)
        if (it->errorContext == errorContext) it->steps();
}
