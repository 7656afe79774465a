/*
 * Reads the records of one Rubrik without changing its files, either by plain reads or through
 * mappings. A part is opened first and may then be mapped; records() picks the way for each
 * request and fills with bytes 0 what the file does not hold. The size noted at opening lets
 * cutPart() find a file that has shrunk since.
 */
#include "store/RubrikReader.h"

#include <algorithm>

#include "platform/DosError.h"

RubrikReader::RubrikReader(const RubrikTable& table, const std::string& dir, int rubrik)
    : files_(table, dir, rubrik) {}

void RubrikReader::open(int part) {
    files_.openReadOnly(part);
    opened_[part] = files_[part].sizeBytes();
}

void RubrikReader::openAll() {
    for (int p = 0; p < record_part::Count; ++p) open(p);
}

void RubrikReader::close(int part) {
    // The mapping goes before the file it was made from.
    views_[part] = FileView();
    files_[part].close();
}

bool RubrikReader::openIfExists(int part) {
    if (!files_.openIfExists(part)) return false;
    opened_[part] = files_[part].sizeBytes();
    return true;
}

int64_t RubrikReader::sizeBytes(int part) const {
    return files_[part].isOpen() ? files_[part].sizeBytes() : 0;
}

int RubrikReader::cutPart() const noexcept {
    for (int p = 0; p < record_part::Count; ++p) {
        try {
            // A part that is not open gives 0 on both sides and so never counts as cut.
            if (sizeBytes(p) < openedBytes(p)) return p;
        } catch (const DosError&) {
            // Its size cannot be told now: not known to be cut.
        }
    }
    return -1;
}

void RubrikReader::read(int part, int64_t first, int64_t count, char* into) const {
    readRecords(files_[part], partBytes(part), first, count, into);
}

std::string RubrikReader::record(int part, int64_t recNo) const {
    if (recNo < 1) throw DosError(dos_error::BadRecordNumber, "bad record number");
    std::string bytes(static_cast<size_t>(partBytes(part)), '\0');
    read(part, recNo - 1, 1, bytes.data());
    return bytes;
}

void RubrikReader::map(int part) {
    // A part that is not open is passed over; records() then fills its bytes with 0.
    if (files_[part].isOpen()) views_[part] = files_[part].view();
}

const char* RubrikReader::records(int part, int64_t first, int64_t count,
                                  std::vector<char>& buffer) const {
    const size_t bytes = static_cast<size_t>(partBytes(part));
    // Records 2 to 4 of A (first 2, count 3) start at byte 120 and take 180 bytes.
    const size_t offset = static_cast<size_t>(first) * bytes;
    const size_t length = static_cast<size_t>(count) * bytes;
    const FileView& view = views_[part];
    if (view.mapped()) {
        view.checkRead();
        // The mapping holds at least a page of bytes 0 behind the file: the padding is there.
        if (offset + length <= view.size()) return view.data() + offset;
    }
    // The buffer only grows, so a pass that hands in the same one again seldom allocates.
    if (buffer.size() < length + Padding) buffer.resize(length + Padding);
    char* into = buffer.data();
    if (view.mapped()) {
        // The file ends inside the records: what it holds, then bytes 0.
        size_t held = offset < view.size() ? view.size() - offset : 0;
        // With a mapping of 1000 bytes and a request for 180 bytes of A from record 15, offset 900
        // leaves 100 bytes to copy and 80 to fill. If the offset is past the end, nothing is
        // copied.
        std::copy(view.data() + offset, view.data() + offset + held, into);
        std::fill(into + held, into + length, '\0');
    } else {
        readRecords(files_[part], partBytes(part), first, count, into);
    }
    // A reused buffer may hold old bytes here, so the padding is cleared on each call.
    std::fill(into + length, into + length + Padding, '\0');
    return into;
}

void RubrikReader::prefetch(int part, int64_t first, int64_t count) const {
    const FileView& view = views_[part];
    const size_t bytes = static_cast<size_t>(partBytes(part));
    const size_t offset = static_cast<size_t>(first) * bytes;
    if (!view.mapped() || first < 0 || offset >= view.size()) return;
    constexpr size_t kCacheLine = 64;
    const size_t end = std::min(view.size(), offset + static_cast<size_t>(count) * bytes);
    // Starts at the cache line that holds the first byte: record 2 of A, bytes 120 to 179, touches
    // the lines at 64 and 128.
    for (size_t at = offset / kCacheLine * kCacheLine; at < end; at += kCacheLine)
        __builtin_prefetch(view.data() + at);
}

void RubrikReader::release(int part, int64_t first, int64_t count) const {
    const size_t bytes = static_cast<size_t>(partBytes(part));
    views_[part].release(static_cast<size_t>(first) * bytes, static_cast<size_t>(count) * bytes);
}

void RubrikReader::mapInResident(int part, const std::atomic<bool>& stop) const noexcept {
    // 16 MB a piece: a stop waits no longer than one piece takes.
    constexpr size_t kPiece = size_t{16} << 20;
    const FileView& view = views_[part];
    // Relaxed order is enough, as the flag only ends the loop and no other data is passed along
    // with it.
    for (size_t at = 0; at < view.size() && !stop.load(std::memory_order_relaxed); at += kPiece)
        view.mapInResident(at, kPiece);
}

size_t readRecords(const RecordFile& file, int64_t recordBytes, int64_t first, int64_t count,
                   char* into) {
    size_t length = static_cast<size_t>(count * recordBytes);
    // A file that is not open gives 0 bytes, so the whole of `into` is filled below; a short read
    // leaves just the rest to fill.
    size_t got = file.isOpen() ? file.readAt(first * recordBytes, into, length) : 0;
    std::fill(into + got, into + length, '\0');
    return got;
}
