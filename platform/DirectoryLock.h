#pragma once
// One JUDEX per data directory: an advisory lock (flock) held for the whole run on the directory
// itself and on a small lock file in it. A second JUDEX on the same directory finds it taken,
// even when the lock file was removed meanwhile (the directory's lock stays). The lock goes with
// the process that holds it, so one left by a killed JUDEX does not block the next start.

#include <string>

class DirectoryLock {
  public:
    // The lock file in the data directory (empty; it stays there between runs). It is never
    // opened through a link.
    static constexpr const char* FileName = ".judex.lock";

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock of the directory `dir` (a path as the file system names it). False when
    // another process holds it. Where no lock can be had at all (a file system without locks),
    // the run goes on unlocked: true. A directory the user may not write to (no lock file) is
    // locked through the directory alone.
    bool acquire(const std::string& dir);
    void release();

  private:
    int dirFd_ = -1, fileFd_ = -1;
};
