#include "tools/judex-export/RecordExport.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/TextFormat.h"
#include "store/Datensatz.h"
#include "store/RubrikTable.h"

namespace {

// The CP437 bytes of a field as UTF-8, a byte 0 as a blank, trailing blanks left off, appended.
void appendTrimmed(std::string& out, std::string_view cp437) {
    size_t end = cp437.size();
    while (end > 0 && (cp437[end - 1] == ' ' || cp437[end - 1] == '\0')) --end;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(cp437[i]);
        if (c == 0) c = ' ';
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            cp437::appendUtf8(out, cp437::toUnicode(c));
    }
}

void appendCsvField(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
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
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The Rubrik names as the program shows them: from the title file, or the built-in ones when
// it is missing or cannot be read.
RubrikTable rubrikNames(Dos& dos, const std::string& dir) {
    RubrikTable table;
    std::string titles = dir + "jxtitel.dat";
    if (dos.testReadable(titles) != 0) return table;
    try {
        ListReader in(dos.readFile(titles));
        std::string names[RubrikTable::Rubriken];
        for (auto& n : names) n = in.text();
        for (int r = 1; r <= RubrikTable::Rubriken; ++r) table.setCaption(r, names[r - 1]);
    } catch (const DosError&) {
        return RubrikTable();
    }
    return table;
}

// One of a Rubrik's four files, opened for reading; a missing file reads as empty.
struct PartFile {
    std::optional<RecordFile> file;
    int64_t records = 0;  // records in the file, a partial last one counted

    void open(Dos& dos, const std::string& path, int length) {
        if (dos.testReadable(path) == dos_error::FileNotFound) return;
        file.emplace();
        file->openReadOnly(path, length);
        records = (file->sizeBytes() + length - 1) / length;
    }
    std::string read(int64_t n, int length) const {
        return file && n <= records ? file->read(n) : std::string(length, '\0');
    }
};

}  // namespace

std::string exportField(const std::string& cp437Field) {
    std::string out;
    out.reserve(cp437Field.size());
    appendTrimmed(out, cp437Field);
    return out;
}

std::string exportText(const std::string& cp437Text) {
    std::string text;
    text.reserve(cp437Text.size());
    size_t lastContent = 0;
    std::string_view all(cp437Text);
    for (int k = 0; k < Datensatz::Lines; ++k) {
        size_t from = static_cast<size_t>(k) * Datensatz::LineWidth;
        if (k > 0) text += '\n';
        size_t before = text.size();
        if (from < all.size()) appendTrimmed(text, all.substr(from, Datensatz::LineWidth));
        if (text.size() > before) lastContent = text.size();
    }
    text.resize(lastContent);
    return text;
}

std::string csvHeader() {
    return "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n";
}

void appendCsvRow(std::string& out, const ExportRecord& r) {
    appendCsvField(out, r.rubrik);
    out += ',';
    out += std::to_string(r.nr);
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
    out += std::to_string(r.nr);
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

bool exportDatabase(const std::string& dir, ExportFormat format, std::FILE* out) {
    Dos dos;
    RubrikTable table = rubrikNames(dos, dir);
    std::string buffer;
    constexpr size_t kFlushBytes = 1 << 20;
    auto flush = [&] {
        bool ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
        buffer.clear();
        return ok;
    };
    if (format == ExportFormat::Csv) buffer += csvHeader();
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        PartFile a, g, s, t;
        a.open(dos, table.fileName(dir, r, 'A'), Datensatz::FieldWidth);
        g.open(dos, table.fileName(dir, r, 'G'), Datensatz::FieldWidth);
        s.open(dos, table.fileName(dir, r, 'S'), Datensatz::FieldWidth);
        t.open(dos, table.fileName(dir, r, 'T'), Datensatz::TextLength);
        // Files out of step (an interrupted write of the old program): every record that any
        // of them holds goes out, the missing parts empty.
        int64_t count = std::max({a.records, g.records, s.records, t.records});
        ExportRecord rec;
        rec.rubrik = cp437::toUtf8(table.caption(r));
        for (int64_t n = 1; n <= count; ++n) {
            rec.nr = n;
            rec.aktenzeichen = exportField(a.read(n, Datensatz::FieldWidth));
            rec.gericht = exportField(g.read(n, Datensatz::FieldWidth));
            rec.stichwort = exportField(s.read(n, Datensatz::FieldWidth));
            rec.text = exportText(t.read(n, Datensatz::TextLength));
            if (format == ExportFormat::Csv)
                appendCsvRow(buffer, rec);
            else
                appendJsonLine(buffer, rec);
            if (buffer.size() >= kFlushBytes && !flush()) return false;
        }
    }
    return flush() && std::fflush(out) == 0;
}
