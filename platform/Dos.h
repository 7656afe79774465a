#pragma once
// The DOS services JUDEX works with, on Linux: files by path, directories, drives, the clock,
// free disk space and memory, the hidden attribute. Paths are CP437 strings with "/" as
// separator. Every failure throws DosError with the DOS error number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What identifies a file's state: its size, its last change and which file it is. Two stamps
// that are equal mean the file was not written in between (as far as the file system tells).
struct FileStamp {
    int64_t size = -1;  // -1: no such file
    int64_t mtimeNs = 0;
    uint64_t device = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// A read-only view of a whole file in memory, mapped rather than copied. At least one page of
// bytes 0 follows the file's last byte, so a reader may look a little past the end. A read of it
// belongs inside readMapped() (platform/MappedRead.h), which turns a file cut shorter under the
// mapping into an error instead of a crash.
class FileView {
  public:
    FileView() = default;
    ~FileView();
    FileView(FileView&& other) noexcept;
    FileView& operator=(FileView&& other) noexcept;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    // The bytes mapped from data(): the file's, and the bytes 0 after them.
    size_t mappedBytes() const { return mapped_; }
    bool mapped() const { return data_ != nullptr; }
    // The file's path as the system names it.
    const std::string& path() const { return path_; }
    // One read of the fault seam for a read from the view: throws as a failed read would when a
    // test makes it fail.
    void checkRead() const;
    // Gives back the memory that the pages wholly inside `length` bytes from `offset` hold, once
    // they are read (the file's data stay cached by the system; reading them again maps them
    // again).
    void release(size_t offset, size_t length) const;
    // Maps in the pages of the file's bytes from `offset`, `length` of them, that the system
    // holds in memory already, so that reading them later costs no fault of its own; nothing is
    // read from the disk (a page the system does not hold stays as it is). A hint: where the
    // system cannot do it, nothing happens.
    void mapInResident(size_t offset, size_t length) const noexcept;

  private:
    friend class RecordFile;
    const char* data_ = nullptr;
    size_t size_ = 0, mapped_ = 0;
    std::string path_;
};

// The most a whole-file read takes in, by the kind of file. A larger file is not what the
// program wrote and counts as broken (62): nothing of it is read into memory. The help text is
// read piece by piece, but a larger one counts as broken too.
namespace read_limit {
constexpr int64_t ProgramText = 64 * 1024;  // the log, the title file, the setup file
constexpr int64_t Picture = 1024 * 1024;    // a 640 x 350 PCX, even badly compressed
constexpr int64_t HelpText = 8 * 1024 * 1024;
constexpr int64_t MemoFile = 256 * 1024 * 1024;  // a hit list of a few million hits
constexpr int64_t ImportInput = INT64_MAX;       // judex-import's input: what the memory holds
}  // namespace read_limit

// A file open for random access by record (the record files) or as raw bytes. Only regular
// files are opened: a directory, a FIFO, a device (or a link to one) fails with 75, and the open
// itself never waits for a FIFO's other end.
class RecordFile {
  public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating a missing file empty; a file that may not be
    // written is opened for reading only (its writes then fail with 70). A new file is never made
    // through a symbolic link: a link that leads nowhere fails with 75.
    void open(const std::string& path, int recordLength);
    // Opens for reading and writing as open() does, but never through a symbolic link: a link of
    // that name is removed first and a file of its own made in its place.
    void openUnlinked(const std::string& path, int recordLength);
    // Opens an existing regular file, for reading and writing or for reading only, never through
    // a symbolic link (a link fails with 75) and never creating one: false when there is none.
    bool openExistingNoLink(const std::string& path, int recordLength, bool writable);
    // Opens an existing file for reading only.
    void openReadOnly(const std::string& path, int recordLength);
    // Opens for reading only if the file exists: false when there is no such file (nothing is
    // created); any other failure throws.
    bool openIfExists(const std::string& path, int recordLength);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    int64_t sizeBytes() const;
    // The number of whole records: size / record length, rounded down.
    int64_t wholeRecords() const;
    // Record n (from 1); the part beyond the end of the file reads as bytes 0.
    std::string read(int64_t n) const;
    // Writes record n (from 1), the data padded with blanks or cut to the record length.
    void write(int64_t n, const std::string& data);
    // Reads up to `length` bytes from byte `offset` into `buffer`; returns how many there were
    // (fewer only at the end of the file). One read of the fault seam, however large.
    size_t readAt(int64_t offset, char* buffer, size_t length) const;
    // Writes the bytes at byte `offset`. One write of the fault seam, however large; a write
    // that fails part-way may leave some of the bytes in the file (the size tells how many; a
    // short-write fault leaves half of them).
    void writeAt(int64_t offset, const char* data, size_t length);
    FileStamp stamp() const;
    // The whole file as it is now, mapped for reading (read ahead by the system, huge pages where
    // it gives them); one read of the fault seam. A mapping the system refuses gives a view that
    // is not mapped(): the caller reads in blocks instead.
    FileView view() const;
    // Puts the file to `bytes` long: cuts it (undoing a failed append), or extends it with
    // bytes 0.
    void truncate(int64_t bytes);
    // Makes what was written durable on the disk; for a file this open created, its directory
    // entry too.
    void sync();
    // Whether the open file has a name besides its path: the path is a symbolic link to it, or
    // the file has further (hard) links.
    bool hasOtherNames() const;
    // Gives the open file a file of its own under its path: its bytes are copied into a new file
    // beside it (PATH.new, made new and exclusively, as ReplacingWriter's), made durable and
    // renamed over the path, so that a link of that name is replaced, never followed; the
    // directory is flushed, and the file is then open on the copy. The file it was, under every
    // other name, keeps its bytes. A failure before the rename leaves the path as it was. A file
    // open for reading only is left as it is (its writes fail with 70, as they would).
    void makeOwnFile();
    const std::string& path() const { return path_; }
    int recordLength() const { return recordLength_; }

  private:
    int fd_ = -1;
    int recordLength_ = 1;
    std::string path_;
    bool created_ = false;  // its directory entry is not yet known to be on the disk
};

// Writes a file through a large buffer beside its final name (PATH.new) and renames it into place
// on `commit`, so that a failed write leaves the old file as it was. The file beside is made new
// and exclusively, never through a link: whatever bears its name (a stale one, a planted link) is
// removed first. Each write of a buffer's worth is one counted write; a writer dropped without
// `commit` removes what it wrote.
class ReplacingWriter {
  public:
    static constexpr size_t BufferBytes = 1 << 20;

    explicit ReplacingWriter(const std::string& path);
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    void append(const char* data, size_t length);
    void append(const std::string& text) { append(text.data(), text.size()); }
    // Writes the rest, makes the file durable and puts it in place of the old one (the
    // directory flushed too).
    void commit();

  private:
    void flush();
    void writeOut(const char* data, size_t length);
    int fd_ = -1;
    std::string path_, tmpPath_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

struct DirEntry {
    std::string name;    // CP437 form of the name, for display
    std::string osName;  // the name as the file system holds it
    int attributes = 0;  // 16 for a directory, 0 for a plain file, 2 hidden
    int64_t size = 0;
};

class Dos {
  public:
    // 0 when the file exists and can be opened for reading, else the DOS error number.
    int testReadable(const std::string& path);
    // 0 when the file can be created (it is created and removed again), else the error number.
    int testCreatable(const std::string& path);
    // The whole content of a regular file of at most `limit` bytes; a larger one fails with 62,
    // anything but a regular file with 75, and so does (62) one that another program cuts
    // shorter while it is read.
    std::string readFile(const std::string& path, int64_t limit = read_limit::ProgramText);
    // Replaces the file with `content` so that a failed write leaves the old file in place: the
    // content goes to PATH.new (made new and exclusively, as ReplacingWriter's), is flushed,
    // renamed over PATH, and the directory is flushed so that the rename itself survives a power
    // cut.
    void writeFileReplacing(const std::string& path, const std::string& content);
    // Puts the file `from` in place of `to` (an old `to` is replaced; a link of that name is
    // replaced itself, not followed) and flushes the directory.
    void renameFile(const std::string& from, const std::string& to);
    // Flushes a directory's entries (new, renamed and removed names) to the disk.
    void syncDirectory(const std::string& dir);
    void removeFile(const std::string& path);
    // The stamp of the file the path names now (a link followed, as a file opened for reading
    // follows it); size -1 when there is none or it cannot be looked at. Asks the file system
    // only: no file is opened.
    FileStamp stampOf(const std::string& path);
    // True when both paths name the same existing file or directory (links and "./" resolved).
    bool sameFile(const std::string& a, const std::string& b);
    std::vector<DirEntry> listDirectory(const std::string& dir);

    // The working directory, ending in "/". Characters without a CP437 form show as 0xFE;
    // paths under the name so shown still open the real directory.
    std::string workingDirectory();
    // A path as the file system names it (UTF-8, e.g. from the command line) as the CP437 path
    // the Dos takes; as with the working directory, one without a CP437 form still opens.
    std::string fromOsPath(const std::string& osPath);
    void changeDirectory(const std::string& path);
    // Drives: C: is the root "/" and is the current drive; A: and B: are floppy drives without a
    // disk (71); other letters are drives that do not exist (76).
    char currentDrive();
    void changeDrive(char letter);
    // Free space in KB of the drive's file system (the working directory's for C:).
    int64_t diskFreeKB(char letter);
    // Free space in KB (1024 bytes) of the file system that holds `dir`: the blocks available
    // to the user, as df shows them under "Available", rounded down.
    int64_t freeSpaceKB(const std::string& dir);
    // `blocks` of `blockSize` bytes in whole KB, exact in 64 bits (saturating far beyond any
    // disk).
    static int64_t kilobytes(uint64_t blocks, uint64_t blockSize);
    // Memory available to the program, in bytes.
    int64_t freeMemoryBytes();
    // Marks the file hidden where the file system can keep DOS attributes; failures are ignored.
    void setHidden(const std::string& path);
};
