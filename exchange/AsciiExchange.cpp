#include "exchange/AsciiExchange.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Cp437.h"
#include "platform/DosError.h"
#include "platform/TextEncoding.h"
#include "platform/TextFormat.h"
#include "store/ImportedRecord.h"

namespace {

constexpr char kEndOfFile = 26;
constexpr size_t kBlock = 1 << 20;
constexpr const char* kCrLf = "\r\n";
// A line is kept up to this length (a field takes at most 78 characters); the rest of a longer
// one is skipped, so a file without line ends cannot fill the memory.
constexpr size_t kLongestLine = 4096;

// A field as the exchange file carries it: bytes that would end the file or a line are blanks.
void appendField(std::string& out, std::string_view field) {
    size_t at = out.size();
    out.append(field);
    for (size_t i = at; i < out.size(); ++i) {
        char& c = out[i];
        if (c == '\0' || c == kEndOfFile || c == '\r' || c == '\n') c = ' ';
    }
    out += kCrLf;
}

bool blankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\0' && c != kEndOfFile && c != '\r' && c != '\n') return false;
    return true;
}

}  // namespace

void appendAsciiRecord(std::string& out, int rubrik, std::string_view aktenzeichen,
                       std::string_view gericht, std::string_view stichwort,
                       std::string_view textRecord) {
    out += numText(rubrik);
    out += kCrLf;
    for (std::string_view f : {aktenzeichen, gericht, stichwort}) {
        appendField(out, f.substr(0, Datensatz::FieldWidth));
        out.insert(out.size() - 2,
                   Datensatz::FieldWidth - std::min<size_t>(f.size(), Datensatz::FieldWidth), ' ');
    }
    int lines = 0;
    for (int k = 0; k < Datensatz::Lines; ++k) {
        std::string_view line = textRecord.substr(
            std::min<size_t>(textRecord.size(), k * Datensatz::LineWidth), Datensatz::LineWidth);
        if (!blankLine(line)) lines = k + 1;
    }
    for (int k = 0; k < lines; ++k) {
        std::string_view line = textRecord.substr(
            std::min<size_t>(textRecord.size(), k * Datensatz::LineWidth), Datensatz::LineWidth);
        size_t at = out.size();
        appendField(out, line);
        // Every text line has its full width, so none can read "EOF".
        out.insert(out.size() - 2, Datensatz::LineWidth - (out.size() - 2 - at), ' ');
    }
    out += "EOF";
    out += kCrLf;
}

// --- AsciiFileWriter ---

AsciiFileWriter::AsciiFileWriter(const std::string& path, bool append) {
    // A file written anew is never written through a link: one of that name is replaced.
    if (append)
        file_.open(path, 1);
    else
        file_.openUnlinked(path, 1);
    written_ = file_.sizeBytes();
    if (!append && written_ > 0) {
        file_.truncate(0);
        written_ = 0;
    }
}

void AsciiFileWriter::add(int rubrik, std::string_view aktenzeichen, std::string_view gericht,
                          std::string_view stichwort, std::string_view textRecord) {
    appendAsciiRecord(buffer_, rubrik, aktenzeichen, gericht, stichwort, textRecord);
    ends_.push_back(buffer_.size());
    if (buffer_.size() >= kBlock) flush();
}

void AsciiFileWriter::flush() {
    if (buffer_.empty()) return;
    try {
        file_.writeAt(written_, buffer_.data(), buffer_.size());
    } catch (const DosError&) {
        salvage();
        throw;
    }
    written_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
    ends_.clear();
}

void AsciiFileWriter::commit() {
    flush();
    file_.sync();
}

void AsciiFileWriter::salvage() {
    int64_t keep = written_;
    try {
        int64_t size = file_.sizeBytes();
        for (size_t end : ends_)
            if (written_ + static_cast<int64_t>(end) <= size) keep = written_ + end;
        if (size != keep) file_.truncate(keep);
        file_.sync();
    } catch (const DosError&) {
        // The first error is the one the user must see.
    }
    written_ = keep;
    buffer_.clear();
    ends_.clear();
}

// --- AsciiLineReader ---

AsciiLineReader::AsciiLineReader(const std::string& path) {
    file_.openReadOnly(path, 1);
    // The encoding is one for the whole file: a file that is valid UTF-8 up to some byte and
    // not after it is code page 437 throughout. So all of it is looked at first; a file of one
    // block is read only once.
    text_encoding::Detector detector;
    int64_t scanned = 0;
    bool oneBlock = true, byteOrderMark = false;
    for (;;) {
        block_.resize(kBlock);
        size_t got = file_.readAt(scanned, block_.data(), kBlock);
        block_.resize(got);
        if (scanned == 0) byteOrderMark = block_.starts_with(utf8::ByteOrderMark);
        scanned += static_cast<int64_t>(got);
        const void* stop = std::memchr(block_.data(), kEndOfFile, got);
        size_t upto =
            stop ? static_cast<size_t>(static_cast<const char*>(stop) - block_.data()) : got;
        detector.add(std::string_view(block_.data(), upto));
        if (stop || got < kBlock) break;
        oneBlock = false;
    }
    encoding_ = detector.encoding();
    size_t skip = byteOrderMark ? utf8::ByteOrderMark.size() : 0;
    if (oneBlock) {
        pos_ = skip;
        offset_ = scanned;
        eof_ = block_.size() < kBlock;
    } else {
        block_.clear();
        offset_ = static_cast<int64_t>(skip);
    }
}

bool AsciiLineReader::fill() {
    if (pos_ < block_.size()) return true;
    if (eof_) return false;
    block_.resize(kBlock);
    size_t got = file_.readAt(offset_, block_.data(), kBlock);
    block_.resize(got);
    offset_ += static_cast<int64_t>(got);
    pos_ = 0;
    if (got == 0) eof_ = true;
    return got > 0;
}

bool AsciiLineReader::atEnd() {
    return !fill() || block_[pos_] == kEndOfFile;
}

bool AsciiLineReader::recordsLeft() {
    if (atEnd()) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Looked at ahead of the reading, which goes on where it stands.
    for (size_t i = pos_; i < block_.size(); ++i)
        if (!blank(block_[i])) return block_[i] != kEndOfFile;
    std::string ahead(1 << 16, '\0');
    for (int64_t at = offset_; !eof_;) {
        size_t got = file_.readAt(at, ahead.data(), ahead.size());
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i)
            if (!blank(ahead[i])) return ahead[i] != kEndOfFile;
        at += static_cast<int64_t>(got);
    }
    return false;
}

bool AsciiLineReader::line(std::string& out) {
    out.clear();
    if (atEnd()) return false;
    for (;;) {
        if (!fill()) return true;  // a last line without a line end
        const char* start = block_.data() + pos_;
        size_t left = block_.size() - pos_;
        size_t n = 0;
        while (n < left && start[n] != '\r' && start[n] != '\n' && start[n] != kEndOfFile) ++n;
        out.append(start, std::min(n, kLongestLine - std::min(out.size(), kLongestLine)));
        pos_ += n;
        if (n == left) continue;
        char end = block_[pos_];
        if (end == kEndOfFile) return true;  // the line stands; the file ends after it
        ++pos_;
        if (end == '\r' && fill() && block_[pos_] == '\n') ++pos_;
        return true;
    }
}

// --- records ---

Datensatz AsciiRecord::datensatz() const {
    return importedRecord(aktenzeichen, gericht, stichwort, text);
}

bool isEofLine(std::string_view line) {
    if (line.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (cp437::upperCase(static_cast<unsigned char>(line[i])) != "EOF"[i]) return false;
    return true;
}

int asciiRubrik(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    std::string_view item;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        item = line.substr(
            i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
    } else {
        size_t comma = line.find(',', i);
        item = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    }
    if (item.size() > 3) return 0;
    // The numeric value as a number item reads: an optional sign, digits, a decimal point.
    double value = 0, scale = 0;
    bool negative = false;
    size_t k = 0;
    if (k < item.size() && (item[k] == '-' || item[k] == '+')) negative = item[k++] == '-';
    for (; k < item.size(); ++k) {
        char c = item[k];
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                scale /= 10;
                value += (c - '0') * scale;
            }
        } else {
            break;
        }
    }
    if (negative) value = -value;
    double rounded = std::floor(value + 0.5);
    return rounded >= 1 && rounded <= 10 ? static_cast<int>(rounded) : 0;
}

AsciiRead readAsciiRecord(AsciiLineReader& in, AsciiRecord& out) {
    std::string line;
    out.substituted = 0;
    out.cut = 0;
    // The next line in code page 437: from a UTF-8 or Windows-1252 file converted and cut to
    // `width`; when it is a field of the record, the substitutes it keeps are counted, and so
    // is its cut.
    auto next = [&](std::string& into, size_t width, bool field) {
        if (!in.line(into))
            throw DosError(dos_error::ReadPastEnd, "exchange file ends inside a record");
        if (in.encoding() == text_encoding::Encoding::Cp437) {
            if (field && into.size() > width && into.find_first_not_of(' ', width) != into.npos)
                ++out.cut;
            return;
        }
        utf8::Converted converted = text_encoding::toCp437(into, in.encoding(), width);
        into = std::move(converted.text);
        if (field) {
            out.substituted += converted.substituted;
            out.cut += converted.cut;
        }
    };
    next(line, std::string_view::npos, false);
    out.rubrik = asciiRubrik(line);
    if (out.rubrik == 0) return AsciiRead::FormatError;
    next(out.aktenzeichen, Datensatz::FieldWidth, true);
    next(out.gericht, Datensatz::FieldWidth, true);
    next(out.stichwort, Datensatz::FieldWidth, true);
    for (std::string& t : out.text) t.clear();
    for (int k = 0; k < Datensatz::Lines; ++k) {
        // An "EOF" line has nothing to substitute: counting it as a field counts nothing.
        next(line, Datensatz::LineWidth, true);
        if (isEofLine(line)) return AsciiRead::Record;
        out.text[k] = std::move(line);
    }
    next(line, std::string_view::npos, false);
    return isEofLine(line) ? AsciiRead::Record : AsciiRead::FormatError;
}

void skipAsciiRecord(AsciiLineReader& in) {
    std::string line;
    while (in.line(line))
        if (isEofLine(line)) return;
}
