/*
 * Splits CSV text into rows of fields, quoted fields with separators, line breaks and doubled
 * quotes included. next() reads one row from the current position and leaves it at the start of
 * the following one. Two line numbers go along: the current line, and the line where the row
 * began, which errors name. The separator is fixed at construction; csvSeparator() can pick it
 * from the first row beforehand.
 */
#include "tools/judex-import/CsvReader.h"

#include <algorithm>

namespace {

bool lineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The line breaks in the bytes: CR LF, LF and a lone CR count one each.
int64_t lineBreaks(std::string_view s) {
    int64_t n = std::count(s.begin(), s.end(), '\n');
    // A CR counts only when no LF follows, as that LF is counted already: "a\r\nb\rc\n" gives 2 +
    // 1 = 3.
    for (size_t cr = s.find('\r'); cr != std::string_view::npos; cr = s.find('\r', cr + 1))
        n += cr + 1 == s.size() || s[cr + 1] != '\n';
    return n;
}

}  // namespace

char csvSeparator(std::string_view text) {
    constexpr char kCandidates[] = {',', ';', '\t'};
    int64_t counts[3] = {};
    bool quoted = false;
    for (char c : text) {
        // A doubled quote switches twice and so changes nothing; separators within quotes are not
        // counted.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (lineBreak(c)) break;
        for (int k = 0; k < 3; ++k) counts[k] += c == kCandidates[k];
    }
    int best = 0;
    // Only a higher count wins, so a tie, or a row without candidates, goes to the comma.
    // "a;b;c,d" has two semicolons against one comma and gives ';'.
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return kCandidates[best];
}

CsvReader::CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

bool CsvReader::passLineEnd() {
    if (pos_ >= text_.size() || !lineBreak(text_[pos_])) return false;
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    return true;
}

// Expects pos_ on the opening quote and leaves it just behind the closing one. "a""b" is read as
// the chunk a, a quote and the chunk b.
void CsvReader::quotedField(std::string& field) {
    ++pos_;  // the opening quote
    for (;;) {
        size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos)
            throw InputError(rowLine_,
                             "Anführungszeichen ohne Ende (das Feld läuft bis zum "
                             "Schluss der Datei)");
        std::string_view chunk = text_.substr(pos_, quote - pos_);
        field.append(chunk);
        // Breaks inside the field bypass passLineEnd(), so they are added here to keep later line
        // numbers right.
        line_ += lineBreaks(chunk);
        pos_ = quote + 1;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            field += '"';
            ++pos_;
            continue;
        }
        break;
    }
    if (pos_ < text_.size() && text_[pos_] != separator_ && !lineBreak(text_[pos_]))
        throw InputError(rowLine_,
                         "nach dem schließenden Anführungszeichen steht kein "
                         "Trennzeichen (ein Anführungszeichen im Feld wird doppelt "
                         "geschrieben: \"\")");
}

bool CsvReader::next(std::vector<std::string>& fields) {
    if (pos_ >= text_.size()) return false;
    rowLine_ = line_;
    size_t used = 0;
    for (;;) {
        // Strings left from the previous row are used again; resize() below drops those this row
        // did not need.
        if (used == fields.size()) fields.emplace_back();
        std::string& field = fields[used++];
        field.clear();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            quotedField(field);
        } else {
            size_t end = pos_;
            while (end < text_.size() && text_[end] != separator_ && !lineBreak(text_[end])) ++end;
            field.append(text_.substr(pos_, end - pos_));
            pos_ = end;
        }
        if (pos_ < text_.size() && text_[pos_] == separator_) {
            // The loop goes round even at the end of the text, so "a," gives two fields, the
            // second empty.
            ++pos_;
            continue;
        }
        // The result does not matter: the last row may end without a line break.
        passLineEnd();
        break;
    }
    fields.resize(used);
    return true;
}
