#pragma once
// One JUDEX per data directory: an advisory lock (flock) on a small lock file in the directory,
// held for the whole run. A second JUDEX on the same directory finds it taken. The lock goes
// with the process that holds it, so one left by a killed JUDEX does not block the next start.

#include <string>

class DirectoryLock {
  public:
    // The lock file in the data directory (empty; it stays there between runs).
    static constexpr const char* FileName = ".judex.lock";

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock of the directory `dir` (a path as the file system names it). False when
    // another process holds it. Where no lock can be had at all (a file system without locks),
    // the run goes on unlocked: true.
    bool acquire(const std::string& dir);
    void release();

  private:
    int fd_ = -1;
};
