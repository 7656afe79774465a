#include "platform/MappedRead.h"

#include <signal.h>
#include <sys/stat.h>

#include <csetjmp>
#include <mutex>
#include <string>

#include "platform/DosError.h"

namespace {

// What the reading thread has armed: where to jump back to and which mappings it reads.
struct Armed {
    sigjmp_buf* jump = nullptr;
    std::span<const FileView* const> views;
};

thread_local Armed* tArmed = nullptr;
thread_local const FileView* tFaulted = nullptr;

struct sigaction gPrevious;

void onSigbus(int signal, siginfo_t* info, void* context) {
    if (Armed* armed = tArmed) {
        const char* at = static_cast<const char*>(info->si_addr);
        for (const FileView* v : armed->views) {
            if (v && v->data() && at >= v->data() && at < v->data() + v->mappedBytes()) {
                tFaulted = v;
                siglongjmp(*armed->jump, 1);
            }
        }
    }
    // Not a read of a guarded mapping: what would have happened without this handler.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default action: on return the read faults again and ends the process.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void installHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = onSigbus;
        // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked for the next read.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPrevious);
    });
}

}  // namespace

namespace mapped_read {

bool runGuarded(std::span<const FileView* const> views, void (*read)(void*), void* context,
                const FileView** faulted) {
    installHandler();
    sigjmp_buf jump;
    Armed armed{&jump, views};
    Armed* const outer = tArmed;
    if (sigsetjmp(jump, 0) != 0) {
        // Back from the handler: the read faulted.
        tArmed = outer;
        *faulted = tFaulted;
        tFaulted = nullptr;
        return false;
    }
    tArmed = &armed;
    try {
        read(context);
    } catch (...) {
        tArmed = outer;
        throw;
    }
    tArmed = outer;
    return true;
}

void throwFault(const FileView& view) {
    struct stat st;
    bool cut =
        ::stat(view.path().c_str(), &st) != 0 || static_cast<size_t>(st.st_size) < view.size();
    throw DosError(cut ? dos_error::ReadPastEnd : dos_error::DeviceIo, 0, view.path(),
                   view.path() + (cut ? ": cut shorter while it was read" : ": read failed"));
}

}  // namespace mapped_read
