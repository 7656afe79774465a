#include "search/MemoFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosError.h"

namespace {

// The largest record number a memo may name: larger ones could not be told apart once held as
// the viewer's record number.
constexpr int64_t MaxRecordNumber = int64_t{1} << 53;
constexpr char HexMark = '#';

bool needsHex(std::string_view text) {
    for (char c : text)
        if (c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// Appends the items of the file to a string, one line each.
class MemoWriter {
  public:
    explicit MemoWriter(std::string& out) : out_(out) {}
    void text(std::string_view t) {
        if (!needsHex(t)) {
            out_ += '"';
            out_.append(t);
            out_.append("\"\r\n");
            return;
        }
        static const char digits[] = "0123456789ABCDEF";
        out_ += HexMark;
        for (unsigned char c : t) {
            out_ += digits[c >> 4];
            out_ += digits[c & 15];
        }
        out_.append("\r\n");
    }
    void number(int64_t n) {
        char buf[24];
        auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
        *end++ = '\r';
        *end++ = '\n';
        out_.append(buf, static_cast<size_t>(end - buf));
    }

  private:
    std::string& out_;
};

void writeHeader(std::string& out, const HitTable& hits) {
    MemoWriter w(out);
    w.text(hits.searchTerm);
    w.number(static_cast<int64_t>(hits.size()));
}

// The five lines of each hit from `first` up to `end`.
void writeHits(std::string& out, const HitTable& hits, size_t first, size_t end) {
    MemoWriter w(out);
    for (size_t i = first; i < end; ++i) {
        const HitTable::Hit& h = hits.hit(i);
        w.text(hits.rubrikName(i));
        w.number(h.shownNo);
        w.text(hits.stichwort(i));
        w.number(h.rubrik);
        w.number(h.recNo);
    }
}

// Hits per piece of the file that one thread puts into text; a few pieces are made at once and
// written in order, so a long list costs a few megabytes of text at a time, not the whole file.
constexpr size_t PieceHits = 32768;
constexpr size_t BytesPerHit = 112;  // a name, a Stichwort and three numbers, roughly

[[noreturn]] void garbled(const char* why) {
    throw DosError(dos_error::ReadPastEnd, std::string("memo file: ") + why);
}

// Reads the file item by item: leading blanks are skipped; a quoted text ends at its closing
// quote (the rest of its line is dropped); a text of the hexadecimal form and a number end at
// the line end.
class MemoReader {
  public:
    explicit MemoReader(std::string_view bytes) : s_(bytes) {}

    std::string text() {
        std::string_view line = nextLine();
        if (!line.empty() && line[0] == '"') {
            line.remove_prefix(1);
            return std::string(line.substr(0, line.find('"')));
        }
        if (!line.empty() && line[0] == HexMark) {
            line.remove_prefix(1);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            if (line.size() % 2 != 0) garbled("odd hexadecimal text");
            std::string out;
            out.reserve(line.size() / 2);
            for (size_t i = 0; i < line.size(); i += 2) {
                int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
                if (hi < 0 || lo < 0) garbled("bad hexadecimal text");
                out += static_cast<char>(hi * 16 + lo);
            }
            return out;
        }
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        return std::string(line);
    }

    // A whole number from `low` to `high`.
    int64_t number(int64_t low, int64_t high) {
        std::string_view line = nextLine();
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        int64_t v = 0;
        auto [end, err] = std::from_chars(line.data(), line.data() + line.size(), v);
        if (line.empty() || err != std::errc() || end != line.data() + line.size())
            garbled("not a number");
        if (v < low || v > high) garbled("number out of range");
        return v;
    }

  private:
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    // The next line without its line end and leading blanks; a missing line is a short file.
    std::string_view nextLine() {
        if (pos_ >= s_.size() || s_[pos_] == 0x1A) garbled("short file");
        size_t end = pos_;
        while (end < s_.size() && s_[end] != '\r' && s_[end] != '\n') ++end;
        std::string_view line = s_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
        return line;
    }
    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

std::string memoFileName(const std::string& dataDir, int scope) {
    return dataDir + static_cast<char>(64 + scope) + ".tmp";
}

std::string memoText(const HitTable& hits) {
    std::string out;
    writeHeader(out, hits);
    writeHits(out, hits, 0, hits.size());
    return out;
}

void saveMemo(Dos& dos, const std::string& path, const HitTable& hits) {
    ReplacingWriter out(path);
    std::string header;
    writeHeader(header, hits);
    out.append(header);
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::string> pieces(threads);
    for (size_t first = 0; first < hits.size(); first += threads * PieceHits) {
        std::vector<std::exception_ptr> failed(threads);
        auto make = [&](size_t p) {
            try {
                size_t from = std::min(hits.size(), first + p * PieceHits);
                size_t to = std::min(hits.size(), from + PieceHits);
                pieces[p].clear();
                pieces[p].reserve((to - from) * BytesPerHit);
                writeHits(pieces[p], hits, from, to);
            } catch (...) {
                failed[p] = std::current_exception();  // out of memory, most likely
            }
        };
        std::vector<std::thread> pool;
        for (size_t p = 1; p < threads && first + p * PieceHits < hits.size(); ++p) {
            try {
                pool.emplace_back(make, p);
            } catch (const std::system_error&) {
                make(p);  // no thread to be had: this one does it
            }
        }
        make(0);
        for (std::thread& t : pool) t.join();
        for (const std::exception_ptr& e : failed)
            if (e) std::rethrow_exception(e);
        for (const std::string& piece : pieces) out.append(piece);
        for (std::string& piece : pieces) piece.clear();
    }
    out.commit();
    dos.setHidden(path);
}

HitTable parseMemo(const std::string& bytes) {
    MemoReader in(bytes);
    HitTable hits;
    hits.searchTerm = in.text();
    int64_t count = in.number(1, INT64_MAX);
    // Entries are read one by one: the count is the file's word, not a size to allocate.
    for (int64_t i = 0; i < count; ++i) {
        std::string name = in.text();
        int64_t shown = in.number(1, MaxRecordNumber);
        std::string stichwort = in.text();
        int rubrik = static_cast<int>(in.number(1, 10));
        int64_t recNo = in.number(1, MaxRecordNumber);
        hits.add(name, shown, stichwort, rubrik, recNo);
    }
    return hits;
}
