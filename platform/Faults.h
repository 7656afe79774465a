#pragma once
// The fault-injection seam: tests make a chosen file operation fail with a chosen errno, so disk
// full, write-protected disks and read errors are tested without root and without broken disks.
// Besides an errno, a fault can be one of four special kinds (the `err` values below): a short
// write (half the bytes reach the file, then the disk is full), running out of memory (the
// operation throws std::bad_alloc), a hard stop (the process ends at once, as under kill -9,
// before the operation runs), and a cut (the file is cut to no bytes, as another program might
// do under a reader, and the operation goes on).

#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

enum class FaultOp { Open, Read, Write, Sync, Truncate, Remove, Create, Print, Any };

struct Fault {
    FaultOp op;
    int err;                // errno to fail with; a negative value -N is DOS error N itself
    int nth = 1;            // fail the nth matching operation from now (1: the next one)
    bool every = false;     // fail every matching operation from the nth on
    std::string nameMatch;  // only paths containing this (empty: any)
};

namespace fault_kind {
constexpr int ShortWrite = INT_MIN;       // "short": half the bytes are written, then ENOSPC
constexpr int OutOfMemory = INT_MIN + 1;  // "bad_alloc": std::bad_alloc is thrown
constexpr int Kill = INT_MIN + 2;         // "kill": the process ends at once (status 137)
constexpr int Cut = INT_MIN + 3;          // "cut": the file is cut to no bytes, nothing fails
}  // namespace fault_kind

class Faults {
  public:
    static Faults& instance();
    void add(Fault f) {
        std::lock_guard lock(mutex_);
        faults_.push_back(std::move(f));
        armed_ = true;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        faults_.clear();
        armed_ = false;
    }
    // The errno (or fault kind) to fail this operation with, or 0; safe from several threads.
    int check(FaultOp op, const std::string& path);
    // What every platform operation calls: check(), with the hard stop carried out here (a line
    // "fault: stopped hard at OP NAME" on standard error, then _exit(137)) and running out of
    // memory thrown as std::bad_alloc, a cut done to the file at `path`. Returns the errno,
    // fault_kind::ShortWrite, or 0.
    int fire(FaultOp op, const std::string& path);
    // How many faults fired since resetFired().
    int fired() const { return fired_; }
    void resetFired() { fired_ = 0; }
    // Parses "write" / "read" / ... into an operation; false if unknown.
    static bool parseOp(const std::string& name, FaultOp& op);
    // The script name of an operation ("write", "open", ...).
    static const char* opName(FaultOp op);
    // Parses "ENOSPC" / "EIO" / a number into an errno, "dos:N" into -N (an error with no errno
    // of its own, such as 52 or 25), and "short", "bad_alloc", "kill" into their fault kinds;
    // 0 if unknown.
    static int parseErrno(const std::string& name);

  private:
    std::mutex mutex_;
    std::vector<Fault> faults_;
    // Whether any fault is set: the operations of a run without faults pass without the lock.
    std::atomic<bool> armed_ = false;
    std::atomic<int> fired_ = 0;
};
