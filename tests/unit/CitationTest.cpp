// The two conventions a citation is read from and written by (the Gericht line, the Fundstelle
// line), the citation keys made of court and Aktenzeichen, and the keys of records that would
// share one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/Citation.h"
#include "tools/judex-export/CitationKeys.h"

using citation::Date;

// The court ends at a comma, the type at "vom" or "v.", and the date closes the line. If one part
// does not fit, the whole line comes back as the court, so no text of the record is lost: "OLG
// Hamm, 4. Senat" keeps its comma and its Senat. The "2." in "Beschluss der 2. Kammer vom
// 3.4.2001" is not taken for the start of the date.
TEST(Citation, GerichtLinesAreReadInTheirLongAndShortForms) {
    struct Case {
        const char* line;
        const char* court;
        const char* type;
        // Date takes year, month, day, the reverse of the written order: 12.03.1994 is Date{1994,
        // 3, 12}. Day and month may lack their leading zero, but a year of two digits is not read
        // as a date.
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"BGH, Urteil vom 12.03.1994", "BGH", "Urteil", Date{1994, 3, 12}},
        {"BGH, Urt. v. 12.3.1994", "BGH", "Urt.", Date{1994, 3, 12}},
        {"LG Köln, Beschl. v. 1.2.1995", "LG Köln", "Beschl.", Date{1995, 2, 1}},
        {"OLG Hamm, 05.07.1993", "OLG Hamm", "", Date{1993, 7, 5}},
        {"  OLG Hamm,05.07.1993  ", "OLG Hamm", "", Date{1993, 7, 5}},
        {"BVerfG, Beschluss der 2. Kammer vom 3.4.2001", "BVerfG", "Beschluss der 2. Kammer",
         Date{2001, 4, 3}},
        // A court alone, as before: no date, or none of the calendar, or no comma before it.
        {"OLG Hamm", "OLG Hamm", "", std::nullopt},
        {"OLG Hamm, 4. Senat", "OLG Hamm, 4. Senat", "", std::nullopt},
        {"BGH, Urteil vom 30.02.1994", "BGH, Urteil vom 30.02.1994", "", std::nullopt},
        {"BGH, Urteil vom 12.03.94", "BGH, Urteil vom 12.03.94", "", std::nullopt},
        {"BGH Urteil vom 12.03.1994", "BGH Urteil vom 12.03.1994", "", std::nullopt},
        {", Urteil vom 12.03.1994", ", Urteil vom 12.03.1994", "", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        citation::GerichtLine g = citation::readGerichtLine(c.line);
        EXPECT_EQ(g.court, c.court);
        EXPECT_EQ(g.type, c.type);
        EXPECT_EQ(g.date, c.date);
    }
}

// The long form is kept as long as it fits the width, and only then are the type and "vom"
// shortened. The writer pads day and month to two digits, though the reader takes them without.
TEST(Citation, GerichtLinesAreWrittenLongUnlessTheyPassTheField) {
    EXPECT_EQ(citation::gerichtLine("BGH", "Urteil", Date{1994, 3, 12}),
              "BGH, Urteil vom 12.03.1994");
    EXPECT_EQ(citation::gerichtLine("OLG Hamm", "", Date{1993, 7, 5}), "OLG Hamm, 05.07.1993");
    // Without a date the type is dropped too: the reader would take "OLG Hamm, Urteil" as a court,
    // since it finds a type only in front of a date.
    EXPECT_EQ(citation::gerichtLine("OLG Hamm", "Urteil", std::nullopt), "OLG Hamm");
    // 61 characters long: the type shortened and "v."; the width counts umlauts once.
    EXPECT_EQ(
        citation::gerichtLine("Oberlandesgericht Frankfurt am Main", "Beschluss", Date{2003, 1, 2}),
        "Oberlandesgericht Frankfurt am Main, Beschl. v. 02.01.2003");
    // The long line has exactly 49 characters: 16 for the court, 18 for the comma, blank and type,
    // 5 for " vom " and 10 for the date. Counted in UTF-8 bytes it would be 51 and would be
    // shortened too early.
    EXPECT_EQ(citation::gerichtLine("Landgericht Köln", "Versäumnisurteil", Date{1995, 2, 1}, 49),
              "Landgericht Köln, Versäumnisurteil vom 01.02.1995");
    // One character less no longer holds the long form; the short one takes 46.
    EXPECT_EQ(citation::gerichtLine("Landgericht Köln", "Versäumnisurteil", Date{1995, 2, 1}, 48),
              "Landgericht Köln, Versäumnisurt. v. 01.02.1995");
    // What is written reads back as it was given.
    auto back = citation::readGerichtLine(citation::gerichtLine("BGH", "Urteil", Date{2021, 5, 6}));
    EXPECT_EQ(back.court, "BGH");
    EXPECT_EQ(back.type, "Urteil");
    EXPECT_EQ(back.date, (Date{2021, 5, 6}));
}

TEST(Citation, TypesOfDecisionAreShortenedAndWrittenOut) {
    struct Case {
        const char* written;
        const char* shortened;
    };
    // Just the end of the word is replaced, so compounds such as "Teilurteil" follow the same
    // rule. "Gerichtsbescheid" has no short form and passes through both functions unchanged.
    const Case cases[] = {{"Urteil", "Urt."},
                          {"Beschluss", "Beschl."},
                          {"Beschluß", "Beschl."},
                          {"Versäumnisurteil", "Versäumnisurt."},
                          {"Teilurteil", "Teilurt."},
                          {"Vorlagebeschluss", "Vorlagebeschl."},
                          {"Gerichtsbescheid", "Gerichtsbescheid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(citation::shortType(c.written), c.shortened);
        std::string back = citation::longType(c.shortened);
        // Both spellings shorten to "Beschl.", so the way back cannot tell them apart and gives
        // "Beschluss".
        EXPECT_EQ(back, std::string(c.written) == "Beschluß" ? "Beschluss" : c.written);
        // Shortening a type that is already short must change nothing, as a Gericht line may have
        // been read in its short form.
        EXPECT_EQ(citation::shortType(c.shortened), c.shortened);
    }
    EXPECT_EQ(citation::longType("urt."), "urteil");
}

// The label must start its line, leading blanks aside, in either case and in singular or plural.
// Entries are parted by ";" and each is split from its end: the page follows the comma, the word
// before the comma is the year or volume, and the rest is the name, so "Der Betrieb" may hold a
// blank. Entries that lack a part are skipped, and a second Fundstelle line is not read, which is
// why WM is missing from the result.
TEST(Citation, FundstellenAreReadFromTheFirstFundstelleLine) {
    using F = citation::Fundstelle;
    struct Case {
        const char* text;
        std::vector<F> expected;
    };
    const Case cases[] = {
        {"Fundstelle: NJW 1994, 1341", {{"NJW", "1994", "1341"}}},
        {"Leitsatz\n  Fundstellen: NJW 1994, 1341; BGHZ 125, 1\nFundstelle: WM 1994, 2",
         {{"NJW", "1994", "1341"}, {"BGHZ", "125", "1"}}},
        {"FUNDSTELLE: NJW-RR 1994, 12 f.", {{"NJW-RR", "1994", "12 f."}}},
        {"Fundstelle: Der Betrieb 1994, 7; unveröffentlicht; NJW 1994",
         {{"Der Betrieb", "1994", "7"}}},
        {"Fundstelle:", {}},
        {"Die Fundstelle: NJW 1994, 1341", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(citation::fundstellenOf(c.text), c.expected);
    }
    EXPECT_EQ(citation::fundstelleLine({"NJW", "1994", "1341"}), "Fundstelle: NJW 1994, 1341");
}

// Umlauts and ß are written out, and blanks and marks become "-". A single "/" between digits
// stays, as in "55/93", but "3//94" is a run of marks and gives "3-94". An empty court or
// Aktenzeichen leaves no "-" behind, and the key may come out empty.
TEST(Citation, KeysAreMadeOfCourtAndAktenzeichen) {
    struct Case {
        const char* court;
        const char* aktenzeichen;
        const char* key;
    };
    const Case cases[] = {
        {"BGH", "IX ZR 55/93", "BGH-IX-ZR-55/93"},
        {"LG Köln", "9 O 45/94", "LG-Koeln-9-O-45/94"},
        {"OLG Düsseldorf", "I-24 U 1/20", "OLG-Duesseldorf-I-24-U-1/20"},
        {"Amtsgericht Groß-Gerau", "", "Amtsgericht-Gross-Gerau"},
        {"ÄÖÜ", "(5 AZR 1/20), 5 AZR 2/20.", "AeOeUe-5-AZR-1/20-5-AZR-2/20"},
        // A run of marks is one "-", none at the ends, nothing that is no letter or digit.
        {"OLG Hamm, 4. Senat", "Az.: 7 U 3//94 ", "OLG-Hamm-4-Senat-Az-7-U-3-94"},
        {"", "§ 5", "5"},
        {"", "", ""},
        {"€", "–", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(citation::citationKey(c.court, c.aktenzeichen), c.key);
    }
}

// Records in export order: base key (court and Aktenzeichen), date; and the keys they get.
TEST(CitationKeys, RecordsThatWouldShareAKeyGetTheirDateThenANumber) {
    struct Row {
        const char* base;
        std::optional<Date> date;
        const char* key;
    };
    // The first base is shared by six records, so those with a date get it appended; the third one
    // dated 2021-07-01 ends in "-3". Undated ones keep the base and are numbered from the second
    // on. "LG-Koeln-9-O-45/94" stands alone and stays as it is. "Notiz" with its date would give
    // the key that the row before it already has, hence "-2".
    const Row rows[] = {
        {"BGH-IX-ZR-72/20", Date{2021, 7, 1}, "BGH-IX-ZR-72/20-2021-07-01"},
        {"LG-Koeln-9-O-45/94", std::nullopt, "LG-Koeln-9-O-45/94"},
        {"BGH-IX-ZR-72/20", Date{2021, 9, 15}, "BGH-IX-ZR-72/20-2021-09-15"},
        {"BGH-IX-ZR-72/20", Date{2021, 7, 1}, "BGH-IX-ZR-72/20-2021-07-01-2"},
        {"BGH-IX-ZR-72/20", std::nullopt, "BGH-IX-ZR-72/20"},
        {"BGH-IX-ZR-72/20", std::nullopt, "BGH-IX-ZR-72/20-2"},
        {"BGH-IX-ZR-72/20", Date{2021, 7, 1}, "BGH-IX-ZR-72/20-2021-07-01-3"},
        // A key that another record keeps as it is is not given to a second one.
        {"Notiz-2021-01-04", std::nullopt, "Notiz-2021-01-04"},
        {"Notiz", Date{2021, 1, 4}, "Notiz-2021-01-04-2"},
        {"Notiz", std::nullopt, "Notiz"},
    };
    CitationKeys keys;
    for (const Row& r : rows) keys.add(r.base, r.date);
    // Keys can be given only once all records are in: the first row needs its date just because
    // later rows have the same base. key(n) then follows the order of the add calls.
    keys.settle();
    ASSERT_EQ(keys.size(), std::size(rows));
    for (size_t n = 0; n < std::size(rows); ++n) EXPECT_EQ(keys.key(n), rows[n].key) << n;
}

// baseKey takes the Aktenzeichen first, then the whole Gericht line, of which the court alone goes
// into the key, so type and date are left out. The Stichwort "x" is not used while the other two
// give a key.
TEST(CitationKeys, ARecordWithoutCourtAndAktenzeichenIsKeyedByItsStichwort) {
    EXPECT_EQ(CitationKeys::baseKey("IX ZR 55/93", "BGH, Urteil vom 12.03.1994", "x"),
              "BGH-IX-ZR-55/93");
    EXPECT_EQ(CitationKeys::baseKey("", "", "Rückruf Müller"), "Rueckruf-Mueller");
    // With all three empty a fixed word stands in, so the base key is not empty; several such
    // records share it and are told apart like others with one base.
    EXPECT_EQ(CitationKeys::baseKey("", "", ""), "Datensatz");
}
