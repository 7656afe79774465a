#include "store/Journal.h"

#include <algorithm>

#include "platform/DosError.h"
#include "store/RecordFileWriting.h"
#include "store/RecordLayout.h"

namespace {

constexpr char kMagic[] = "JXJ2";
constexpr char kEarlierMagic[] = "JXJ1";
constexpr size_t kStateAt = 4;
constexpr char kPending = 'P', kComplete = 'C';
constexpr size_t kMaxEntries = 40;  // the four files of all ten Rubriken
// A T record: the most one entry keeps of old or new.
constexpr int64_t kMaxKeptBytes = partBytes(record_part::T);
constexpr int64_t kMaxFileSize = int64_t{1} << 46;
constexpr int64_t kMaxJournalBytes = 256 * 1024;
constexpr size_t kZeroCheckBytes = 64 * 1024;

// Only the record files of dataDir: JXKA + Rubrik letter A-J + file letter A, G, S or T, .jxd,
// in any case (data from a DOS machine keeps the names it came with, JXKAAA.JXD).
bool isRecordFileName(const std::string& name) {
    if (name.size() != 10) return false;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.compare(0, 4, "JXKA") != 0 || upper.compare(6, 4, ".JXD") != 0) return false;
    char r = upper[4];
    return r >= 'A' && r <= 'J' && partOfLetter(upper[5]) >= 0;
}

// Two names of one file: record files are found whatever the case of their names.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// How many of the write's new bytes replace old ones: those before the old end.
int64_t oldLengthOf(int64_t oldSize, int64_t offset, int64_t newLength) {
    return offset < oldSize ? std::min(oldSize, offset + newLength) - offset : 0;
}

uint64_t checksum(const std::string& b, size_t from, size_t to) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = from; i < to; ++i) {
        h ^= static_cast<unsigned char>(b[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putInt(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Cursor {
    const std::string& b;
    size_t pos;
    size_t end;
    bool take(uint64_t& v, int bytes) {
        if (end - pos < static_cast<size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(b[pos + i])) << (8 * i);
        pos += bytes;
        return true;
    }
    bool take(std::string& s, size_t n) {
        if (end - pos < n) return false;
        s = b.substr(pos, n);
        pos += n;
        return true;
    }
};

// The bytes of the file from `offset`, as many as there are of `length`.
std::string bytesAt(const RecordFile& f, int64_t offset, int64_t length) {
    std::string out(static_cast<size_t>(std::max<int64_t>(length, 0)), '\0');
    out.resize(f.readAt(offset, out.data(), out.size()));
    return out;
}

// Whether the file holds only bytes 0 in [from, to).
bool zeros(const RecordFile& f, int64_t from, int64_t to) {
    for (int64_t at = from; at < to;) {
        std::string piece = bytesAt(f, at, std::min<int64_t>(to - at, kZeroCheckBytes));
        if (piece.empty()) return false;
        if (piece.find_first_not_of('\0') != std::string::npos) return false;
        at += static_cast<int64_t>(piece.size());
    }
    return true;
}

// Whether the file (open; `present` false when there is none) is one the entry was written
// for, as the write left it: its size between the old and the new one, the bytes 0 that filled
// it up to the write still there, and every byte at the entry's place its old or its new one.
bool fits(const RecordFile& f, bool present, const Journal::Entry& e) {
    int64_t size = present ? f.sizeBytes() : 0;
    if (size < e.oldSize || size > e.newSize) return false;
    if (!present) return true;  // nothing was written, nothing is to be taken back
    if (e.offset > e.oldSize && !zeros(f, e.oldSize, std::min(size, e.offset))) return false;
    int64_t reach = std::clamp<int64_t>(size - e.offset, 0, e.newBytes.size());
    std::string now = bytesAt(f, e.offset, reach);
    if (static_cast<int64_t>(now.size()) != reach) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        bool isNew = now[i] == e.newBytes[i];
        bool isOld = i < e.oldBytes.size() && now[i] == e.oldBytes[i];
        if (!isNew && !isOld) return false;
    }
    return true;
}

// Puts the entry's old bytes and size back. Only ever shortens the file: the old bytes lie
// before the old end, and a file shorter than its old size is not touched (thrown).
void takeBack(RecordFile& f, const Journal::Entry& e) {
    int64_t size = f.sizeBytes();
    if (size < e.oldSize)
        throw DosError(dos_error::ReadPastEnd, "shorter than its journal: " + f.path());
    if (!e.oldBytes.empty() && bytesAt(f, e.offset, e.oldBytes.size()) != e.oldBytes)
        f.writeAt(e.offset, e.oldBytes.data(), e.oldBytes.size());
    if (size > e.oldSize) f.truncate(e.oldSize);
    f.sync();
}

// Opens a record file for a recovery: never through a link (a link fails with 75), never made
// new; one that may not be written is opened for reading (what it would need written then fails
// with 70). False when there is none.
bool openForRecovery(RecordFile& f, const std::string& path) {
    try {
        return f.openExistingNoLink(path, 1, true);
    } catch (const DosError& e) {
        if (e.number() != dos_error::WriteProtected) throw;
        return f.openExistingNoLink(path, 1, false);
    }
}

}  // namespace

Journal::Journal(Dos& dos, std::string dataDir) : dos_(dos), dataDir_(std::move(dataDir)) {}

void Journal::keep(RecordFile& file, Entry e) {
    e.name = baseName(file.path());
    if (!isRecordFileName(e.name) || contents_.entries.size() >= kMaxEntries || begun_ ||
        static_cast<int64_t>(e.newBytes.size()) > kMaxKeptBytes || e.offset < 0)
        throw DosError(dos_error::AccessDenied, "not a journaled file: " + file.path());
    for (const Entry& other : contents_.entries)
        if (sameName(other.name, e.name))
            throw DosError(dos_error::AccessDenied, "journaled twice: " + e.name);
    e.oldSize = file.sizeBytes();
    int64_t oldLength = oldLengthOf(e.oldSize, e.offset, e.newBytes.size());
    e.oldBytes = bytesAt(file, e.offset, oldLength);
    if (static_cast<int64_t>(e.oldBytes.size()) != oldLength)
        throw DosError(dos_error::ReadPastEnd, "changed while journaled: " + file.path());
    contents_.entries.push_back(std::move(e));
    files_.push_back(&file);
}

void Journal::keepAppend(RecordFile& file, int64_t offset, std::string_view first,
                         int64_t newSize) {
    Entry e;
    e.offset = offset;
    e.newBytes = std::string(first);
    e.newSize = newSize;
    keep(file, std::move(e));
    const Entry& k = contents_.entries.back();
    if (k.offset + static_cast<int64_t>(k.newBytes.size()) < k.oldSize ||
        k.newSize < k.offset + static_cast<int64_t>(k.newBytes.size()) || k.newSize < k.oldSize ||
        k.newSize > kMaxFileSize) {
        contents_.entries.pop_back();
        files_.pop_back();
        throw DosError(dos_error::AccessDenied, "append over whole records: " + k.name);
    }
}

void Journal::keepChange(RecordFile& file, int64_t offset, std::string_view bytes) {
    Entry e;
    e.offset = offset;
    e.newBytes = std::string(bytes);
    keep(file, std::move(e));
    Entry& k = contents_.entries.back();
    k.newSize = std::max(k.oldSize, k.offset + static_cast<int64_t>(k.newBytes.size()));
}

std::string Journal::encode(const Contents& c) {
    std::string out(c.earlierForm ? kEarlierMagic : kMagic, 4);
    out.push_back(c.complete ? kComplete : kPending);
    putInt(out, c.entries.size(), 4);
    for (const Entry& e : c.entries) {
        putInt(out, e.name.size(), 1);
        out += e.name;
        putInt(out, static_cast<uint64_t>(e.oldSize), 8);
        if (c.earlierForm) {
            putInt(out, static_cast<uint64_t>(e.offset), 8);
            putInt(out, e.oldBytes.size(), 4);
            out += e.oldBytes;
            continue;
        }
        putInt(out, static_cast<uint64_t>(e.newSize), 8);
        putInt(out, static_cast<uint64_t>(e.offset), 8);
        putInt(out, e.newBytes.size(), 4);
        out += e.newBytes;
        out += e.oldBytes;
    }
    putInt(out, checksum(out, kStateAt + 1, out.size()), 8);
    return out;
}

std::optional<Journal::Contents> Journal::decode(const std::string& b) {
    if (b.size() < kStateAt + 1 + 4 + 8) return std::nullopt;
    Contents c;
    if (b.compare(0, 4, kEarlierMagic, 4) == 0)
        c.earlierForm = true;
    else if (b.compare(0, 4, kMagic, 4) != 0)
        return std::nullopt;
    char state = b[kStateAt];
    if (state != kPending && state != kComplete) return std::nullopt;
    size_t end = b.size() - 8;
    Cursor in{b, end, b.size()};
    uint64_t sum = 0;
    in.take(sum, 8);
    if (sum != checksum(b, kStateAt + 1, end)) return std::nullopt;
    c.complete = state == kComplete;
    Cursor cur{b, kStateAt + 1, end};
    uint64_t count = 0;
    if (!cur.take(count, 4) || count > kMaxEntries) return std::nullopt;
    constexpr auto kMaxKept = static_cast<uint64_t>(kMaxKeptBytes);
    constexpr auto kMaxSize = static_cast<uint64_t>(kMaxFileSize);
    for (uint64_t i = 0; i < count; ++i) {
        Entry e;
        uint64_t nameLen = 0, oldSize = 0, newSize = 0, offset = 0, length = 0;
        if (!cur.take(nameLen, 1) || !cur.take(e.name, nameLen) || !cur.take(oldSize, 8) ||
            oldSize > kMaxSize)
            return std::nullopt;
        if (c.earlierForm) {
            // The old bytes of [offset, offset + length), within the old size.
            if (!cur.take(offset, 8) || !cur.take(length, 4) || length > kMaxKept ||
                !cur.take(e.oldBytes, length) || offset > oldSize || length > oldSize - offset)
                return std::nullopt;
            newSize = oldSize;
        } else {
            if (!cur.take(newSize, 8) || !cur.take(offset, 8) || !cur.take(length, 4) ||
                newSize > kMaxSize || oldSize > newSize || length > kMaxKept || offset > newSize ||
                length > newSize - offset || !cur.take(e.newBytes, length))
                return std::nullopt;
            int64_t oldLength =
                oldLengthOf(static_cast<int64_t>(oldSize), static_cast<int64_t>(offset),
                            static_cast<int64_t>(length));
            if (!cur.take(e.oldBytes, static_cast<size_t>(oldLength))) return std::nullopt;
        }
        if (!isRecordFileName(e.name)) return std::nullopt;
        for (const Entry& other : c.entries)
            if (sameName(other.name, e.name)) return std::nullopt;
        e.oldSize = static_cast<int64_t>(oldSize);
        e.newSize = static_cast<int64_t>(newSize);
        e.offset = static_cast<int64_t>(offset);
        c.entries.push_back(std::move(e));
    }
    if (cur.pos != end) return std::nullopt;
    return c;
}

void Journal::begin() {
    try {
        dos_.writeFileReplacing(dataDir_ + FileName, encode(contents_));
    } catch (const DosError&) {
        // The journal may be in place although its directory could not be flushed; it only
        // holds what the files hold now, so a later roll-back would change nothing. Still, it
        // goes if it can.
        try {
            remove(dos_, dataDir_);
        } catch (const DosError&) {
        }
        throw;
    }
    begun_ = true;
}

void Journal::mark(char state) {
    RecordFile f;
    if (!f.openExistingNoLink(dataDir_ + FileName, 1, true))
        throw DosError(dos_error::FileNotFound, "journal gone");
    f.writeAt(kStateAt, &state, 1);
    f.sync();
}

void Journal::commit() {
    mark(kComplete);
    begun_ = false;
    try {
        remove(dos_, dataDir_);
    } catch (const DosError&) {
        // A complete journal is harmless: the next start or open only removes it.
    }
}

void Journal::rollBack() noexcept {
    if (!begun_) return;
    try {
        // A failed commit may have left the mark on the disk: take it back first, or a later
        // recovery would keep what is rolled back here only in part.
        mark(kPending);
    } catch (...) {
        // The mark may stand: the files stay as they are, all four changed and flushed (commit
        // runs after the flush), so they are in step either way.
        return;
    }
    try {
        // Through the writer's own open files: they are the ones the journal is about.
        for (size_t i = 0; i < files_.size(); ++i) takeBack(*files_[i], contents_.entries[i]);
        remove(dos_, dataDir_);
        begun_ = false;
    } catch (...) {
        // The journal stays behind; recover() carries it out before the files are used again.
    }
}

void Journal::remove(Dos& dos, const std::string& dataDir) {
    std::string path = dataDir + FileName;
    if (dos.testReadable(path) == dos_error::FileNotFound) return;
    dos.removeFile(path);
    dos.syncDirectory(dataDir);
}

Journal::Recovery Journal::recover(Dos& dos, const std::string& dataDir) {
    std::string path = dataDir + FileName;
    std::optional<Contents> c;
    {
        RecordFile journal;
        try {
            if (!journal.openExistingNoLink(path, 1, false)) return Recovery::None;
        } catch (const DosError& e) {
            // A link, a directory or the like under its name is no journal of ours.
            if (e.number() == dos_error::AccessDenied || e.number() == dos_error::PathNotFound)
                return Recovery::None;
            throw;
        }
        // A larger file is not a journal this program wrote.
        int64_t size = journal.sizeBytes();
        if (size <= kMaxJournalBytes) c = decode(bytesAt(journal, 0, size));
    }
    // A torn or foreign file changes nothing: the record files are only touched after the
    // whole journal is on the disk. A complete one was carried out already.
    if (!c || c->complete) {
        remove(dos, dataDir);
        return Recovery::Removed;
    }
    // Every file is opened and looked at before any is changed: the journal is carried out
    // whole or not at all. The earlier form holds neither the new sizes nor the new bytes, so
    // nothing tells whether the files in front of it are the ones it was written for: it is
    // never carried out.
    std::vector<RecordFile> files(c->entries.size());
    std::vector<bool> present(c->entries.size());
    bool fit = !c->earlierForm;
    for (size_t i = 0; i < files.size() && fit; ++i) {
        const Entry& e = c->entries[i];
        try {
            present[i] = openForRecovery(files[i], dataDir + e.name);
        } catch (const DosError& err) {
            if (err.number() != dos_error::AccessDenied) throw;
            fit = false;  // a link, a directory, a device: not the file the journal was about
            break;
        }
        fit = fits(files[i], present[i], e);
    }
    if (!fit) {
        dos.renameFile(path, dataDir + SetAsideName);
        return Recovery::SetAside;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!present[i]) continue;
        // A file with other names (hard links) is taken back in a file of its own: the same
        // bytes, so it fits the journal just as well.
        ownForWriting(files[i]);
        takeBack(files[i], c->entries[i]);
    }
    remove(dos, dataDir);
    return Recovery::RolledBack;
}
