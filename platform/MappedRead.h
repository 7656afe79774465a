#pragma once
// Reading files through mappings of them, guarded. A mapped file that another program cuts
// shorter makes the system raise SIGBUS in the thread that reads past its new end, and a disk
// that fails under a mapping does the same; unguarded, either ends the process. Every read of a
// mapping runs inside readMapped(), which turns that signal into the DosError of a failed read,
// thrown in the reading thread. The signal handler is installed once for the process; a SIGBUS
// that no guarded read caused goes on to the handler that was there before.

#include <span>
#include <type_traits>

#include "platform/Dos.h"

namespace mapped_read {
// Runs `read(context)` with the guard armed over `views`; false when a read of one of them
// faulted (it is named in `faulted`). An exception of `read` passes through.
bool runGuarded(std::span<const FileView* const> views, void (*read)(void*), void* context,
                const FileView** faulted);
// The error of a fault in `view`: 62 when its file is now shorter than the view (cut under the
// mapping), 57 otherwise.
[[noreturn]] void throwFault(const FileView& view);
}  // namespace mapped_read

// Runs `read`, which reads the mappings `views` and may throw. A fault of the system at a read of
// one of them leaves `read` at once and throws DosError (62 or 57, see throwFault). Since a fault
// does not unwind `read`'s frames, nothing that needs its destructor may be created inside it
// (work on plain pointers and on objects that live outside).
template <class F>
void readMapped(std::span<const FileView* const> views, F&& read) {
    using Read = std::remove_reference_t<F>;
    const FileView* faulted = nullptr;
    auto call = [](void* f) { (*static_cast<Read*>(f))(); };
    if (!mapped_read::runGuarded(views, call, const_cast<void*>(static_cast<const void*>(&read)),
                                 &faulted))
        mapped_read::throwFault(*faulted);
}
