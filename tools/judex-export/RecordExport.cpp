#include "tools/judex-export/RecordExport.h"

#include <emmintrin.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/TextFormat.h"
#include "platform/WorkerPool.h"
#include "store/Citation.h"
#include "store/Datensatz.h"
#include "store/RecordBlockReader.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"
#include "store/TitleFile.h"
#include "tools/judex-export/CitationKeys.h"

namespace {

// How each CP437 byte leaves as UTF-8 (a byte 0 as a blank): up to three bytes, kept in eight so
// that one copy of eight bytes writes any of them.
struct Utf8Forms {
    struct Form {
        char bytes[8];
        size_t length;
    };
    Form of[256];
    Utf8Forms() {
        for (int c = 0; c < 256; ++c) {
            std::string u;
            cp437::appendUtf8(u, c == 0 ? U' ' : cp437::toUnicode(static_cast<unsigned char>(c)));
            std::copy(u.begin(), u.end(), of[c].bytes);
            of[c].length = u.size();
        }
    }
};
const Utf8Forms& utf8Forms() {
    static const Utf8Forms forms;
    return forms;
}

// Bytes 0x20 to 0x7E, which leave as they are: a bit for each of the 16 bytes at `p`.
unsigned plainAscii(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(_mm_movemask_epi8(printable));
}

// The length of a field without its trailing blanks and bytes 0; eight bytes at a time.
size_t trimmedLength(std::string_view s) {
    size_t end = s.size();
    while (end >= 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + end - 8, 8);
        if ((w & ~0x2020202020202020ull) != 0) break;
        end -= 8;
    }
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
    return end;
}

// Readable bytes that convert() needs behind the bytes it converts, and the room it needs behind
// what it writes.
constexpr size_t kConvertSlack = 32;

// The n CP437 bytes at `s` as UTF-8 at `p`, a byte 0 as a blank; returns the end of what it
// wrote. Sixteen bytes at a time: the plain ASCII bytes before each other byte are copied as a
// whole (what is copied past them is overwritten by what follows), the other byte through the
// table. Writes at most 3 * n bytes, and touches kConvertSlack bytes beyond them.
char* convert(const char* s, size_t n, char* p) {
    const Utf8Forms& forms = utf8Forms();
    for (size_t i = 0; i < n; i += 16) {
        const size_t limit = std::min<size_t>(16, n - i);
        unsigned other = ~plainAscii(s + i) & ((1u << limit) - 1);
        size_t done = 0;
        for (; other != 0; other &= other - 1) {
            size_t k = static_cast<size_t>(__builtin_ctz(other));
            std::memcpy(p, s + i + done, 16);
            p += k - done;
            const Utf8Forms::Form& f = forms.of[static_cast<unsigned char>(s[i + k])];
            std::memcpy(p, f.bytes, 8);
            p += f.length;
            done = k + 1;
        }
        std::memcpy(p, s + i + done, 16);
        p += limit - done;
    }
    return p;
}

// Buffers of one thread's conversions: the bytes read with room behind them, and the bytes
// written.
struct ConvertBuffers {
    std::vector<char> input, output;
    const char* in(std::string_view bytes) {
        if (input.size() < bytes.size() + kConvertSlack) input.resize(bytes.size() + kConvertSlack);
        std::copy(bytes.begin(), bytes.end(), input.data());
        return input.data();
    }
    char* out(size_t n) {
        if (output.size() < 3 * n + kConvertSlack) output.resize(3 * n + kConvertSlack);
        return output.data();
    }
};
ConvertBuffers& convertBuffers() {
    thread_local ConvertBuffers buffers;
    return buffers;
}

// The CP437 bytes of a field as UTF-8, a byte 0 as a blank, trailing blanks left off, appended.
void appendTrimmed(std::string& out, std::string_view cp437) {
    const size_t n = trimmedLength(cp437);
    ConvertBuffers& b = convertBuffers();
    const char* s = b.in(cp437.substr(0, n));
    char* start = b.out(n);
    out.append(start, static_cast<size_t>(convert(s, n, start) - start));
}

// Appends `s` with each byte for which `special` holds written by `write`; the bytes between
// them go out in runs.
template <class Special, class Write>
void appendEscaped(std::string& out, const std::string& s, Special special, Write write) {
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!special(static_cast<unsigned char>(s[i]))) continue;
        out.append(s, from, i - from);
        write(s[i]);
        from = i + 1;
    }
    out.append(s, from, std::string::npos);
}

void appendNumber(std::string& out, long long n) {
    char digits[24];
    out.append(digits,
               static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

void appendCsvField(std::string& out, const std::string& s) {
    out += '"';
    // Quotes are rare: the text between them goes out whole.
    size_t from = 0;
    for (size_t q = s.find('"'); q != std::string::npos; q = s.find('"', q + 1)) {
        out.append(s, from, q + 1 - from);
        out += '"';
        from = q + 1;
    }
    out.append(s, from, std::string::npos);
    out += '"';
}

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    appendEscaped(
        out, s, [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; },
        [&out](char c) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default: {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                }
            }
        });
    out += '"';
}

// The Rubrik names as the program shows them: from the title file, or the built-in ones when
// it is missing or cannot be read.
RubrikTable rubrikNames(Dos& dos, const std::string& dir) {
    RubrikTable table;
    std::string titles = dir + title_file::Name;
    if (dos.testReadable(titles) != 0) return table;
    try {
        auto names = readTitles(dos.readFile(titles));
        for (int r = 1; r <= RubrikTable::Rubriken; ++r) table.setCaption(r, names[r - 1]);
    } catch (const DosError&) {
        return RubrikTable();
    }
    return table;
}

// The Rubrik's files opened for reading; a missing file reads as empty, and so does the
// missing part of a file shorter than the others. `opening` names the file an error comes from.
RubrikReader openRubrik(Dos& dos, const RubrikTable& table, const std::string& dir, int r,
                        std::string& opening) {
    RubrikReader files(table, dir, r);
    for (int p = 0; p < record_part::Count; ++p) {
        opening = files.path(p);
        if (dos.testReadable(files.path(p)) != dos_error::FileNotFound) files.open(p);
    }
    opening.clear();
    return files;
}

// Records per piece of the text that one worker makes: a few megabytes.
constexpr int64_t kPieceRecords = 4096;
// The most workers that make the text.
constexpr unsigned kMakers = 8;

// What the workers that make the text keep from one piece and one Rubrik to the next: the text
// of each piece being made or waiting to be written (two for each worker), and each worker's
// blocks it reads into.
struct PieceMakers {
    struct Slot {
        std::string text;
        std::exception_ptr failed;
    };
    std::vector<Slot> slots = std::vector<Slot>(2 * kMakers);
    std::vector<RecordBlockReader::Buffers> blocks =
        std::vector<RecordBlockReader::Buffers>(kMakers);
};

// Makes the text of records 1 .. count in pieces, several side by side (`make(first, last,
// text, blocks)`), and hands them to `write` in their order while the next ones are made; false
// when `write` fails. A failure of `make` (a read error) is thrown once the pieces before it, and
// the records it made of its own piece before it failed, are written, as reading the records one
// after the other leaves them.
template <class Make, class Write>
bool inPieces(PieceMakers& makers, int64_t count, Make& make, Write& write) {
    using Slot = PieceMakers::Slot;
    const size_t pieces = static_cast<size_t>((count + kPieceRecords - 1) / kPieceRecords);
    const size_t window = 2 * workerCount(pieces, kMakers);
    return parallelInOrder(
        pieces, kMakers, window,
        [&](size_t piece, unsigned worker) {
            Slot& slot = makers.slots[piece % window];
            slot.text.clear();
            slot.failed = nullptr;
            const int64_t first = static_cast<int64_t>(piece) * kPieceRecords + 1;
            try {
                make(first, std::min(count, first + kPieceRecords - 1), slot.text,
                     makers.blocks[worker]);
            } catch (const DosError&) {
                // A failed read: the records made before it stay.
                slot.failed = std::current_exception();
            } catch (...) {
                slot.failed = std::current_exception();
                slot.text.clear();
            }
        },
        [&](size_t piece) {
            Slot& slot = makers.slots[piece % window];
            if (!write(slot.text)) return false;
            if (slot.failed) std::rethrow_exception(std::exchange(slot.failed, nullptr));
            return true;
        });
}

}  // namespace

std::string exportField(std::string_view cp437Field) {
    std::string out;
    exportFieldInto(out, cp437Field);
    return out;
}

void exportFieldInto(std::string& out, std::string_view cp437Field) {
    out.clear();
    appendTrimmed(out, cp437Field);
}

std::string exportText(std::string_view cp437Text) {
    std::string text;
    exportTextInto(text, cp437Text);
    return text;
}

void exportTextInto(std::string& text, std::string_view cp437Text) {
    // The record is copied once; its lines are converted one after the other into one buffer.
    ConvertBuffers& b = convertBuffers();
    const char* s = b.in(cp437Text);
    char* const start = b.out(cp437Text.size() + Datensatz::Lines);
    char* p = start;
    char* lastContent = start;
    for (int k = 0; k < Datensatz::Lines; ++k) {
        size_t from = static_cast<size_t>(k) * Datensatz::LineWidth;
        if (k > 0) *p++ = '\n';
        if (from >= cp437Text.size()) continue;
        size_t n = trimmedLength(cp437Text.substr(from, Datensatz::LineWidth));
        if (n == 0) continue;
        p = convert(s + from, n, p);
        lastContent = p;
    }
    text.assign(start, static_cast<size_t>(lastContent - start));
}

std::string csvHeader() {
    return "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n";
}

void appendCsvRow(std::string& out, const ExportRecord& r) {
    appendCsvField(out, r.rubrik);
    out += ',';
    appendNumber(out, r.nr);
    for (const std::string* f : {&r.aktenzeichen, &r.gericht, &r.stichwort, &r.text}) {
        out += ',';
        appendCsvField(out, *f);
    }
    out += "\r\n";
}

void appendJsonLine(std::string& out, const ExportRecord& r) {
    out += "{\"Rubrik\":";
    appendJsonString(out, r.rubrik);
    out += ",\"Nr\":";
    appendNumber(out, r.nr);
    const std::pair<const char*, const std::string*> fields[] = {
        {",\"Aktenzeichen\":", &r.aktenzeichen},
        {",\"Gericht\":", &r.gericht},
        {",\"Stichwort\":", &r.stichwort},
        {",\"Text\":", &r.text}};
    for (const auto& [name, value] : fields) {
        out += name;
        appendJsonString(out, *value);
    }
    out += "}\n";
}

void appendCslItem(std::string& out, const ExportRecord& r, std::string_view id, bool first) {
    out += first ? "\n" : ",\n";
    out += "{\"id\":";
    appendJsonString(out, std::string(id));
    out += ",\"type\":\"legal_case\"";
    auto field = [&out](const char* name, const std::string& value) {
        if (value.empty()) return;
        out += name;
        appendJsonString(out, value);
    };
    citation::GerichtLine gericht = citation::readGerichtLine(r.gericht);
    field(",\"authority\":", gericht.court);
    if (gericht.date) {
        field(",\"genre\":", citation::shortType(gericht.type));
        const citation::Date& d = *gericht.date;
        out += ",\"issued\":{\"date-parts\":[[";
        appendNumber(out, d.year);
        out += ',';
        appendNumber(out, d.month);
        out += ',';
        appendNumber(out, d.day);
        out += "]]}";
    }
    field(",\"number\":", r.aktenzeichen);
    field(",\"title\":", r.stichwort);
    std::vector<citation::Fundstelle> fundstellen = citation::fundstellenOf(r.text);
    if (!fundstellen.empty()) {
        field(",\"container-title\":", fundstellen[0].journal);
        field(",\"volume\":", fundstellen[0].volume);
        field(",\"page\":", fundstellen[0].page);
    }
    field(",\"abstract\":", r.text);
    field(",\"note\":", r.rubrik);
    out += '}';
}

bool exportDatabase(const std::string& dir, ExportFormat format, std::FILE* out,
                    std::vector<UnreadableFile>* unreadable) {
    Dos dos;
    RubrikTable table = rubrikNames(dos, dir);
    // The text goes out in large writes; a record is far smaller than what is kept beyond them.
    constexpr size_t kFlushBytes = 8 << 20;
    std::string buffer;
    buffer.reserve(kFlushBytes + (64 << 10));
    auto flush = [&] {
        bool ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
        buffer.clear();
        return ok;
    };
    if (format == ExportFormat::Csv) buffer += csvHeader();
    if (format == ExportFormat::Csl) buffer += '[';
    bool firstItem = true;
    // The citation keys, worked out over all records before the first goes out.
    CitationKeys keys;
    if (format == ExportFormat::Csl) keys.collect(dos, table, dir);
    PieceMakers makers;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        std::string opening;
        std::optional<RubrikReader> files;
        try {
            files.emplace(openRubrik(dos, table, dir, r, opening));
            // Files out of step (left by an interrupted write): every record that any of them
            // holds goes out, a partial last one included, the missing parts empty.
            int64_t count = 0;
            for (int p = 0; p < record_part::Count; ++p)
                count = std::max(count, files->startedRecords(p));
            const std::string rubrik = cp437::toUtf8(table.caption(r));
            // The records in pieces, made side by side and written in their order.
            auto piece = [&](int64_t first, int64_t last, std::string& text,
                             RecordBlockReader::Buffers& blocks) {
                ExportRecord rec;
                rec.rubrik = rubrik;
                rec.rubrikNo = r;
                RecordBlockReader in(*files, first, last, blocks);
                while (in.next()) {
                    rec.nr = in.recNo();
                    exportFieldInto(rec.aktenzeichen, in.field(record_part::A));
                    exportFieldInto(rec.gericht, in.field(record_part::G));
                    exportFieldInto(rec.stichwort, in.field(record_part::S));
                    exportTextInto(rec.text, in.field(record_part::T));
                    if (format == ExportFormat::Csv)
                        appendCsvRow(text, rec);
                    else if (format == ExportFormat::Csl)
                        appendCslItem(
                            text, rec,
                            keys.keyOf(r, rec.nr, rec.aktenzeichen, rec.gericht, rec.stichwort),
                            false);
                    else
                        appendJsonLine(text, rec);
                }
            };
            // The pieces may be written on another thread: the error of a failed write is
            // carried back to this one, for the caller to name.
            int writeError = 0;
            auto write = [&](const std::string& text) {
                // The array's first item has no comma before it.
                std::string_view rest(text);
                if (format == ExportFormat::Csl && firstItem && !rest.empty()) {
                    rest.remove_prefix(1);
                    firstItem = false;
                }
                bool ok;
                if (rest.size() < kFlushBytes / 4) {
                    buffer += rest;
                    ok = buffer.size() < kFlushBytes || flush();
                } else {
                    // A large piece goes out as it stands, after what was kept before it.
                    ok = flush() && std::fwrite(rest.data(), 1, rest.size(), out) == rest.size();
                }
                if (!ok) writeError = errno;
                return ok;
            };
            if (!inPieces(makers, count, piece, write)) {
                errno = writeError;
                return false;
            }
        } catch (const DosError& e) {
            // A directory that is not there fails every file alike: that is no Rubrik's fault.
            if (!unreadable || e.number() == dos_error::PathNotFound) throw;
            // A file cut shorter while its records were read is the one to name.
            if (opening.empty() && files && files->cutPart() >= 0)
                opening = files->path(files->cutPart());
            // So is the file a read failed in.
            if (opening.empty() && !e.osPath().empty()) opening = dos.fromOsPath(e.osPath());
            unreadable->push_back({opening, e.number(), e.osError()});
        }
    }
    if (format == ExportFormat::Csl) buffer += "\n]\n";
    return flush() && std::fflush(out) == 0;
}
