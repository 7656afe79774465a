#pragma once
// What a citation of a ruling needs beyond the record's four fields, carried in the fields by two
// conventions that a user can type by hand and that judex-export --csl and judex-import read and
// write here, in one place:
// - the Gericht line "Gericht, Entscheidungsart vom TT.MM.JJJJ" ("BGH, Urteil vom 12.03.1994"),
//   also read in the short forms "BGH, Urt. v. 12.3.1994" and "OLG Hamm, 05.07.1993" (no type);
//   a line without a date names a court alone;
// - the Fundstelle line of the text: a line that starts with "Fundstelle:" (or "Fundstellen:"),
//   then one or more "Zeitschrift Jahr-oder-Band, Seite" separated by ";"
//   ("Fundstelle: NJW 1994, 1341; BGHZ 125, 1").
// The texts are UTF-8 (the tools' side of the records); widths count the characters they have in
// code page 437.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citation {

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};
// Whether the day is one of the calendar (years 1000 to 9999).
bool validDate(const Date& d);
// "12.03.1994" and "1994-03-12".
std::string germanDate(const Date& d);
std::string isoDate(const Date& d);

// A Gericht line as read: the court (the whole line when it has no date), the type of decision
// as written ("Urteil", "Urt.", empty when the line names none) and the date.
struct GerichtLine {
    std::string court, type;
    std::optional<Date> date;
};
GerichtLine readGerichtLine(std::string_view line);

// The Gericht line in its long form: "BGH, Urteil vom 12.03.1994", without a type
// "OLG Hamm, 05.07.1993", without a date the court alone. A line that would pass `width`
// characters gets the type shortened and "v." ("BGH, Urt. v. 12.03.1994").
std::string gerichtLine(std::string_view court, std::string_view type,
                        const std::optional<Date>& date, size_t width = 60);

// The usual abbreviation of a type of decision: ...urteil as ...urt., ...beschluss (or
// ...beschluß) as ...beschl. ("Urteil" "Urt.", "Versäumnisurteil" "Versäumnisurt."); any other
// type as it stands.
std::string shortType(std::string_view type);
// The type written out: ...urt. as ...urteil, ...beschl. as ...beschluss; any other as it stands.
std::string longType(std::string_view type);

// One Fundstelle: "NJW 1994, 1341" is the journal "NJW", the volume (or year) "1994" and the
// page "1341".
struct Fundstelle {
    std::string journal, volume, page;
    bool operator==(const Fundstelle&) const = default;
};
// Whether the line is a Fundstelle line (leading blanks and the case of the word aside).
bool isFundstelleLine(std::string_view line);
// The Fundstellen of the first Fundstelle line of a text (lines separated by "\n"), in their
// order; an entry not of the form "Zeitschrift Band, Seite" is passed over.
std::vector<Fundstelle> fundstellenOf(std::string_view text);
// "Fundstelle: NJW 1994, 1341" (a part that is empty left out with its blank or comma).
std::string fundstelleLine(const Fundstelle& f);

// A citation key made of the court and the Aktenzeichen, readable and usable as a citation key
// of pandoc and BibLaTeX as it stands: "BGH-IX-ZR-55/93", "LG-Koeln-9-O-45/94". Letters and
// digits of ASCII stay, umlauts are written ae oe ue (Ae Oe Ue) and ß ss, the marks
// : . # $ % & + ? < > ~ / stay where one stands alone between letters or digits; every other
// character (a blank, a comma, ...) and any run of marks becomes one "-", and none stands at
// either end. Empty when neither gives a letter or digit.
std::string citationKey(std::string_view court, std::string_view aktenzeichen);

}  // namespace citation
