/*
 * Reads CSV or JSON lines record by record and turns each into the Rubrik and the record parts to
 * be stored. RecordSource yields the fields in the input's own encoding and notes a wrongly stated
 * record in its fault; RecordPreparer then picks the Rubrik, converts to code page 437, checks the
 * lengths and builds the parts. A fault of one record travels as text, whereas a bad CSV header is
 * thrown as InputError. The preparer's buffers are shared by its methods: prepare fills them,
 * keepLast packs them, and takeKept refills them to build the same parts without converting again.
 */
#include "tools/judex-import/InputRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"
#include "store/ImportedRecord.h"
#include "store/WordCarry.h"

namespace {

// The names of the columns (and keys), in the order judex-export writes them.
enum Column { Rubrik, Nr, Aktenzeichen, Gericht, Stichwort, Text, Columns };
// Indexed by Column, so the order here must follow the enum. The CSV header is matched against
// these names in any letter case, JSON keys exactly.
constexpr const char* kNames[Columns] = {"Rubrik",  "Nr",        "Aktenzeichen",
                                         "Gericht", "Stichwort", "Text"};
constexpr const char* kHeader = "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text";

std::string inQuotes(std::string_view s) {
    return "\u201e" + std::string(s) + "\u201c";
}

// Only blanks and tabs are taken off. The result is a view into the argument and is valid no
// longer than that is.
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

// The edits (a byte added, left out or changed) that make `a` into `b`, letter case aside.
size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the distance table is enough: before round i, row[j] is the distance from the
    // first i-1 bytes of `a` to the first j bytes of `b`. "Aktenzeichn" against "Aktenzeichen"
    // ends at 1, the one missing "e".
    auto folded = [](char c) { return cp437::upperCase(static_cast<unsigned char>(c)); };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The old value to the upper left, which the next assignment overwrites; it has to be
        // saved before each cell changes, here and in the inner loop.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What is wrong with a header that lacks columns, every fault at once: a name that is near a
// missing one ("„Aktenzeichn“ – gemeint „Aktenzeichen“?"), then the missing columns that no name
// is near. `columns` gives the field of each column (-1: none); the fields that name none are
// the candidates, each taken for the missing column it is nearest to.
std::vector<std::string> headerFaults(const std::vector<std::string>& header,
                                      const std::vector<int>& columns,
                                      text_encoding::Encoding encoding) {
    // Marks the fields that are used up: first those that name a column, later those taken for a
    // missing one, so that no field is suggested twice.
    std::vector<bool> named(header.size(), false);
    for (int field : columns)
        if (field >= 0) named[static_cast<size_t>(field)] = true;
    struct Near {
        size_t distance;
        int column;
        size_t field;
    };
    std::vector<Near> pairs;
    std::vector<int> missing;
    for (int c = 0; c < Columns; ++c) {
        // "Nr" is not read from any record, so a header without it is complete.
        if (c == Nr || columns[c] >= 0) continue;
        missing.push_back(c);
        // Near enough to be a slip of the keyboard: about one edit in four letters.
        const size_t most = 1 + std::strlen(kNames[c]) / 4;
        // With the integer division the limit is 2 edits for "Text", "Rubrik" and "Gericht", 3 for
        // "Stichwort" and 4 for "Aktenzeichen".
        for (size_t f = 0; f < header.size(); ++f) {
            std::string_view name = trimmed(header[f]);
            if (named[f] || name.empty()) continue;
            size_t d = editDistance(name, kNames[c]);
            if (d <= most) pairs.push_back({d, c, f});
        }
    }
    if (missing.empty()) return {};
    // The nearest pairs are settled first, so a field goes to the column it fits best. The stable
    // sort leaves ties in column order, then in field order, which keeps the messages the same
    // from run to run.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Near& a, const Near& b) { return a.distance < b.distance; });
    std::vector<int> meant(Columns, -1);  // the field taken for a missing column
    for (const Near& p : pairs) {
        if (meant[p.column] >= 0 || named[p.field]) continue;
        meant[p.column] = static_cast<int>(p.field);
        named[p.field] = true;
    }
    std::vector<std::string> faults;
    std::vector<std::string> lacking;
    for (int c : missing) {
        if (meant[c] >= 0)
            faults.push_back(
                inQuotes(shownText(trimmed(header[static_cast<size_t>(meant[c])]), encoding)) +
                " \u2013 gemeint " + inQuotes(kNames[c]) + "?");
        else
            lacking.push_back(inQuotes(kNames[c]));
    }
    if (!lacking.empty()) {
        std::string list = lacking.front();
        for (size_t k = 1; k < lacking.size(); ++k)
            list += (k + 1 == lacking.size() ? " und " : ", ") + lacking[k];
        faults.push_back(std::string("in der Kopfzeile ") +
                         (lacking.size() == 1 ? "fehlt die Spalte " : "fehlen die Spalten ") +
                         list + " (erwartet: " + kHeader + ")");
    }
    return faults;
}

// A byte an exchange file cannot carry (0, 10, 13, 26) as a blank.
char carried(char c) {
    return c == '\0' || c == '\n' || c == '\r' || c == 26 ? ' ' : c;
}

// Whether one of the eight bytes is below 0x20 (a control byte).
bool mayHoldControl(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr uint64_t kHigh = 0x8080808080808080ull, kBlanks = 0x2020202020202020ull;
    // Taking 0x20 from a byte below it sets the top bit, and ~w rules out bytes that had it set
    // already: 0x0A becomes 0xEA and counts, 0x84 becomes 0x64 and 0xE1 is masked out. A borrow
    // may mark a neighbour too, but only when a smaller byte is really there, so the yes or no is
    // right in either byte order. A tab also gives true; carried() then leaves it as it is.
    return ((w - kBlanks) & ~w & kHigh) != 0;
}

// `text` in CP437 through the one converter (UTF-8) or the reading of its encoding, the bytes an
// exchange file cannot carry as blanks, trailing blanks left off; false when UTF-8 is not valid.
bool cp437Line(std::string_view text, text_encoding::Encoding encoding, std::string& out) {
    if (encoding == text_encoding::Encoding::Utf8) {
        if (utf8::toCp437Into(out, text).malformed != 0) return false;
    } else {
        out = text_encoding::toCp437(text, encoding).text;
    }
    // Control bytes are rare: the text is looked at eight bytes at a time, the last of them
    // (which may overlap the ones before) too.
    char* p = out.data();
    const size_t n = out.size();
    if (n >= 8) {
        for (size_t i = 0; i < n; i += 8) {
            // The last step is moved back to end with the text: for 13 bytes the steps start at 0
            // and 5. Bytes seen twice do no harm, since a blank stays a blank.
            const size_t at = std::min(i, n - 8);
            if (mayHoldControl(p + at))
                for (size_t k = at; k < at + 8; ++k) p[k] = carried(p[k]);
        }
    } else {
        for (size_t k = 0; k < n; ++k) p[k] = carried(p[k]);
    }
    // Done after the replacement, so that a line break or a zero byte at the end, now a blank,
    // goes as well.
    size_t end = n;
    while (end > 0 && p[end - 1] == ' ') --end;
    out.resize(end);
    return true;
}

}  // namespace

std::string shownText(std::string_view text, text_encoding::Encoding encoding) {
    if (encoding == text_encoding::Encoding::Utf8) return std::string(text);
    // Goes by way of code page 437, so the message shows the characters as they would be stored,
    // substitutes included.
    return cp437::toUtf8(text_encoding::toCp437(text, encoding).text);
}

RecordSource::RecordSource(std::string_view input, InputFormat format,
                           text_encoding::Encoding encoding)
    : format_(format), encoding_(encoding), text_(input) {
    // Must happen before the CSV reader gets the text; otherwise the mark would stick to the first
    // name of the header and that column would not be found. The source keeps only a view, so the
    // input's bytes have to outlive it.
    if (encoding_ == text_encoding::Encoding::Utf8 &&
        text_.substr(0, utf8::ByteOrderMark.size()) == utf8::ByteOrderMark)
        text_.remove_prefix(utf8::ByteOrderMark.size());
    if (format_ != InputFormat::Csv) return;
    csv_.emplace(text_, csvSeparator(text_));
    std::vector<std::string> header;
    if (!csv_->next(header) || allEmpty(header))
        throw InputError(1, std::string("die Kopfzeile fehlt (erwartet: ") + kHeader + ")");
    headerFields_ = header.size();
    columns_.assign(Columns, -1);
    for (size_t i = 0; i < header.size(); ++i) {
        // A field that matches no name leaves no trace in columns_, so its values are passed over
        // in each row. A name that comes twice is refused, "Nr" included.
        for (int c = 0; c < Columns; ++c) {
            if (!sameName(trimmed(header[i]), kNames[c])) continue;
            if (columns_[c] >= 0)
                throw InputError(csv_->rowLine(), "die Spalte " + inQuotes(kNames[c]) +
                                                      " steht zweimal in der Kopfzeile");
            columns_[c] = static_cast<int>(i);
        }
    }
    // Once this has passed, each column but "Nr" has a field number of 0 or more; nextCsv relies
    // on that when it casts columns_ to an unsigned index.
    if (std::vector<std::string> faults = headerFaults(header, columns_, encoding_);
        !faults.empty())
        throw InputError(csv_->rowLine(), std::move(faults));
}

void InputRecord::clear() {
    line = 0;
    // A number left from the record before would take precedence over the next record's title in
    // prepare.
    rubrikNumber = 0;
    for (std::string* f : {&place, &rubrik, &aktenzeichen, &gericht, &stichwort, &text, &fault})
        f->clear();
}

bool RecordSource::next(InputRecord& out) {
    out.clear();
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
        // A row shorter than the header still gives a record, with the first absent column as its
        // fault, so reading can go on. If only "Nr" is cut off, nothing is wrong.
        if (at >= fields_.size()) {
            if (out.fault.empty()) out.fault = "die Spalte " + inQuotes(kNames[c]) + " fehlt";
            continue;
        }
        // Swapped, not copied: the field gets the record's emptied string, whose room can be used
        // again. No two columns share a field, so nothing is taken twice.
        targets[c]->swap(fields_[at]);
    }
    // Surplus separators at the end of a row are accepted as long as the fields they make are
    // empty. The swaps above did not touch these fields, as the columns all lie within the
    // header's width.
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
        // May end up one past the end of the text when the last line has no line break; the test
        // at the top of the loop covers that.
        pos_ = end + 1;
        // Counts blank lines too, so that the number in a message is the line of the input.
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!trimmed(line).empty()) break;
    }
    out.line = line_;
    // The last argument turns exceptions off: broken JSON gives a discarded value, which becomes
    // this record's fault and leaves the following lines readable.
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
            // A number out of range becomes -1, not 0, since 0 means "given as text": 3 stays 3,
            // while 12 becomes -1 and prepare refuses it without looking for a title "12".
            out.rubrikNumber = n >= 1 && n <= RubrikTable::Rubriken ? static_cast<int>(n) : -1;
        } else if (out.fault.empty()) {
            out.fault = inQuotes(kNames[c]) + " ist kein Text";
        }
    }
    return true;
}

int rubrikNamed(std::string_view value, const RubrikTable& table) {
    value = trimmed(value);
    // Titles come before numbers, so a Rubrik whose title is "7" wins over the seventh Rubrik.
    for (int r = 1; r <= RubrikTable::Rubriken; ++r)
        if (trimmed(table.caption(r)) == value) return r;
    int found = 0, matches = 0;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (sameName(trimmed(table.caption(r)), value)) {
            found = r;
            ++matches;
        }
    }
    // Several titles that differ only in letter case leave the value undecided; it is then tried
    // as a number.
    if (matches == 1) return found;
    // Two digits suffice for 10 and keep the sum small: "07" gives 7, while "11" and "007" name no
    // Rubrik.
    if (value.empty() || value.size() > 2) return 0;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= RubrikTable::Rubriken ? n : 0;
}

RecordPreparer::RecordPreparer(const RubrikTable& table, text_encoding::Encoding encoding)
    : table_(table), encoding_(encoding) {}

bool RecordPreparer::converted(std::string_view text, std::string& out) {
    if (cp437Line(text, encoding_, out)) return true;
    // Stays set for the preparer's lifetime, whatever later records hold.
    sawMalformed_ = true;
    return false;
}

bool RecordPreparer::addTextLine(std::string_view line) {
    if (!converted(line, converted_)) return false;
    // lines_ does not shrink; used_ says how many of its strings belong to the present record. The
    // swap hands the old string's room to the next conversion.
    if (converted_.size() <= Datensatz::LineWidth) {
        if (used_ == lines_.size()) lines_.emplace_back();
        lines_[used_++].swap(converted_);
        return true;
    }
    carried_ = true;
    for (std::string& row : word_carry::carryLine(converted_, Datensatz::LineWidth)) {
        if (used_ == lines_.size()) lines_.emplace_back();
        lines_[used_++].swap(row);
    }
    return true;
}

std::string RecordPreparer::prepare(const InputRecord& in, PreparedRecord* out) {
    // The checks run in the order fault, Rubrik, fields, text, and the first that fails is the one
    // reported. `out` is written only after all have passed; without it the record is checked just
    // the same and can still go to keepLast.
    if (!in.fault.empty()) return in.fault;
    auto notUtf8 = [](int column) { return inQuotes(kNames[column]) + " ist kein gültiges UTF-8"; };

    if (!converted(in.rubrik, converted_)) return notUtf8(Rubrik);
    // Reads converted_ before the text lines reuse that buffer.
    int rubrik = in.rubrikNumber != 0 ? in.rubrikNumber : rubrikNamed(converted_, table_);
    if (rubrik <= 0)
        return "unbekannte Rubrik " + inQuotes(shownText(in.rubrik, encoding_)) +
               " (erwartet: eine Nummer 1 bis 10 oder ein Titel des Datenverzeichnisses)";

    const std::pair<int, const std::string*> fields[] = {
        {Aktenzeichen, &in.aktenzeichen}, {Gericht, &in.gericht}, {Stichwort, &in.stichwort}};
    for (int k = 0; k < 3; ++k) {
        const auto& [column, value] = fields[k];
        if (!converted(*value, header_[k])) return notUtf8(column);
        // Measured after conversion, where a character takes one byte: "Köln" counts 4, though it
        // has 5 bytes in UTF-8.
        if (header_[k].size() > Datensatz::FieldWidth)
            return inQuotes(kNames[column]) + " hat " + std::to_string(header_[k].size()) +
                   " Zeichen (höchstens " + std::to_string(Datensatz::FieldWidth) + ")";
    }

    // The text lines, split at the text's line breaks (CR LF, LF, CR).
    used_ = 0;
    carried_ = false;
    std::string_view text = in.text;
    for (size_t start = 0;;) {
        size_t end = std::min(text.find('\n', start), text.size());
        // Looks for a CR only before the next LF. With "a\r\nb" the LF is at 2 and the CR at 1:
        // the line is "a", both bytes are skipped and the next line starts at 3. A text that ends
        // in a break, or is empty, yields an empty last line, which is dropped below.
        size_t cr = text.substr(0, end).find('\r', start);
        if (cr != std::string_view::npos) end = cr;
        if (!addTextLine(text.substr(start, end - start))) return notUtf8(Text);
        if (end == text.size()) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    while (used_ > 0 && lines_[used_ - 1].find_first_not_of(' ') == std::string::npos) --used_;
    // Counted after long lines are broken and blank lines at the end are dropped; blank lines at
    // the start or in between do count.
    if (used_ > Datensatz::Lines)
        return "der Text hat " + std::to_string(used_) + " Zeilen (höchstens " +
               std::to_string(Datensatz::Lines) +
               (carried_ ? "; Zeilen über 78 Zeichen sind dabei umbrochen)" : ")");
    // Set only when the record is accepted. After a refusal the buffers hold parts of the refused
    // record, so keepLast may follow only a prepare that returned an empty string.
    rubrik_ = rubrik;
    if (out) {
        out->rubrik = rubrik;
        makeImportedRecord(out->parts, header_[0], header_[1], header_[2],
                           std::span<const std::string>(lines_.data(), used_));
    }
    return {};
}

void RecordPreparer::keepLast(std::string& kept) const {
    // Every piece is at most 78 bytes: a byte gives its length.
    auto piece = [&](const std::string& bytes) {
        kept += static_cast<char>(bytes.size());
        kept += bytes;
    };
    // The layout is the Rubrik, three header pieces, the number of lines, then the lines, with no
    // separators. Rubrik 3 with fields of 8, 3 and 0 bytes and one line of 5 takes 1 + 9 + 4 + 1 +
    // 1 + 6 = 22 bytes. takeKept reads in this same order, so the two have to change together.
    kept += static_cast<char>(rubrik_);
    for (const std::string& h : header_) piece(h);
    kept += static_cast<char>(used_);
    for (size_t k = 0; k < used_; ++k) piece(lines_[k]);
}

bool RecordPreparer::takeKept(std::string_view kept, size_t& at, PreparedRecord& out) {
    if (at >= kept.size()) return false;
    // Through unsigned char, so that a length or count is not read as negative where char is
    // signed.
    auto byte = [&] { return static_cast<unsigned char>(kept[at++]); };
    auto piece = [&](std::string& into) {
        size_t n = byte();
        into.assign(kept.substr(at, n));
        at += n;
    };
    out.rubrik = byte();
    // Overwrites the buffers of the record last prepared but not rubrik_; keepLast therefore has
    // to come before any takeKept.
    for (std::string& h : header_) piece(h);
    used_ = byte();
    // Only grows, so that strings from longer records keep their room.
    if (lines_.size() < used_) lines_.resize(used_);
    for (size_t k = 0; k < used_; ++k) piece(lines_[k]);
    makeImportedRecord(out.parts, header_[0], header_[1], header_[2],
                       std::span<const std::string>(lines_.data(), used_));
    return true;
}
