#include "search/MemoFile.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/Dos.h"
#include "platform/DosError.h"

namespace {

// The largest record number a memo may name: larger ones could not be told apart once held as
// the viewer's record number.
constexpr int64_t MaxRecordNumber = int64_t{1} << 53;
constexpr char HexMark = '#';

bool needsHex(std::string_view text) {
    return text.find_first_of("\"\r\n") != std::string_view::npos;
}

// Appends the items of the file to a writer or a string, one line each.
template <typename Out>
class MemoWriter {
  public:
    explicit MemoWriter(Out& out) : out_(out) {}
    void text(std::string_view t) {
        if (!needsHex(t)) {
            put("\"");
            put(t);
            put("\"\r\n");
            return;
        }
        static const char digits[] = "0123456789ABCDEF";
        std::string line(1, HexMark);
        line.reserve(1 + 2 * t.size() + 2);
        for (unsigned char c : t) {
            line += digits[c >> 4];
            line += digits[c & 15];
        }
        line += "\r\n";
        put(line);
    }
    void number(int64_t n) {
        char buf[24];
        auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
        *end++ = '\r';
        *end++ = '\n';
        put(std::string_view(buf, static_cast<size_t>(end - buf)));
    }

  private:
    void put(std::string_view s);
    Out& out_;
};

template <>
void MemoWriter<std::string>::put(std::string_view s) {
    out_.append(s);
}
template <>
void MemoWriter<ReplacingWriter>::put(std::string_view s) {
    out_.append(s.data(), s.size());
}

template <typename Out>
void writeMemo(Out& out, const HitTable& hits) {
    MemoWriter<Out> w(out);
    w.text(hits.searchTerm);
    w.number(static_cast<int64_t>(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i) {
        const HitTable::Hit& h = hits.hit(i);
        w.text(hits.rubrikName(i));
        w.number(h.shownNo);
        w.text(hits.stichwort(i));
        w.number(h.rubrik);
        w.number(h.recNo);
    }
}

[[noreturn]] void garbled(const char* why) {
    throw DosError(62, std::string("memo file: ") + why);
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
        size_t end = s_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) end = s_.size();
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
    writeMemo(out, hits);
    return out;
}

void saveMemo(Dos& dos, const std::string& path, const HitTable& hits) {
    ReplacingWriter out(path);
    writeMemo(out, hits);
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
