#pragma once
// The fault-injection seam: tests make a chosen file operation fail with a chosen errno, so disk
// full, write-protected disks and read errors are tested without root and without broken disks.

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

class Faults {
  public:
    static Faults& instance();
    void add(Fault f) {
        std::lock_guard lock(mutex_);
        faults_.push_back(std::move(f));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    // Called by every platform operation, also from several threads at once; returns the errno
    // to fail with, or 0.
    int check(FaultOp op, const std::string& path);
    // Parses "write" / "read" / ... into an operation; false if unknown.
    static bool parseOp(const std::string& name, FaultOp& op);
    // Parses "ENOSPC" / "EIO" / a number into an errno, and "dos:N" into -N (an error with
    // no errno of its own, such as 52 or 25); 0 if unknown.
    static int parseErrno(const std::string& name);

  private:
    std::mutex mutex_;
    std::vector<Fault> faults_;
};
