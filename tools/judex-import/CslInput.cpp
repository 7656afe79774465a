/*
 * Turns a CSL-JSON array into import records, one for each successful call of next(). The
 * constructor parses the whole input and throws InputError if it is no array; after that, next()
 * moves an index through the parsed items, so the array is gone through once. A problem within one
 * item is not thrown but travels in the record's `fault`, and the items after it can still be
 * read. Fields limited in width go through CP437 for cutting and return to UTF-8. Items that are
 * no judgment are only counted, for passedOver().
 */
#include "tools/judex-import/CslInput.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/Utf8Text.h"
#include "store/Citation.h"
#include "store/Datensatz.h"
#include "tools/judex-import/CountText.h"
#include "tools/judex-import/InputError.h"
#include "tools/judex-import/RecordText.h"

namespace {

std::string quoted(std::string_view s) {
    return "\u201e" + std::string(s) + "\u201c";
}

// A field of an item as text: a string as it stands, a whole number written out; `fault` is set
// for anything else.
std::string textOf(const nlohmann::json& item, const char* key, std::string& fault) {
    // A missing key and a JSON null both give an empty string without a fault, so optional fields
    // need no test by the caller.
    auto it = item.find(key);
    if (it == item.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
    // The first fault stays: a later bad field of the same item does not replace it.
    if (fault.empty()) fault = quoted(key) + " ist kein Text";
    return {};
}

// A number given as a number or as digits.
std::optional<int> partOf(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n >= 0 && n <= 99999) return static_cast<int>(n);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    std::string s = v.get<std::string>();
    // At most five digits, which keeps stoi within int; signs and blanks are refused. "03" gives
    // 3.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(s);
}

// "1994-03-12" (or "1994-3-12") and "12.03.1994".
std::optional<citation::Date> dateInText(const std::string& s) {
    int a = 0, b = 0, c = 0;
    char sep1 = 0, sep2 = 0, rest = 0;
    // The sixth conversion is there to fail: exactly 5 means nothing follows the date.
    // "1994-03-12T10:00" yields 6 and is refused, as is a date with a blank after it.
    if (std::sscanf(s.c_str(), "%d%c%d%c%d%c", &a, &sep1, &b, &sep2, &c, &rest) != 5)
        return std::nullopt;
    citation::Date d;
    // The separators decide the order, and Date is filled as year, month, day: "12.03.1994" is
    // read as a=12, b=3, c=1994 and becomes {1994, 3, 12}. Mixed separators are refused.
    if (sep1 == '-' && sep2 == '-')
        d = {a, b, c};
    else if (sep1 == '.' && sep2 == '.')
        d = {c, b, a};
    else
        return std::nullopt;
    if (!citation::validDate(d)) return std::nullopt;
    return d;
}

// The whole date of `issued`: date-parts of year, month and day, or a date in its raw text.
std::optional<citation::Date> issuedDate(const nlohmann::json& item) {
    auto it = item.find("issued");
    if (it == item.end()) return std::nullopt;
    if (it->is_string()) return dateInText(it->get<std::string>());
    if (!it->is_object()) return std::nullopt;
    auto parts = it->find("date-parts");
    // Only the first entry of date-parts counts, the start of a range. With fewer than three parts
    // (a year alone) the text forms below are tried; with three parts that give no valid date they
    // are not.
    if (parts != it->end() && parts->is_array() && !parts->empty() && (*parts)[0].is_array() &&
        (*parts)[0].size() >= 3) {
        const nlohmann::json& p = (*parts)[0];
        auto y = partOf(p[0]), m = partOf(p[1]), d = partOf(p[2]);
        if (!y || !m || !d) return std::nullopt;
        citation::Date date{*y, *m, *d};
        if (!citation::validDate(date)) return std::nullopt;
        return date;
    }
    // The first of the two keys that holds a string decides, even when no date can be read from
    // it.
    for (const char* text : {"raw", "literal"}) {
        auto raw = it->find(text);
        if (raw != it->end() && raw->is_string()) return dateInText(raw->get<std::string>());
    }
    return std::nullopt;
}

// The lines of a text, split at CR LF, LF or CR.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one step past the last byte so that the end of the text closes a line too: "" gives one
    // empty line, "a\n" gives "a" and "".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF, which would otherwise add an empty line: in "a\r\nb" the
        // break at 1 moves i to 2, and the next line starts at 3.
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

}  // namespace

CslSource::CslSource(std::string_view input, std::string rubrik) : rubrik_(std::move(rubrik)) {
    if (input.substr(0, utf8::ByteOrderMark.size()) == utf8::ByteOrderMark)
        input.remove_prefix(utf8::ByteOrderMark.size());
    try {
        items_ = nlohmann::json::parse(input.begin(), input.end());
    } catch (const nlohmann::json::parse_error& e) {
        size_t at = std::min(input.size(), e.byte > 0 ? static_cast<size_t>(e.byte - 1) : 0);
        int64_t line =
            1 + std::count(input.begin(), input.begin() + static_cast<ptrdiff_t>(at), '\n');
        throw InputError(line, "kein gültiges JSON");
    }
    if (!items_.is_array())
        throw InputError(1, "kein CSL-JSON: erwartet wird ein Array von Einträgen ([{...}, ...])");
}

// Returns true for a faulty item as well, with `fault` set, and false only when the array is used
// up.
bool CslSource::next(InputRecord& out) {
    using namespace record_text;
    while (next_ < items_.size()) {
        out.clear();
        const nlohmann::json& item = items_[next_++];
        // next_ has already moved on, so the number counts from 1. It is the place in the array,
        // with passed-over items included.
        out.place = "Eintrag " + std::to_string(next_);
        if (!item.is_object()) {
            out.fault = "kein JSON-Objekt";
            return true;
        }
        auto type = item.find("type");
        if (type == item.end() || !type->is_string() || type->get<std::string>() != "legal_case") {
            ++otherTypes_;
            continue;
        }
        // Shared by the textOf calls below: a bad field leaves its text empty, and the rest of the
        // record is still built.
        std::string& fault = out.fault;
        if (std::string id = textOf(item, "id", fault); !id.empty()) out.place += " (" + id + ")";
        out.aktenzeichen = textOf(item, "number", fault);
        std::string authority = textOf(item, "authority", fault);
        std::string genre = textOf(item, "genre", fault);
        // Without an authority no Gericht line is built, and genre and date go unused.
        if (!authority.empty())
            out.gericht = citation::gerichtLine(authority, citation::longType(genre),
                                                issuedDate(item), Datensatz::FieldWidth);
        // Cut between the two conversions, because CP437 has one byte for a character: an "ü"
        // takes one place of the width, not the two bytes of UTF-8.
        out.stichwort =
            utf8Of(cutAtBlank(cp437Of(textOf(item, "title", fault)), Datensatz::FieldWidth));

        std::string abstract = textOf(item, "abstract", fault);
        std::vector<std::string> paragraphs, tail;
        for (const std::string& line : linesOf(abstract)) paragraphs.push_back(cp437Of(line));
        citation::Fundstelle f{textOf(item, "container-title", fault),
                               textOf(item, "volume", fault), textOf(item, "page", fault)};
        // judex-export writes the whole text as abstract and its first Fundstelle as
        // container-title as well, so without this test an exported record would come back with
        // that line twice. Volume and page without a journal add nothing.
        if (!f.journal.empty() &&
            std::none_of(paragraphs.begin(), paragraphs.end(),
                         [](const std::string& l) { return citation::isFundstelleLine(l); }))
            tail.push_back(cutAtBlank(cp437Of(citation::fundstelleLine(f)), Datensatz::LineWidth));
        out.text =
            joinedUtf8(fittedLines(paragraphs, tail, Datensatz::Lines, Datensatz::LineWidth));

        // With a given Rubrik the note is not looked at, so a note that is no text causes no fault
        // then.
        out.rubrik = rubrik_.empty() ? textOf(item, "note", fault) : rubrik_;
        if (out.rubrik.empty() && fault.empty())
            fault = "keine Rubrik: der Eintrag nennt keine (" + quoted("note") +
                    "); bitte --rubrik R angeben";
        return true;
    }
    return false;
}

// Complete only once next() has returned false, since the count grows as items are passed over.
std::string CslSource::passedOver() const {
    if (otherTypes_ == 0) return {};
    return countText(otherTypes_, "Eintrag", "Einträge") + " übersprungen: kein Urteil";
}
