#include "tools/judex-import/InputRecords.h"

#include <nlohmann/json.hpp>

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"
#include "store/ImportedRecord.h"
#include "store/WordCarry.h"

namespace {

// The names of the columns (and keys), in the order judex-export writes them.
enum Column { Rubrik, Nr, Aktenzeichen, Gericht, Stichwort, Text, Columns };
constexpr const char* kNames[Columns] = {"Rubrik",  "Nr",        "Aktenzeichen",
                                         "Gericht", "Stichwort", "Text"};
constexpr const char* kHeader = "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text";

std::string inQuotes(std::string_view s) {
    return "\u201e" + std::string(s) + "\u201c";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (cp437::upperCase(static_cast<unsigned char>(a[i])) !=
            cp437::upperCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool allEmpty(const std::vector<std::string>& fields) {
    for (const std::string& f : fields)
        if (!f.empty()) return false;
    return true;
}

// CP437 of valid UTF-8 text, the bytes an exchange file cannot carry as blanks, trailing
// blanks left off.
std::string cp437Line(std::string_view utf8Text) {
    std::string s = utf8::toCp437(utf8Text).text;
    for (char& c : s)
        if (c == '\0' || c == '\n' || c == '\r' || c == 26) c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The text lines of the Text field: split at its line breaks (CR LF, LF, CR).
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

RecordSource::RecordSource(std::string_view input, InputFormat format)
    : format_(format), text_(input) {
    if (text_.substr(0, utf8::ByteOrderMark.size()) == utf8::ByteOrderMark)
        text_.remove_prefix(utf8::ByteOrderMark.size());
    if (format_ != InputFormat::Csv) return;
    csv_.emplace(text_, csvSeparator(text_));
    std::vector<std::string> header;
    if (!csv_->next(header) || allEmpty(header))
        throw InputError(1, std::string("die Kopfzeile fehlt (erwartet: ") + kHeader + ")");
    headerFields_ = header.size();
    columns_.assign(Columns, -1);
    for (size_t i = 0; i < header.size(); ++i) {
        for (int c = 0; c < Columns; ++c) {
            if (!sameName(trimmed(header[i]), kNames[c])) continue;
            if (columns_[c] >= 0)
                throw InputError(csv_->rowLine(), "die Spalte " + inQuotes(kNames[c]) +
                                                      " steht zweimal in der Kopfzeile");
            columns_[c] = static_cast<int>(i);
        }
    }
    for (int c = 0; c < Columns; ++c)
        if (c != Nr && columns_[c] < 0)
            throw InputError(csv_->rowLine(), "in der Kopfzeile fehlt die Spalte " +
                                                  inQuotes(kNames[c]) + " (erwartet: " + kHeader +
                                                  ")");
}

bool RecordSource::next(InputRecord& out) {
    out = InputRecord();
    return format_ == InputFormat::Csv ? nextCsv(out) : nextJson(out);
}

bool RecordSource::nextCsv(InputRecord& out) {
    do {
        if (!csv_->next(fields_)) return false;
    } while (allEmpty(fields_));
    out.line = csv_->rowLine();
    std::string* targets[Columns] = {&out.rubrik,  nullptr,        &out.aktenzeichen,
                                     &out.gericht, &out.stichwort, &out.text};
    for (int c = 0; c < Columns; ++c) {
        if (!targets[c]) continue;
        size_t at = static_cast<size_t>(columns_[c]);
        if (at >= fields_.size()) {
            if (out.fault.empty()) out.fault = "die Spalte " + inQuotes(kNames[c]) + " fehlt";
            continue;
        }
        *targets[c] = std::move(fields_[at]);
    }
    if (out.fault.empty() && fields_.size() > headerFields_) {
        bool extra = false;
        for (size_t i = headerFields_; i < fields_.size(); ++i)
            extra = extra || !fields_[i].empty();
        if (extra)
            out.fault = "die Zeile hat " + std::to_string(fields_.size()) +
                        " Felder, die Kopfzeile " + std::to_string(headerFields_);
    }
    return true;
}

bool RecordSource::nextJson(InputRecord& out) {
    std::string_view line;
    for (;;) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!trimmed(line).empty()) break;
    }
    out.line = line_;
    nlohmann::json object = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        out.fault = "die Zeile ist kein JSON-Objekt";
        return true;
    }
    std::string* targets[Columns] = {&out.rubrik,  nullptr,        &out.aktenzeichen,
                                     &out.gericht, &out.stichwort, &out.text};
    for (int c = 0; c < Columns; ++c) {
        if (!targets[c]) continue;
        auto it = object.find(kNames[c]);
        if (it == object.end()) {
            if (out.fault.empty()) out.fault = inQuotes(kNames[c]) + " fehlt";
            continue;
        }
        if (it->is_string()) {
            *targets[c] = it->get<std::string>();
        } else if (c == Rubrik && it->is_number_integer()) {
            int64_t n = it->get<int64_t>();
            out.rubrik = std::to_string(n);
            out.rubrikNumber = n >= 1 && n <= RubrikTable::Rubriken ? static_cast<int>(n) : -1;
        } else if (out.fault.empty()) {
            out.fault = inQuotes(kNames[c]) + " ist kein Text";
        }
    }
    return true;
}

int rubrikNamed(std::string_view value, const RubrikTable& table) {
    value = trimmed(value);
    for (int r = 1; r <= RubrikTable::Rubriken; ++r)
        if (trimmed(table.caption(r)) == value) return r;
    int found = 0, matches = 0;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (sameName(trimmed(table.caption(r)), value)) {
            found = r;
            ++matches;
        }
    }
    if (matches == 1) return found;
    if (value.empty() || value.size() > 2) return 0;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= RubrikTable::Rubriken ? n : 0;
}

std::string prepareRecord(const InputRecord& in, const RubrikTable& table, PreparedRecord& out) {
    if (!in.fault.empty()) return in.fault;
    const std::pair<const char*, const std::string*> fields[] = {
        {kNames[Rubrik], &in.rubrik},
        {kNames[Aktenzeichen], &in.aktenzeichen},
        {kNames[Gericht], &in.gericht},
        {kNames[Stichwort], &in.stichwort},
        {kNames[Text], &in.text}};
    for (const auto& [name, value] : fields)
        if (!utf8::isValid(*value)) return inQuotes(name) + " ist kein gültiges UTF-8";

    if (in.rubrikNumber != 0) {
        out.rubrik = in.rubrikNumber;
    } else {
        out.rubrik = rubrikNamed(cp437Line(in.rubrik), table);
    }
    if (out.rubrik <= 0)
        return "unbekannte Rubrik " + inQuotes(in.rubrik) +
               " (erwartet: eine Nummer 1 bis 10 oder ein Titel des Datenverzeichnisses)";

    std::string header[3];
    for (int k = 0; k < 3; ++k) {
        const auto& [name, value] = fields[k + 1];
        header[k] = cp437Line(*value);
        if (header[k].size() > Datensatz::FieldWidth)
            return inQuotes(name) + " hat " + std::to_string(header[k].size()) +
                   " Zeichen (höchstens " + std::to_string(Datensatz::FieldWidth) + ")";
    }

    std::vector<std::string> lines;
    bool carried = false;
    for (std::string_view utf8Line : splitLines(in.text)) {
        std::string line = cp437Line(utf8Line);
        if (line.size() <= Datensatz::LineWidth) {
            lines.push_back(std::move(line));
            continue;
        }
        carried = true;
        for (std::string& row : word_carry::carryLine(line, Datensatz::LineWidth))
            lines.push_back(std::move(row));
    }
    auto blankLine = [](const std::string& l) {
        return l.find_first_not_of(' ') == std::string::npos;
    };
    while (!lines.empty() && blankLine(lines.back())) lines.pop_back();
    if (lines.size() > Datensatz::Lines)
        return "der Text hat " + std::to_string(lines.size()) + " Zeilen (höchstens " +
               std::to_string(Datensatz::Lines) +
               (carried ? "; Zeilen über 78 Zeichen sind dabei umbrochen)" : ")");
    out.record = importedRecord(header[0], header[1], header[2], lines);
    return {};
}
