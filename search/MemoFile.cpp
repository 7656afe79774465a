#include "search/MemoFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/WorkerPool.h"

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

// Hits per piece of the file that one thread puts into text. A few pieces are made at once while
// the ones made before are written, so a long list costs a few megabytes of text at a time, not
// the whole file, and the disk is written while the next pieces are made.
constexpr size_t PieceHits = 16384;
// The most workers that make the pieces of a memo file.
constexpr unsigned MemoWorkers = 4;
constexpr size_t BytesPerHit = 112;  // a name, a Stichwort and three numbers, roughly

// Whether one of the eight bytes is a double quote, a CR or a LF: a zero byte of the word xor
// each of them, found eight at a time.
bool quoteOrLineEnd(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto zeroIn = [](uint64_t x) { return (x - ones) & ~x & highs; };
    return (zeroIn(w ^ (ones * '"')) | zeroIn(w ^ (ones * '\r')) | zeroIn(w ^ (ones * '\n'))) != 0;
}

bool stichwortNeedsHex(const char* s, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (quoteOrLineEnd(w)) return true;
    }
    return needsHex(std::string_view(s + i, length - i));
}

// A piece of the file as text, in a buffer that is not cleared before it is written.
struct PieceText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0, capacity = 0;
    char* room(size_t n) {
        if (capacity < n) {
            bytes.reset(new char[n]);
            capacity = n;
        }
        return bytes.get();
    }
};

// The five lines of hits `first` up to `end` of a table whose hits a source keeps: the hits and
// their Stichwörter are fetched for the whole piece at once, and the lines written straight into
// the text (the name and Rubrik lines of each Rubrik made once).
void writeSourceHits(PieceText& out, const HitTable::Source& source, size_t first, size_t end,
                     std::vector<char>& stage, std::vector<HitTable::Hit>& hits,
                     std::vector<std::string_view>& names) {
    const size_t n = end - first;
    constexpr size_t width = HitTable::Source::StichwortBytes;
    stage.resize(n * width);
    hits.resize(n);
    names.resize(n);
    source.hits(first, n, hits.data(), names.data());
    source.stichworte(first, n, stage.data());
    // The lines of a hit's name and Rubrik, made when the Rubrik (with that name) first shows.
    struct RubrikLines {
        int rubrik;
        std::string_view name;
        std::string nameLine, rubrikLine;
    };
    std::deque<RubrikLines> lines;  // stays where it is as it grows
    std::vector<const RubrikLines*> lineOf(n);
    size_t longest = 0;
    for (size_t k = 0; k < n; ++k) {
        const RubrikLines* l =
            k > 0 && lineOf[k - 1]->rubrik == hits[k].rubrik && lineOf[k - 1]->name == names[k]
                ? lineOf[k - 1]
                : nullptr;
        for (size_t i = 0; !l && i < lines.size(); ++i)
            if (lines[i].rubrik == hits[k].rubrik && lines[i].name == names[k]) l = &lines[i];
        if (!l) {
            RubrikLines& made = lines.emplace_back();
            made.rubrik = hits[k].rubrik;
            made.name = names[k];
            MemoWriter(made.nameLine).text(made.name);
            MemoWriter(made.rubrikLine).number(made.rubrik);
            longest = std::max(longest, made.nameLine.size() + made.rubrikLine.size());
            l = &made;
        }
        lineOf[k] = l;
    }
    // The most one hit takes: its name and Rubrik lines, two numbers and a Stichwort in hex.
    constexpr size_t numberLine = 22, stichwortLine = 2 * width + 3;
    char* const start = out.room(n * (longest + 2 * numberLine + stichwortLine));
    char* p = start;
    for (size_t k = 0; k < n; ++k) {
        const RubrikLines& l = *lineOf[k];
        const char* stichwort = stage.data() + k * width;
        p = std::copy(l.nameLine.begin(), l.nameLine.end(), p);
        p = std::to_chars(p, p + 20, hits[k].shownNo).ptr;
        *p++ = '\r';
        *p++ = '\n';
        if (stichwortNeedsHex(stichwort, width)) {
            std::string hex;
            MemoWriter(hex).text(std::string_view(stichwort, width));
            p = std::copy(hex.begin(), hex.end(), p);
        } else {
            *p++ = '"';
            p = std::copy(stichwort, stichwort + width, p);
            *p++ = '"';
            *p++ = '\r';
            *p++ = '\n';
        }
        p = std::copy(l.rubrikLine.begin(), l.rubrikLine.end(), p);
        p = std::to_chars(p, p + 20, hits[k].recNo).ptr;
        *p++ = '\r';
        *p++ = '\n';
    }
    out.size = static_cast<size_t>(p - start);
}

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
    // The pieces are made side by side and written in their order while the next ones are made.
    const size_t pieces = (hits.size() + PieceHits - 1) / PieceHits;
    const size_t window = 2 * workerCount(pieces, MemoWorkers);
    struct Piece {
        std::string text;      // the piece of a table without a source
        PieceText fromSource;  // the piece of the table of a source
    };
    struct Stage {
        std::vector<char> stage;
        std::vector<HitTable::Hit> hits;
        std::vector<std::string_view> names;
    };
    std::vector<Piece> made(window);
    std::vector<Stage> stages(MemoWorkers);
    parallelInOrder(
        pieces, MemoWorkers, window,
        [&](size_t piece, unsigned worker) {
            Piece& m = made[piece % window];
            size_t from = std::min(hits.size(), piece * PieceHits);
            size_t to = std::min(hits.size(), from + PieceHits);
            m.text.clear();
            m.fromSource.size = 0;
            if (hits.source()) {
                Stage& s = stages[worker];
                writeSourceHits(m.fromSource, *hits.source(), from, to, s.stage, s.hits, s.names);
            } else {
                m.text.reserve((to - from) * BytesPerHit);
                writeHits(m.text, hits, from, to);
            }
        },
        [&](size_t piece) {
            const Piece& m = made[piece % window];
            out.append(m.text);
            out.append(m.fromSource.bytes.get(), m.fromSource.size);
            return true;
        });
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
