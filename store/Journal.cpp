#include "store/Journal.h"

#include <algorithm>

#include "platform/DosError.h"

namespace {

constexpr char kMagic[] = "JXJ1";
constexpr size_t kStateAt = 4;
constexpr char kPending = 'P', kComplete = 'C';
constexpr size_t kMaxEntries = 40;       // the four files of all ten Rubriken
constexpr int64_t kMaxKeptBytes = 1170;  // a T record: the most one entry keeps
constexpr int64_t kMaxFileSize = int64_t{1} << 46;
constexpr int64_t kMaxJournalBytes = 256 * 1024;

// Only the record files of dataDir: JXKA + Rubrik letter A-J + file letter A, G, S or T, .jxd,
// in any case (data from a DOS machine keeps the names it came with, JXKAAA.JXD).
bool isRecordFileName(const std::string& name) {
    if (name.size() != 10) return false;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.compare(0, 4, "JXKA") != 0 || upper.compare(6, 4, ".JXD") != 0) return false;
    char r = upper[4], f = upper[5];
    return r >= 'A' && r <= 'J' && (f == 'A' || f == 'G' || f == 'S' || f == 'T');
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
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

}  // namespace

Journal::Journal(Dos& dos, std::string dataDir) : dos_(dos), dataDir_(std::move(dataDir)) {}

void Journal::keep(const RecordFile& file, int64_t offset, int64_t length) {
    std::string name = baseName(file.path());
    if (!isRecordFileName(name) || contents_.entries.size() >= kMaxEntries || begun_)
        throw DosError(dos_error::AccessDenied, "not a journaled file: " + file.path());
    for (const Entry& e : contents_.entries)
        if (e.name == name) throw DosError(dos_error::AccessDenied, "journaled twice: " + name);
    Entry e;
    e.name = name;
    e.oldSize = file.sizeBytes();
    e.offset = std::min(offset, e.oldSize);
    int64_t end = std::min(e.oldSize, offset + length);
    if (end > e.offset) {
        e.bytes.resize(static_cast<size_t>(end - e.offset));
        e.bytes.resize(file.readAt(e.offset, e.bytes.data(), e.bytes.size()));
    }
    if (static_cast<int64_t>(e.bytes.size()) > kMaxKeptBytes)
        throw DosError(dos_error::AccessDenied, "journal entry too large: " + name);
    contents_.entries.push_back(std::move(e));
}

void Journal::keepTail(const RecordFile& file, int64_t offset) {
    keep(file, offset, kMaxKeptBytes);
    const Entry& e = contents_.entries.back();
    if (e.offset + static_cast<int64_t>(e.bytes.size()) < e.oldSize)
        throw DosError(dos_error::AccessDenied, "append over whole records: " + e.name);
}

void Journal::keepRange(const RecordFile& file, int64_t offset, int64_t length) {
    keep(file, offset, length);
}

std::string Journal::encode(const Contents& c) {
    std::string out(kMagic, 4);
    out.push_back(c.complete ? kComplete : kPending);
    putInt(out, c.entries.size(), 4);
    for (const Entry& e : c.entries) {
        putInt(out, e.name.size(), 1);
        out += e.name;
        putInt(out, static_cast<uint64_t>(e.oldSize), 8);
        putInt(out, static_cast<uint64_t>(e.offset), 8);
        putInt(out, e.bytes.size(), 4);
        out += e.bytes;
    }
    putInt(out, checksum(out, kStateAt + 1, out.size()), 8);
    return out;
}

std::optional<Journal::Contents> Journal::decode(const std::string& b) {
    if (b.size() < kStateAt + 1 + 4 + 8 || b.compare(0, 4, kMagic, 4) != 0) return std::nullopt;
    char state = b[kStateAt];
    if (state != kPending && state != kComplete) return std::nullopt;
    size_t end = b.size() - 8;
    Cursor in{b, end, b.size()};
    uint64_t sum = 0;
    in.take(sum, 8);
    if (sum != checksum(b, kStateAt + 1, end)) return std::nullopt;
    Contents c;
    c.complete = state == kComplete;
    Cursor cur{b, kStateAt + 1, end};
    uint64_t count = 0;
    if (!cur.take(count, 4) || count > kMaxEntries) return std::nullopt;
    for (uint64_t i = 0; i < count; ++i) {
        Entry e;
        uint64_t nameLen = 0, oldSize = 0, offset = 0, length = 0;
        if (!cur.take(nameLen, 1) || !cur.take(e.name, nameLen) || !cur.take(oldSize, 8) ||
            !cur.take(offset, 8) || !cur.take(length, 4) ||
            length > static_cast<uint64_t>(kMaxKeptBytes) || !cur.take(e.bytes, length))
            return std::nullopt;
        if (!isRecordFileName(e.name) || oldSize > static_cast<uint64_t>(kMaxFileSize) ||
            offset > oldSize || length > oldSize - offset)
            return std::nullopt;
        for (const Entry& other : c.entries)
            if (other.name == e.name) return std::nullopt;
        e.oldSize = static_cast<int64_t>(oldSize);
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
    f.open(dataDir_ + FileName, 1);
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
        apply(dos_, dataDir_, contents_);
        remove(dos_, dataDir_);
        begun_ = false;
    } catch (...) {
        // The journal stays behind; recover() carries it out before the files are used again.
    }
}

void Journal::apply(Dos& dos, const std::string& dataDir, const Contents& c) {
    for (const Entry& e : c.entries) {
        RecordFile f;
        f.open(dataDir + e.name, 1);
        if (!e.bytes.empty()) f.writeAt(e.offset, e.bytes.data(), e.bytes.size());
        if (f.sizeBytes() != e.oldSize) f.truncate(e.oldSize);
        f.sync();
    }
    (void)dos;
}

void Journal::remove(Dos& dos, const std::string& dataDir) {
    std::string path = dataDir + FileName;
    if (dos.testReadable(path) == dos_error::FileNotFound) return;
    dos.removeFile(path);
    dos.syncDirectory(dataDir);
}

bool Journal::recover(Dos& dos, const std::string& dataDir) {
    std::string path = dataDir + FileName;
    int rc = dos.testReadable(path);
    if (rc == dos_error::FileNotFound || rc == dos_error::PathNotFound ||
        rc == dos_error::AccessDenied)
        return false;  // none, or not a file of ours
    if (rc != 0) throw DosError(rc, "journal unreadable");
    std::optional<Contents> c;
    try {
        c = decode(dos.readFile(path, kMaxJournalBytes));
    } catch (const DosError& e) {
        if (e.number() != dos_error::ReadPastEnd)
            throw;  // too large: not a journal this program wrote
    }
    // A torn or foreign file changes nothing: the record files are only touched after the
    // whole journal is on the disk.
    if (c && !c->complete) apply(dos, dataDir, *c);
    remove(dos, dataDir);
    return true;
}
