#include "platform/Dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/Cp437.h"
#include "platform/DirectoryLock.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "platform/FileCase.h"

namespace {

bool parentMissing(const std::string& osPath) {
    auto slash = osPath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return false;
    struct stat st;
    return ::stat(osPath.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

size_t pageBytes() {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

[[noreturn]] void fail(int err, const std::string& osPath, int number) {
    // An injected fault that names a DOS number (negative) has no errno behind it.
    if (err < 0) throw DosError(number, osPath + ": error " + std::to_string(err));
    throw DosError(number, err, osPath);
}

[[noreturn]] void fail(int err, const std::string& osPath) {
    fail(err, osPath, dosErrorFromErrno(err, err == ENOENT && parentMissing(osPath)));
}

// The fault seam: the errno (or fault kind) a test asked for at this operation, or 0.
int injected(FaultOp op, const std::string& osPath) {
    return Faults::instance().fire(op, osPath);
}

// The same for operations that cannot be cut short: a short write counts as a full disk.
int injectedErrno(FaultOp op, const std::string& osPath) {
    int err = injected(op, osPath);
    return err == fault_kind::ShortWrite ? ENOSPC : err;
}

void inject(FaultOp op, const std::string& osPath) {
    if (int err = injectedErrno(op, osPath)) fail(err, osPath);
}

// Writes all of `data` at `offset` (or at the file position when offset < 0). A short-write
// fault lets half of the bytes reach the file before the disk counts as full.
void writeAll(int fd, const char* data, size_t length, off_t offset, FaultOp op,
              const std::string& p) {
    size_t limit = length;
    int err = injected(op, p);
    if (err == fault_kind::ShortWrite) {
        limit = length / 2;
    } else if (err) {
        fail(err, p);
    }
    size_t done = 0;
    while (done < limit) {
        ssize_t put =
            offset < 0 ? ::write(fd, data + done, limit - done)
                       : ::pwrite(fd, data + done, limit - done, offset + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno == EBADF ? EACCES : errno, p);
        }
        done += put;
    }
    if (limit < length) fail(ENOSPC, p);
}

// Opens a regular file; O_NONBLOCK keeps the open of a FIFO from waiting for its other end, and
// anything but a regular file is refused (75) before a byte is read. -1 with errno on failure.
int openRegular(const std::string& p, int flags, mode_t mode = 0644) {
    int fd = ::open(p.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        int err = errno;
        struct stat st;
        if (err == ENXIO && ::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) err = EISDIR;
        errno = err;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Makes the file beside a final name (PATH.new) new and exclusively, for writing. Whatever bears
// that name is removed first: a stale file left by an earlier run, or a link planted in its
// place, which is removed and never followed. The open then refuses anything that took the name
// meanwhile, and something that is no file and cannot be removed (a directory) fails with 75.
// -1 with errno on failure.
int createExclusive(const std::string& p, int access = O_WRONLY) {
    ::unlink(p.c_str());  // nothing there is the usual case; the open tells what is wrong
    int fd = ::open(p.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) errno = EISDIR;
    return fd;
}

std::string osDirectoryOf(const std::string& osPath) {
    auto slash = osPath.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
}

void syncOsDirectory(const std::string& osDir) {
    inject(FaultOp::Sync, osDir);
    int dfd = ::open(osDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) fail(errno, osDir);
    int rc = ::fsync(dfd);
    int err = errno;
    ::close(dfd);
    if (rc != 0 && err != EINVAL && err != EROFS) fail(err, osDir);
}

// Working directories whose names have no CP437 form: the shown name (with replacement
// characters) and the name the file system holds. A path under a shown name opens the real one.
struct ShownDirectory {
    std::string shown, osName;
};
// Background work (the memo file of a search) opens files while the program may read the
// working directory again: the list is shared under this lock.
std::mutex& shownDirectoriesLock() {
    static std::mutex lock;
    return lock;
}
std::vector<ShownDirectory>& shownDirectories() {
    static std::vector<ShownDirectory> dirs;
    return dirs;
}

std::string osName(const std::string& cp437Path) {
    std::lock_guard lock(shownDirectoriesLock());
    for (const ShownDirectory& d : shownDirectories())
        if (cp437Path.compare(0, d.shown.size(), d.shown) == 0)
            return d.osName + cp437::toFileName(cp437Path.substr(d.shown.size()));
    return cp437::toFileName(cp437Path);
}

// The path as the file system names it, a file found whatever the case of its name.
std::string os(const std::string& cp437Path) {
    return findFileCase(osName(cp437Path));
}

}  // namespace

int dosErrorFromErrno(int err, bool pathMissing) {
    if (err < 0) return -err;  // an injected fault that names the DOS number itself
    switch (err) {
        case ENOENT:
            return pathMissing ? dos_error::PathNotFound : dos_error::FileNotFound;
        case ENOTDIR:
            return dos_error::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return dos_error::WriteProtected;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return dos_error::DiskFull;
        case EIO:
            return dos_error::DeviceIo;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return dos_error::BadFileName;
        case ENOMEM:
            return dos_error::OutOfMemory;
        case EISDIR:
        case ELOOP:  // a symbolic link where none may be followed
        case EBUSY:
        case ETXTBSY:
            return dos_error::AccessDenied;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return dos_error::NoDisk;
        default:
            return dos_error::DeviceIo;
    }
}

// --- RecordFile ---

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_),
      recordLength_(other.recordLength_),
      path_(std::move(other.path_)),
      created_(other.created_) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        recordLength_ = other.recordLength_;
        path_ = std::move(other.path_);
        created_ = other.created_;
        other.fd_ = -1;
    }
    return *this;
}

void RecordFile::open(const std::string& path, int recordLength) {
    close();
    path_ = os(path);
    recordLength_ = recordLength;
    inject(FaultOp::Open, path_);
    bool created = false;
    int fd = openRegular(path_, O_RDWR);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL never follows a link: a link that leads nowhere is refused rather than a file
        // made wherever it points.
        fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            fd = openRegular(path_, O_RDWR);  // made meanwhile, or a link that leads nowhere
            if (fd < 0 && errno == ENOENT)
                throw DosError(dos_error::AccessDenied, 0, path_,
                               path_ + ": a symbolic link that leads nowhere");
        }
    }
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        int saved = errno;
        fd = openRegular(path_, O_RDONLY);
        if (fd < 0) errno = saved;
    }
    if (fd < 0) fail(errno, path_);
    fd_ = fd;
    created_ = created;
}

void RecordFile::openUnlinked(const std::string& path, int recordLength) {
    close();
    path_ = os(path);
    recordLength_ = recordLength;
    inject(FaultOp::Open, path_);
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path_.c_str());
    bool existed = ::lstat(path_.c_str(), &st) == 0;
    int fd = openRegular(path_, O_RDWR | O_CREAT | O_NOFOLLOW);
    if (fd < 0) fail(errno, path_);
    fd_ = fd;
    created_ = !existed;
}

bool RecordFile::openExistingNoLink(const std::string& path, int recordLength, bool writable) {
    close();
    path_ = os(path);
    recordLength_ = recordLength;
    inject(FaultOp::Open, path_);
    int fd = openRegular(path_, (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) return false;
    if (fd < 0) fail(errno, path_);
    fd_ = fd;
    created_ = false;
    return true;
}

void RecordFile::openReadOnly(const std::string& path, int recordLength) {
    close();
    path_ = os(path);
    recordLength_ = recordLength;
    inject(FaultOp::Open, path_);
    int fd = openRegular(path_, O_RDONLY);
    if (fd < 0) fail(errno, path_);
    fd_ = fd;
}

bool RecordFile::openIfExists(const std::string& path, int recordLength) {
    close();
    path_ = os(path);
    recordLength_ = recordLength;
    inject(FaultOp::Open, path_);
    int fd = openRegular(path_, O_RDONLY);
    if (fd < 0 && errno == ENOENT) return false;
    if (fd < 0) fail(errno, path_);
    fd_ = fd;
    return true;
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int64_t RecordFile::sizeBytes() const {
    struct stat st;
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    if (::fstat(fd_, &st) != 0) fail(errno, path_);
    return st.st_size;
}

int64_t RecordFile::wholeRecords() const {
    return sizeBytes() / recordLength_;
}

std::string RecordFile::read(int64_t n) const {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    if (n < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    std::string buf(recordLength_, '\0');  // past the end: the rest stays 0
    readAt((n - 1) * recordLength_, buf.data(), buf.size());
    return buf;
}

void RecordFile::write(int64_t n, const std::string& data) {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    if (n < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    std::string buf = data.substr(0, recordLength_);
    buf.resize(recordLength_, ' ');
    writeAt((n - 1) * recordLength_, buf.data(), buf.size());
}

size_t RecordFile::readAt(int64_t offset, char* buffer, size_t length) const {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    inject(FaultOp::Read, path_);
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd_, buffer + done, length - done, offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno, path_);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void RecordFile::writeAt(int64_t offset, const char* data, size_t length) {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    writeAll(fd_, data, length, static_cast<off_t>(offset), FaultOp::Write, path_);
}

FileView::~FileView() {
    if (data_) ::munmap(const_cast<char*>(data_), mapped_);
}

FileView::FileView(FileView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      path_(std::move(other.path_)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(const_cast<char*>(data_), mapped_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        path_ = std::move(other.path_);
    }
    return *this;
}

void FileView::checkRead() const {
    inject(FaultOp::Read, path_);
}

void FileView::release(size_t offset, size_t length) const {
    if (!data_ || offset >= mapped_) return;
    const size_t page = pageBytes();
    size_t from = (offset + page - 1) / page * page;
    size_t to = std::min(offset + length, mapped_) / page * page;
    if (from < to) ::madvise(const_cast<char*>(data_) + from, to - from, MADV_DONTNEED);
}

void FileView::mapInResident(size_t offset, size_t length) const noexcept {
#ifdef MADV_POPULATE_READ
    // Kernels before 5.14 do not know the advice: asked once, never again.
    static std::atomic<bool> known{true};
    if (!data_ || offset >= size_ || !known.load(std::memory_order_relaxed)) return;
    const size_t page = pageBytes();
    // Pages asked about at a time: what the system says of them fits on the stack.
    constexpr size_t kPagesAtOnce = 4096;
    unsigned char resident[kPagesAtOnce];
    const size_t end = (std::min(offset + length, size_) + page - 1) / page * page;
    for (size_t from = offset / page * page; from < end;) {
        const size_t pages = std::min(kPagesAtOnce, (end - from) / page);
        char* const at = const_cast<char*>(data_) + from;
        if (::mincore(at, pages * page, resident) != 0) return;
        for (size_t i = 0; i < pages;) {
            if (!(resident[i] & 1)) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pages && (resident[j] & 1)) ++j;
            if (::madvise(at + i * page, (j - i) * page, MADV_POPULATE_READ) != 0 &&
                errno == EINVAL) {
                known.store(false, std::memory_order_relaxed);
                return;
            }
            i = j;
        }
        from += pages * page;
    }
#else
    (void)offset;
    (void)length;
#endif
}

namespace {

// The file mapped whole, with at least one page of bytes 0 behind it: a region of zeros is
// reserved and the file mapped over its start. Null (errno set) when the system refuses.
const char* mapWhole(int fd, size_t size, size_t& mapped) {
    const size_t page = pageBytes();
    mapped = (size + page - 1) / page * page + page;
    void* region = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        mapped = 0;
        return nullptr;
    }
    if (::mmap(region, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        int err = errno;
        ::munmap(region, mapped);
        mapped = 0;
        errno = err;
        return nullptr;
    }
    return static_cast<const char*>(region);
}

}  // namespace

FileView RecordFile::view() const {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    inject(FaultOp::Read, path_);
    FileView v;
    v.path_ = path_;
    int64_t size = sizeBytes();
    if (size <= 0) return v;
    const char* p = mapWhole(fd_, static_cast<size_t>(size), v.mapped_);
    if (!p) return v;  // refused (no room for it, a file system that cannot map): read in blocks
    ::madvise(const_cast<char*>(p), static_cast<size_t>(size), MADV_SEQUENTIAL);
    ::madvise(const_cast<char*>(p), static_cast<size_t>(size), MADV_HUGEPAGE);
    v.data_ = p;
    v.size_ = static_cast<size_t>(size);
    return v;
}

namespace {

FileStamp stampFrom(const struct stat& st) {
    return {st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

FileStamp RecordFile::stamp() const {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(errno, path_);
    return stampFrom(st);
}

void RecordFile::truncate(int64_t bytes) {
    if (fd_ < 0) return;
    inject(FaultOp::Truncate, path_);
    if (::ftruncate(fd_, bytes) != 0) fail(errno, path_);
}

void RecordFile::sync() {
    if (fd_ < 0) return;
    inject(FaultOp::Sync, path_);
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF)
        fail(errno, path_);
    if (created_) {
        // A new file's name lives in its directory: flush that too, or a power cut could lose
        // the whole file although its data were flushed.
        auto slash = path_.find_last_of('/');
        std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path_.substr(0, slash);
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        created_ = false;
    }
}

bool RecordFile::hasOtherNames() const {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    struct stat st, named;
    if (::fstat(fd_, &st) != 0) fail(errno, path_);
    if (st.st_nlink > 1) return true;
    return ::lstat(path_.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
}

void RecordFile::makeOwnFile() {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return;
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(errno, path_);
    const std::string tmp = path_ + ".new";
    inject(FaultOp::Create, path_);
    int fd = createExclusive(tmp, O_RDWR);
    if (fd < 0) fail(errno, path_);
    try {
        // In pieces of a fixed size: a text file of a million records is over a gigabyte.
        std::vector<char> piece(ReplacingWriter::BufferBytes);
        for (int64_t at = 0; at < st.st_size;) {
            size_t want = static_cast<size_t>(
                std::min<int64_t>(st.st_size - at, static_cast<int64_t>(piece.size())));
            size_t got = readAt(at, piece.data(), want);
            if (got == 0) break;  // cut shorter meanwhile: the copy holds what there is
            writeAll(fd, piece.data(), got, static_cast<off_t>(at), FaultOp::Write, path_);
            at += static_cast<int64_t>(got);
        }
        // Its rights as they were, as far as they are the copy's owner's to give.
        ::fchmod(fd, st.st_mode & 0777);
        inject(FaultOp::Sync, path_);
        if (::fsync(fd) != 0 && errno != EINVAL) fail(errno, path_);
        if (::rename(tmp.c_str(), path_.c_str()) != 0) fail(errno, path_);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    ::close(fd_);
    fd_ = fd;
    created_ = false;
    // The new name must be on the disk too, or a power cut could bring the link back.
    syncOsDirectory(osDirectoryOf(path_));
}

// --- ReplacingWriter ---

ReplacingWriter::ReplacingWriter(const std::string& path)
    : path_(os(path)), tmpPath_(path_ + ".new") {
    inject(FaultOp::Create, path_);
    fd_ = createExclusive(tmpPath_);
    if (fd_ < 0) fail(errno, path_);
    buffer_.resize(BufferBytes);
}

ReplacingWriter::~ReplacingWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmpPath_.c_str());
    }
}

void ReplacingWriter::append(const char* data, size_t length) {
    while (length > 0) {
        if (used_ == 0 && length >= buffer_.size()) {
            // A large piece goes out as it stands, a buffer's size at a time.
            writeOut(data, buffer_.size());
            data += buffer_.size();
            length -= buffer_.size();
            continue;
        }
        if (used_ == buffer_.size()) flush();
        size_t n = std::min(length, buffer_.size() - used_);
        std::copy(data, data + n, buffer_.data() + used_);
        used_ += n;
        data += n;
        length -= n;
    }
}

void ReplacingWriter::writeOut(const char* data, size_t length) {
    if (fd_ < 0) throw DosError(dos_error::BadFileNumber, "file not open");
    writeAll(fd_, data, length, -1, FaultOp::Write, path_);
}

void ReplacingWriter::flush() {
    if (used_ == 0) return;
    writeOut(buffer_.data(), used_);
    used_ = 0;
}

void ReplacingWriter::commit() {
    flush();
    inject(FaultOp::Sync, path_);
    if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno, path_);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpPath_.c_str());
        fail(err, path_);
    }
    if (::rename(tmpPath_.c_str(), path_.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpPath_.c_str());
        fail(err, path_);
    }
    // The new name must be on the disk too, or a power cut could bring the old file back.
    syncOsDirectory(osDirectoryOf(path_));
}

// --- Dos ---

int Dos::testReadable(const std::string& path) {
    std::string p = os(path);
    if (int err = injectedErrno(FaultOp::Open, p)) return dosErrorFromErrno(err, parentMissing(p));
    int fd = openRegular(p, O_RDONLY);
    if (fd < 0) return dosErrorFromErrno(errno, errno == ENOENT && parentMissing(p));
    ::close(fd);
    return 0;
}

FileStamp Dos::stampOf(const std::string& path) {
    struct stat st;
    if (::stat(os(path).c_str(), &st) != 0) return {};
    return stampFrom(st);
}

int Dos::testCreatable(const std::string& path) {
    std::string p = os(path);
    if (int err = injectedErrno(FaultOp::Create, p))
        return dosErrorFromErrno(err, parentMissing(p));
    struct stat st;
    bool existed = ::stat(p.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return dos_error::AccessDenied;
    int fd = openRegular(p, O_WRONLY | O_CREAT);
    if (fd < 0) return dosErrorFromErrno(errno, errno == ENOENT && parentMissing(p));
    ::close(fd);
    if (!existed) ::unlink(p.c_str());
    return 0;
}

std::string Dos::readFile(const std::string& path, int64_t limit) {
    std::string p = os(path);
    inject(FaultOp::Open, p);
    int fd = openRegular(p, O_RDONLY);
    if (fd < 0) fail(errno, p);
    auto broken = [&](int err) {
        ::close(fd);
        fail(err, p);
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) broken(errno);
    // A file larger than its kind allows is not read at all.
    if (st.st_size > limit) {
        ::close(fd);
        throw DosError(dos_error::ReadPastEnd, EFBIG, p,
                       p + ": larger than " + std::to_string(limit) + " bytes");
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        if (int err = injectedErrno(FaultOp::Read, p)) broken(err);
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            broken(errno);
        }
        if (got == 0) break;
        out.append(buf, got);
        if (static_cast<int64_t>(out.size()) > limit) {  // it grew while being read
            ::close(fd);
            throw DosError(dos_error::ReadPastEnd, EFBIG, p,
                           p + ": larger than " + std::to_string(limit) + " bytes");
        }
    }
    ::close(fd);
    // Fewer bytes than it had when opened: another program cut it meanwhile, and what was read
    // is a part of it only.
    if (static_cast<int64_t>(out.size()) < st.st_size)
        throw DosError(dos_error::ReadPastEnd, 0, p, p + ": cut shorter while it was read");
    return out;
}

void Dos::writeFileReplacing(const std::string& path, const std::string& content) {
    std::string p = os(path);
    std::string tmp = p + ".new";
    inject(FaultOp::Create, p);
    int fd = createExclusive(tmp);
    if (fd < 0) fail(errno, p);
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        fail(err, p);
    };
    try {
        writeAll(fd, content.data(), content.size(), -1, FaultOp::Write, p);
    } catch (const DosError&) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (int err = injectedErrno(FaultOp::Sync, p)) abandon(err);
    if (::fsync(fd) != 0 && errno != EINVAL) abandon(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        fail(err, p);
    }
    if (int err = injectedErrno(FaultOp::Create, p)) {
        ::unlink(tmp.c_str());
        fail(err, p);
    }
    if (::rename(tmp.c_str(), p.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        fail(err, p);
    }
    // The new name must be on the disk too, or a power cut could bring the old file back.
    syncOsDirectory(osDirectoryOf(p));
}

void Dos::renameFile(const std::string& from, const std::string& to) {
    std::string f = os(from), t = os(to);
    inject(FaultOp::Create, t);
    if (::rename(f.c_str(), t.c_str()) != 0) fail(errno, t);
    syncOsDirectory(osDirectoryOf(t));
}

void Dos::syncDirectory(const std::string& dir) {
    std::string p = os(dir.empty() ? std::string(".") : dir);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    syncOsDirectory(p);
}

void Dos::removeFile(const std::string& path) {
    std::string p = os(path);
    inject(FaultOp::Remove, p);
    if (::unlink(p.c_str()) != 0) fail(errno, p);
}

bool Dos::sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(os(a).c_str(), &sa) != 0 || ::stat(os(b).c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<DirEntry> Dos::listDirectory(const std::string& dir) {
    std::string p = os(dir.empty() ? std::string(".") : dir);
    DIR* d = ::opendir(p.c_str());
    // A directory that is not there is a path not found, whatever its parent.
    if (!d) fail(errno, p, errno == ENOENT ? dos_error::PathNotFound : dosErrorFromErrno(errno));
    std::vector<DirEntry> out;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // The lock file that keeps a second JUDEX off the directory is no file of the user's.
        if (name == "." || name == DirectoryLock::FileName) continue;
        DirEntry entry;
        entry.osName = name;
        entry.name = cp437::fromUtf8(name, static_cast<char>(0xFE));
        std::string full = p + (p.back() == '/' ? "" : "/") + name;
        struct stat st;
        if (::stat(full.c_str(), &st) == 0) {
            entry.attributes = S_ISDIR(st.st_mode) ? 16 : 0;
            entry.size = st.st_size;
        }
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.osName < b.osName; });
    return out;
}

std::string Dos::workingDirectory() {
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size())) fail(errno, ".");
    std::string osName = buf.data();
    if (osName.empty() || osName.back() != '/') osName += '/';
    return fromOsPath(osName);
}

std::string Dos::fromOsPath(const std::string& osPath) {
    std::string path = cp437::fromUtf8(osPath, static_cast<char>(0xFE));
    if (cp437::toFileName(path) != osPath) {
        std::lock_guard lock(shownDirectoriesLock());
        auto& dirs = shownDirectories();
        auto same = [&](const ShownDirectory& d) { return d.shown == path; };
        dirs.erase(std::remove_if(dirs.begin(), dirs.end(), same), dirs.end());
        dirs.push_back({path, osPath});
    }
    return path;
}

void Dos::changeDirectory(const std::string& path) {
    std::string p = os(path);
    if (::chdir(p.c_str()) != 0) fail(errno == ENOENT ? ENOTDIR : errno, p);
}

char Dos::currentDrive() {
    return 'C';
}

void Dos::changeDrive(char letter) {
    char l = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    if (l == 'C') return;
    throw DosError(l == 'A' || l == 'B' ? dos_error::NoDisk : dos_error::PathNotFound,
                   "no such drive");
}

int64_t Dos::diskFreeKB(char letter) {
    char l = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    if (l != 'C') return 0;
    struct statvfs vfs;
    if (::statvfs(".", &vfs) != 0) return 0;
    return kilobytes(vfs.f_bavail, vfs.f_frsize);
}

int64_t Dos::freeSpaceKB(const std::string& dir) {
    std::string p = os(dir.empty() ? std::string(".") : dir);
    struct statvfs vfs;
    if (::statvfs(p.c_str(), &vfs) != 0) fail(errno == ENOENT ? ENOTDIR : errno, p);
    return kilobytes(vfs.f_bavail, vfs.f_frsize);
}

int64_t Dos::kilobytes(uint64_t blocks, uint64_t blockSize) {
    unsigned __int128 kb = static_cast<unsigned __int128>(blocks) * blockSize / 1024;
    constexpr auto most = static_cast<unsigned __int128>(INT64_MAX);
    return static_cast<int64_t>(kb > most ? most : kb);
}

int64_t Dos::freeMemoryBytes() {
    long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size : 0;
}

void Dos::setHidden(const std::string& path) {
    std::string p = os(path);
    static const char value[] = "0x2";
    ::lsetxattr(p.c_str(), "user.DOSATTRIB", value, sizeof value - 1, 0);
}
