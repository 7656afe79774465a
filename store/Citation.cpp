/*
 * Turns the citation conventions of a record's text fields into values and back, working on UTF-8
 * text without any state kept between calls. The Gericht line is taken apart from its end, date
 * first, and yields court, type and date only if all the steps succeed; otherwise the whole line
 * stays the court. Writing goes the other way and shortens the type when the line gets too wide.
 * Fundstellen are read entry by entry, and a separate two-pass routine builds the citation key.
 * Parsing steps work on views into the caller's text, and the results are copied into strings.
 */
#include "store/Citation.h"

#include <cstdio>

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"

namespace citation {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Folds ASCII letters only. Bytes of a multi-byte UTF-8 character pass unchanged, so umlauts match
// only in the same case.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether `s` ends in `suffix`, ASCII letters compared in either case.
bool endsWithFolded(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    s.remove_prefix(s.size() - suffix.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (lower(s[i]) != lower(suffix[i])) return false;
    return true;
}

// The type with its ending `from` (any case) replaced by `to`, whose first letter takes the
// case of the ending's first letter ("Urteil" -> "Urt.", "Versäumnisurteil" -> "Versäumnisurt.").
std::optional<std::string> withEnding(std::string_view type, std::string_view from,
                                      std::string_view to) {
    // Both endings must be non-empty, since the first letter is taken from the type and the rest
    // from `to`. "URTEIL" gives "U" + "rt." = "Urt.".
    if (!endsWithFolded(type, from)) return std::nullopt;
    size_t at = type.size() - from.size();
    std::string out(type.substr(0, at));
    out += type[at];
    out += to.substr(1);
    return out;
}

// A number of 1 to `most` digits, the whole of `s`.
std::optional<int> number(std::string_view s, size_t most) {
    // The length is checked before the digits are added up; with the callers' limits of 2 and 4
    // digits the int cannot overflow.
    if (s.empty() || s.size() > most) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (!isDigit(c)) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "12.3.1994" or "12.03.1994" as a date of the calendar.
std::optional<Date> germanDateIn(std::string_view s) {
    size_t first = s.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = s.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto day = number(s.substr(0, first), 2);
    auto month = number(s.substr(first + 1, second - first - 1), 2);
    std::string_view yearText = s.substr(second + 1);
    // The year must have exactly four characters, so "12.3.94" is refused. A third dot ends up in
    // this part and fails here too.
    auto year = yearText.size() == 4 ? number(yearText, 4) : std::nullopt;
    if (!day || !month || !year) return std::nullopt;
    Date d{*year, *month, *day};
    if (!validDate(d)) return std::nullopt;
    return d;
}

// Whether `s` ends in the word `word` (after a blank or at its start).
bool endsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size() || s.substr(s.size() - word.size()) != word) return false;
    return s.size() == word.size() || s[s.size() - word.size() - 1] == ' ';
}

}  // namespace

bool validDate(const Date& d) {
    // The month is checked before it indexes the table of days.
    if (d.year < 1000 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 29.02.2000 is valid, 29.02.1900 is not.
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= days;
}

std::string germanDate(const Date& d) {
    char text[16];
    // The remainders limit each number's width so that the text fits the buffer; a valid date is
    // not changed by them and takes ten characters.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day % 100, d.month % 100, d.year % 10000);
    return text;
}

std::string isoDate(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return text;
}

GerichtLine readGerichtLine(std::string_view line) {
    line = trimmed(line);
    GerichtLine out;
    // Set first, so that each early return below leaves the whole line as the court, with no type
    // or date.
    out.court = std::string(line);
    // The date is the last word; before it "vom" or "v.", before that the type after the comma.
    size_t blank = line.find_last_of(", ");
    if (blank == std::string_view::npos) return out;
    std::optional<Date> date = germanDateIn(line.substr(blank + 1));
    if (!date) return out;
    // The separator is kept in the rest: in "OLG Hamm,05.07.1993" it is the very comma that the
    // search below needs to find the court.
    std::string_view rest = trimmed(line.substr(0, blank + 1));
    if (endsWithWord(rest, "vom"))
        rest = trimmed(rest.substr(0, rest.size() - 3));
    else if (endsWithWord(rest, "v."))
        rest = trimmed(rest.substr(0, rest.size() - 2));
    // The last comma divides court and type, so a court's name may contain commas itself. For "OLG
    // Hamm, 05.07.1993" nothing follows it and the type stays empty.
    size_t comma = rest.rfind(',');
    if (comma == std::string_view::npos) return out;
    std::string_view court = trimmed(rest.substr(0, comma));
    if (court.empty()) return out;
    out.court = std::string(court);
    out.type = std::string(trimmed(rest.substr(comma + 1)));
    out.date = date;
    return out;
}

std::string gerichtLine(std::string_view court, std::string_view type,
                        const std::optional<Date>& date, size_t width) {
    // Without a date the type is dropped as well, because readGerichtLine() would take a line
    // without a date as the court alone.
    if (!date) return std::string(court);
    std::string head = std::string(court) + ", ";
    if (type.empty()) return head + germanDate(*date);
    std::string line = head + std::string(type) + " vom " + germanDate(*date);
    // Measured in code page 437, where an umlaut is one byte instead of the two it has in UTF-8.
    // The short form is returned without measuring it again, so a long court can still exceed
    // `width`.
    if (utf8::toCp437(line).text.size() <= width) return line;
    return head + shortType(type) + " v. " + germanDate(*date);
}

std::string shortType(std::string_view type) {
    if (auto s = withEnding(type, "urteil", "urt.")) return *s;
    if (auto s = withEnding(type, "beschluss", "beschl.")) return *s;
    if (auto s = withEnding(type, "beschlu\xC3\x9F", "beschl.")) return *s;
    return std::string(type);
}

// Not a full inverse of shortType(): "Beschluß" becomes "Beschl." and comes back as "Beschluss".
std::string longType(std::string_view type) {
    if (auto s = withEnding(type, "urt.", "urteil")) return *s;
    if (auto s = withEnding(type, "beschl.", "beschluss")) return *s;
    return std::string(type);
}

bool isFundstelleLine(std::string_view line) {
    line = trimmed(line);
    // The colon is part of each word, so the singular does not match the plural and both are
    // listed. Only the line is folded; the words here must stay lower-case.
    for (std::string_view word : {"fundstelle:", "fundstellen:"}) {
        if (line.size() < word.size()) continue;
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i) same = lower(line[i]) == word[i];
        if (same) return true;
    }
    return false;
}

std::vector<Fundstelle> fundstellenOf(std::string_view text) {
    std::vector<Fundstelle> out;
    // `start` passes the size only after the last line, which may be empty, has been looked at.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!isFundstelleLine(line)) continue;
        std::string_view entries = line.substr(line.find(':') + 1);
        while (!entries.empty()) {
            size_t semicolon = entries.find(';');
            std::string_view entry = trimmed(entries.substr(0, semicolon));
            entries = semicolon == std::string_view::npos ? std::string_view()
                                                          : entries.substr(semicolon + 1);
            // The first comma ends the head, so "NJW 1994, 1341, 1343" keeps "1341, 1343" as its
            // page.
            size_t comma = entry.find(',');
            if (comma == std::string_view::npos) continue;
            std::string_view head = trimmed(entry.substr(0, comma));
            std::string_view page = trimmed(entry.substr(comma + 1));
            // The last blank splits off the volume, which lets a journal's name have several
            // words.
            size_t blank = head.rfind(' ');
            if (blank == std::string_view::npos || page.empty()) continue;
            std::string_view journal = trimmed(head.substr(0, blank));
            std::string_view volume = head.substr(blank + 1);
            if (journal.empty() || volume.empty()) continue;
            out.push_back({std::string(journal), std::string(volume), std::string(page)});
        }
        // Only the first Fundstelle line counts, even if none of its entries could be used.
        break;
    }
    return out;
}

// fundstellenOf() reads the line back only if volume and page are both present; "NJW, 1341" has no
// blank in its head and is passed over.
std::string fundstelleLine(const Fundstelle& f) {
    std::string line = "Fundstelle: " + f.journal;
    if (!f.volume.empty()) line += " " + f.volume;
    if (!f.page.empty()) line += ", " + f.page;
    return line;
}

std::string citationKey(std::string_view court, std::string_view aktenzeichen) {
    // Each character as it goes into the key; '-' stands for a separator.
    std::string raw;
    auto add = [&raw](std::string_view text) {
        for (char32_t c : cp437::decodeUtf8(text)) {
            // The range is checked before the cast: U+0141 cut to one byte would otherwise pass as
            // "A".
            if (c < 0x80 && isAsciiAlnum(static_cast<char>(c))) {
                raw += static_cast<char>(c);
                continue;
            }
            switch (c) {
                case U'ä':
                    raw += "ae";
                    continue;
                case U'ö':
                    raw += "oe";
                    continue;
                case U'ü':
                    raw += "ue";
                    continue;
                case U'Ä':
                    raw += "Ae";
                    continue;
                case U'Ö':
                    raw += "Oe";
                    continue;
                case U'Ü':
                    raw += "Ue";
                    continue;
                case U'ß':
                    raw += "ss";
                    continue;
                case U':':
                case U'.':
                case U'#':
                case U'$':
                case U'%':
                case U'&':
                case U'+':
                case U'?':
                case U'<':
                case U'>':
                case U'~':
                case U'/':
                    raw += static_cast<char>(c);
                    continue;
                default:
                    raw += '-';
            }
        }
    };
    add(court);
    // Separates the two parts; if one of them is empty, this mark lands at an end and is dropped
    // below.
    raw += '-';
    add(aktenzeichen);
    // A mark stays only alone between letters or digits; a run of marks is one "-".
    std::string key;
    for (size_t i = 0; i < raw.size();) {
        if (isAsciiAlnum(raw[i])) {
            key += raw[i++];
            continue;
        }
        size_t run = i;
        while (i < raw.size() && !isAsciiAlnum(raw[i])) ++i;
        // A run at either end is left out. Inside, "/" in "55/93" is a run of one and stays, while
        // ". " in "Az. 5" is a run of two and becomes "-".
        if (run == 0 || i == raw.size()) continue;
        key += i - run == 1 ? raw[run] : '-';
    }
    return key;
}

}  // namespace citation
