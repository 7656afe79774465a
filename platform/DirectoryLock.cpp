#include "platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

enum class Lock { Held, Taken, None };

// Takes an exclusive flock on `fd` without waiting.
Lock lockOf(int fd) {
    if (fd < 0) return Lock::None;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? Lock::Taken : Lock::None;
    }
    return Lock::Held;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);  // closing the file drops its lock
    fd = -1;
}

}  // namespace

DirectoryLock::~DirectoryLock() {
    release();
}

void DirectoryLock::release() {
    closeFd(fileFd_);
    closeFd(dirFd_);
}

bool DirectoryLock::acquire(const std::string& dir) {
    release();
    std::string d = dir.empty() ? std::string(".") : dir;
    // The directory itself carries the lock: removing the lock file cannot open the door.
    int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Lock onDir = lockOf(dfd);
    if (onDir == Lock::Taken) {
        closeFd(dfd);
        return false;
    }
    if (onDir == Lock::None) closeFd(dfd);
    // The lock file too, for every JUDEX that looks only at it; never through a link, and a
    // directory the user may not write to has none.
    std::string path = d;
    if (path.back() != '/') path += '/';
    path += FileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    Lock onFile = lockOf(fd);
    if (onFile == Lock::Taken) {
        closeFd(fd);
        closeFd(dfd);
        return false;
    }
    if (onFile == Lock::None) closeFd(fd);
    dirFd_ = dfd;
    fileFd_ = fd;
    return true;
}
