#pragma once
// A ZIP archive from outside (the portal's decision files), read with libzip: its entries by name
// and size, and an entry's bytes unpacked into memory, within bounds that a file from the
// internet cannot talk its way past. An entry that would unpack to more than `mostBytes`, or to
// more than `mostRatio` times its packed size, is refused as damaged; that is checked on the
// sizes the archive claims and again while inflating. The names inside are shown, never used as
// paths: nothing is unpacked to disk.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class RecordFile;
struct zip;
struct zip_source;

struct ZipLimits {
    uint64_t mostBytes = uint64_t{64} << 20;
    uint64_t mostRatio = 100;
};

// An archive that cannot be read, or an entry that is refused; what (German) says why.
class ZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether the bytes start as a ZIP archive does (a local header, or the end of an empty one).
bool looksLikeZip(std::string_view head);

class ZipArchive {
  public:
    struct Entry {
        std::string name;  // UTF-8 (a name in code page 437 converted)
        uint64_t size = 0, packed = 0;
        bool directory = false;
    };

    // The archive in `bytes`, which must outlive it.
    explicit ZipArchive(std::string_view bytes, ZipLimits limits = {});
    // The archive in an open file, read where libzip asks for its parts (through the Dos, so a
    // failed read is a damaged archive). The file must outlive it.
    explicit ZipArchive(const RecordFile& file, ZipLimits limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    size_t entries() const { return entries_; }
    Entry entry(size_t index) const;
    // The entry's bytes, unpacked and checked (its CRC); throws ZipError for an entry that is
    // encrypted, damaged or over the limits.
    std::string read(size_t index) const;

  private:
    struct FileSource;
    void open(zip_source* source);

    ZipLimits limits_;
    std::unique_ptr<FileSource> file_;
    zip* archive_ = nullptr;
    size_t entries_ = 0;
};
