#include "tools/judex-export/RecordExport.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/TextFormat.h"
#include "store/Datensatz.h"
#include "store/RecordBlockReader.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"
#include "store/TitleFile.h"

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

void appendCslItem(std::string& out, const ExportRecord& r, bool first) {
    out += first ? "\n" : ",\n";
    out += "{\"id\":\"judex-" + std::to_string(r.rubrikNo) + "-" + std::to_string(r.nr) +
           "\",\"type\":\"legal_case\"";
    const std::pair<const char*, const std::string*> fields[] = {{",\"authority\":", &r.gericht},
                                                                 {",\"number\":", &r.aktenzeichen},
                                                                 {",\"title\":", &r.stichwort},
                                                                 {",\"abstract\":", &r.text},
                                                                 {",\"note\":", &r.rubrik}};
    for (const auto& [name, value] : fields) {
        if (value->empty()) continue;
        out += name;
        appendJsonString(out, *value);
    }
    out += '}';
}

bool exportDatabase(const std::string& dir, ExportFormat format, std::FILE* out,
                    std::vector<UnreadableFile>* unreadable) {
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
    if (format == ExportFormat::Csl) buffer += '[';
    bool firstItem = true;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        std::string opening;
        try {
            RubrikReader files = openRubrik(dos, table, dir, r, opening);
            // Files out of step (left by an interrupted write): every record that any of them
            // holds goes out, a partial last one included, the missing parts empty.
            int64_t count = 0;
            for (int p = 0; p < record_part::Count; ++p)
                count = std::max(count, files.startedRecords(p));
            ExportRecord rec;
            rec.rubrik = cp437::toUtf8(table.caption(r));
            rec.rubrikNo = r;
            RecordBlockReader in(files, 1, count);
            while (in.next()) {
                rec.nr = in.recNo();
                rec.aktenzeichen = exportField(std::string(in.field(record_part::A)));
                rec.gericht = exportField(std::string(in.field(record_part::G)));
                rec.stichwort = exportField(std::string(in.field(record_part::S)));
                rec.text = exportText(std::string(in.field(record_part::T)));
                if (format == ExportFormat::Csv)
                    appendCsvRow(buffer, rec);
                else if (format == ExportFormat::Csl)
                    appendCslItem(buffer, rec, std::exchange(firstItem, false));
                else
                    appendJsonLine(buffer, rec);
                if (buffer.size() >= kFlushBytes && !flush()) return false;
            }
        } catch (const DosError& e) {
            // A directory that is not there fails every file alike: that is no Rubrik's fault.
            if (!unreadable || e.number() == dos_error::PathNotFound) throw;
            unreadable->push_back({opening, e.number(), e.what()});
        }
    }
    if (format == ExportFormat::Csl) buffer += "\n]\n";
    return flush() && std::fflush(out) == 0;
}
