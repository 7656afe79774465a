// The block scanner of the word search against a plain record-by-record reference on random
// records, so the fast path cannot drift from the rules; and the preparation of the terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "search/RecordScan.h"
#include "store/RubrikTable.h"
#include "tests/support/Play.h"

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    return s;
}

struct Rec {
    std::string a, g, s, t;  // as stored (a short file leaves its part empty: bytes 0)
};

// The eighteen fields as the rules compare them: the Aktenzeichen without its blanks and bytes
// 0, the Gericht, the Stichwort and the fifteen text lines, upper-cased.
std::vector<std::string> comparedFields(const Rec& r) {
    std::vector<std::string> fields;
    std::string a;
    for (char c : r.a)
        if (c != ' ' && c != '\0') a += c;
    fields.push_back(upper(a));
    fields.push_back(upper(r.g));
    fields.push_back(upper(r.s));
    for (int line = 0; line < 15; ++line) fields.push_back(upper(r.t.substr(line * 78, 78)));
    return fields;
}

// The rules as they stand: each field on its own, an empty term in every non-empty field; a
// phrase in the Gericht, the Stichwort or a text line, a stored byte 0 read as a blank; two
// terms anywhere in the record.
bool referenceHit(const std::vector<std::string>& fields, const SearchTerms& terms) {
    auto anywhere = [&](const std::string& term, const std::string& phrase) {
        for (const std::string& f : fields)
            if (term.empty() ? !f.empty() : f.find(term) != std::string::npos) return true;
        if (phrase.empty()) return false;
        for (size_t i = 1; i < fields.size(); ++i) {
            std::string f = fields[i];
            std::replace(f.begin(), f.end(), '\0', ' ');
            if (f.find(phrase) != std::string::npos) return true;
        }
        return false;
    };
    return anywhere(terms.term1, terms.phrase1) &&
           (!terms.andSearch || anywhere(terms.term2, terms.phrase2));
}

// Random bytes from a small alphabet, so that terms are found often, across line ends too.
const std::string kAlphabet = cp("abAB äÄx+ßc") + std::string(1, '\0');

// `sparse`: mostly blanks, so that a term often stands in one field of a record only.
std::string randomBytes(std::mt19937& rng, size_t n, bool sparse = false) {
    std::string s(n, ' ');
    for (char& c : s)
        if (!sparse || rng() % 16 == 0) c = kAlphabet[rng() % kAlphabet.size()];
    return s;
}

}  // namespace

TEST(SearchTerms, PreparedAsTheInputSays) {
    struct Case {
        const char* input;
        const char* term1;
        const char* term2;
        bool andSearch;
        const char* shown;
        const char* phrase1;
        const char* phrase2;
    } cases[] = {
        {"  mietrecht ", "MIETRECHT", "", false, "  MIETRECHT ", "", ""},
        {"Kündigung  Miete", "KÜNDIGUNGMIETE", "", false, "KÜNDIGUNG  MIETE", "KÜNDIGUNG MIETE",
         ""},
        {" 12 o 345 / 93 ", "12O345/93", "", false, " 12 O 345 / 93 ", "12 O 345 / 93", ""},
        {"§ 574", "§574", "", false, "§ 574", "§ 574", ""},
        {"§§", "§§", "", false, "§§", "", ""},
        {"a+b", "A", "B", true, "A+B", "", ""},
        {"a+", "A+", "", false, "A+", "", ""},
        {"a +", "A+", "", false, "A +", "A +", ""},
        {"ab+", "AB", "", true, "AB+", "", ""},
        {"+ab", "", "AB", true, "+AB", "", ""},
        {"a+b+c", "A", "B+C", true, "A+B+C", "", ""},
        {"a + b", "A", "B", true, "A + B", "", ""},
        {"miete nach + § 574 bgb", "MIETENACH", "§574BGB", true, "MIETE NACH + § 574 BGB",
         "MIETE NACH", "§ 574 BGB"},
        {"a b+c d+e", "AB", "CD+E", true, "A B+C D+E", "A B", "C D+E"},
        {"straße", "STRAßE", "", false, "STRAßE", "", ""},
        {"éñåç", "ÉÑÅÇ", "", false, "ÉÑÅÇ", "", ""},
        {"   ", "", "", false, "   ", "", ""},
    };
    for (const Case& c : cases) {
        SearchTerms t = prepareTerms(cp(c.input));
        EXPECT_EQ(t.term1, cp(c.term1)) << c.input;
        EXPECT_EQ(t.term2, cp(c.term2)) << c.input;
        EXPECT_EQ(t.andSearch, c.andSearch) << c.input;
        EXPECT_EQ(t.searchTerm, cp(c.shown)) << c.input;
        EXPECT_EQ(t.phrase1, cp(c.phrase1)) << c.input;
        EXPECT_EQ(t.phrase2, cp(c.phrase2)) << c.input;
    }
    // Bytes 0 are dropped like blanks, and are blanks of a phrase.
    EXPECT_EQ(prepareTerms(std::string("a\0b", 3)).term1, "AB");
    EXPECT_EQ(prepareTerms(std::string("a\0\0 b", 5)).phrase1, "A B");
}

// A phrase stands only as typed, one line or field at a time: its blank is one stored blank (a
// space or a byte 0), never two and never a line end; a term without blanks finds what it
// always found.
TEST(RecordTest, APhraseStandsInTheGerichtTheStichwortOrOneTextLine) {
    auto field = [](std::string text, size_t width) {
        text = cp(text);
        text.resize(width, ' ');
        return text + std::string(TermMatcher::Padding, 'x');
    };
    auto line = [](int at, std::string text) {
        std::string t(Datensatz::TextLength, ' ');
        text = cp(text);
        t.replace(static_cast<size_t>(at), text.size(), text);
        return t + std::string(TermMatcher::Padding, 'x');
    };
    struct Case {
        const char* what;
        const char* input;
        std::string a, g, s, t;
        bool hit;
    } cases[] = {
        {"in a text line", "§ 574", field("", 60), field("", 60), field("", 60),
         line(100, "nach § 574 BGB"), true},
        {"written together", "§ 574", field("", 60), field("", 60), field("", 60),
         line(100, "nach §574 BGB"), true},
        {"two blanks", "§ 574", field("", 60), field("", 60), field("", 60),
         line(100, "nach §  574 BGB"), false},
        {"a stored byte 0 is a blank", "§ 574", field("", 60),
         field("AG \u00a7" + std::string(1, '\0') + "574", 60), field("", 60), line(0, ""), true},
        {"across a line end", "§ 574", field("", 60), field("", 60), field("", 60),
         line(78 - 2, "§ 574"), false},
        {"in the Stichwort", "12 o 345/93", field("", 60), field("", 60),
         field("Urteil 12 O 345/93", 60), line(0, ""), true},
        {"the Aktenzeichen compares without blanks", "12 O 345/93", field("12 O 345 / 93", 60),
         field("", 60), field("", 60), line(0, ""), true},
        {"not a phrase of the Aktenzeichen", "nach 12", field("nach 12", 60), field("", 60),
         field("", 60), line(0, ""), true},  // found without blanks
        {"without blanks as before", "§574", field("", 60), field("", 60), field("", 60),
         line(100, "nach § 574 BGB"), false},
        {"both phrases of a + pair", "§ 574+miete erhöht", field("", 60), field("", 60),
         field("Miete erhöht", 60), line(200, "§ 574 BGB"), true},
        {"one side of a + pair only", "§ 574+miete erhöht", field("", 60), field("", 60),
         field("Miete", 60), line(200, "§ 574 BGB"), false},
        {"§§", "§§ 573, 574", field("", 60), field("", 60), field("", 60),
         line(312, "nach §§ 573, 574 BGB"), true},
    };
    for (const Case& c : cases) {
        RecordTest test(prepareTerms(cp(c.input)));
        auto at = [](const std::string& x) {
            return reinterpret_cast<const unsigned char*>(x.data());
        };
        EXPECT_EQ(test.hit(at(c.a), at(c.g), at(c.s), at(c.t)), c.hit) << c.what;
    }
}

TEST(TermMatcher, MatchesStayInsideOneLine) {
    std::string span(156 + TermMatcher::Padding, ' ');
    span.replace(76, 4, "MIET");  // "MI" ends line 1, "ET" starts line 2
    auto at = [&](const std::string& s) {
        return reinterpret_cast<const unsigned char*>(s.data());
    };
    EXPECT_FALSE(TermMatcher("MIET").inLines(at(span), 156, 78));
    EXPECT_TRUE(TermMatcher("MI").inLines(at(span), 156, 78));
    EXPECT_TRUE(TermMatcher("ET").inLines(at(span), 156, 78));
    EXPECT_TRUE(TermMatcher("MIET").inLines(at(span), 156, 156));
    // Past the span's end (in the padding) nothing counts.
    span.replace(156, 4, "ZZZZ");
    EXPECT_FALSE(TermMatcher("ZZ").inLines(at(span), 156, 78));
    EXPECT_TRUE(TermMatcher("").inLines(at(span), 156, 78));
    EXPECT_FALSE(TermMatcher("").inLines(at(span), 0, 78));
}

TEST(RecordScan, SameHitsAsTheRecordByRecordRules) {
    std::mt19937 rng(20261222);
    DataDir d;
    // Rubrik 1: several blocks; Rubrik 3: a short T file and a fractional count; Rubrik 2:
    // no T file (left out); Rubrik 5: a few records.
    std::map<int, std::vector<Rec>> rubriken;
    std::array<RecordCount, 11> counts{};
    auto make = [&](int rubrik, int n) {
        std::vector<DataDir::Record> records;
        for (int i = 0; i < n; ++i) {
            bool sparse = i % 2 == 1;
            Rec r{randomBytes(rng, 60, sparse), randomBytes(rng, 60, sparse),
                  randomBytes(rng, 60, sparse), randomBytes(rng, 1170, sparse)};
            rubriken[rubrik].push_back(r);
            records.push_back({r.a, r.g, r.s, r.t});
        }
        d.addRecords(rubrik, records);
        counts[rubrik] = RecordCount::whole(n);
    };
    make(1, ScanBlockRecords + 17);
    make(2, 20);
    std::filesystem::remove(d.path() / "JXKABT.jxd");
    make(3, 40);
    {
        // The T file of Rubrik 3 ends in the middle of record 30: the rest reads as bytes 0.
        std::filesystem::resize_file(d.path() / "JXKACT.jxd", 29 * 1170 + 500);
        for (size_t i = 29; i < 40; ++i) {
            std::string& t = rubriken[3][i].t;
            t = i == 29 ? t.substr(0, 500) + std::string(670, '\0') : std::string(1170, '\0');
        }
        // Whole records only: record 40 is left out.
        counts[3] = RecordCount::ofFile(39 * 60 + 30, record_part::A);
        rubriken[3].pop_back();
    }
    make(5, 7);

    std::vector<std::string> inputs = {
        "a",    "b",       "ab",   "ba",    "aäb",   "ÄB",    "ß",     "xx",   "c+a",
        "a+c",  "ab+ba",   "a b",  "+",     "++",    "+++",   "  ",    "abx+", "x+x+x",
        "cccc", "bbbbbbb", "a  b", " a b ", "a b+c", "b+a b", "ä b c", "x a"};
    for (int i = 0; i < 25; ++i) inputs.push_back(cp("") + randomBytes(rng, 1 + rng() % 4));
    // With blanks inside: phrases, also of a "+" pair.
    for (int i = 0; i < 15; ++i) inputs.push_back(randomBytes(rng, 3 + rng() % 4));
    // Pieces of text around a line end: found only when they do not cross it.
    for (int i = 0; i < 10; ++i) {
        const Rec& r = rubriken[1][rng() % rubriken[1].size()];
        size_t at = 78 * (1 + rng() % 13) - 2 + rng() % 4;
        inputs.push_back(r.t.substr(at, 4));
    }

    std::map<int, std::vector<std::vector<std::string>>> compared;
    for (auto& [rubrik, records] : rubriken)
        for (const Rec& r : records) compared[rubrik].push_back(comparedFields(r));
    Dos dos;
    RubrikTable table;
    std::string dir = d.path().string() + "/";
    // The files read in blocks, and mapped.
    for (bool mapped : {false, true})
        for (const std::string& input : inputs) {
            SCOPED_TRACE(mapped ? "mapped" : "read in blocks");
            SearchTerms terms = prepareTerms(input);
            ScanScope scope{table, dir, counts, {1, 2, 3, 4, 5}};
            scope.mapFiles = mapped;
            HitTable hits = scanRubriken(dos, scope, terms);
            size_t k = 0;
            bool same = true;
            for (auto& [rubrik, records] : rubriken) {
                if (rubrik == 2) continue;
                for (size_t n = 0; n < records.size() && same; ++n) {
                    if (!referenceHit(compared[rubrik][n], terms)) continue;
                    same = k < hits.size() && hits.hit(k).rubrik == rubrik &&
                           hits.hit(k).recNo == static_cast<int64_t>(n + 1) &&
                           hits.hit(k).shownNo == hits.hit(k).recNo &&
                           hits.stichwort(k) == records[n].s &&
                           hits.rubrikName(k) == table.caption(rubrik);
                    ++k;
                }
            }
            EXPECT_TRUE(same && k == hits.size())
                << "input \"" << cp437::toUtf8(input) << "\": " << hits.size() << " hits, " << k
                << " expected so far";
        }
}

TEST(RecordScan, ReadErrorOfAnyBlockEndsTheScan) {
    DataDir d;
    std::vector<DataDir::Record> records(ScanBlockRecords * 3, {"AZ", "Gericht", "Wort", "Text"});
    d.addRecords(1, records);
    std::array<RecordCount, 11> counts{};
    counts[1] = RecordCount::whole(static_cast<int64_t>(records.size()));
    Dos dos;
    RubrikTable table;
    for (int nth : {1, 5, 9}) {
        Faults::instance().clear();
        Faults::instance().add({FaultOp::Read, EIO, nth, false, "JXKAA"});
        try {
            scanRubriken(dos, {table, d.path().string() + "/", counts, {1}}, prepareTerms("xyz"));
            ADD_FAILURE() << "no error for read " << nth;
        } catch (const DosError& e) {
            EXPECT_EQ(e.number(), 57);
        }
    }
    Faults::instance().clear();
}

TEST(TermMatcher, EveryVectorWidthFindsWhatThePlainSearchFinds) {
    // Random spans of lines, and terms from the same few bytes, so that they often stand in a
    // line, across a line end, at its very start and end; every width the processor has against
    // a plain search line by line.
    std::mt19937 rng(424242);
    const std::string alphabet = cp("abABäÄ ") + std::string(1, '\0');
    std::vector<TermMatcher::Vectors> widths;
    for (auto v :
         {TermMatcher::Vectors::Sse2, TermMatcher::Vectors::Avx2, TermMatcher::Vectors::Avx512})
        if (TermMatcher::supported(v)) widths.push_back(v);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        size_t lineLength = 1 + rng() % 90, lines = 1 + rng() % 4;
        std::string span(lineLength * lines, ' ');
        for (char& c : span) c = alphabet[rng() % alphabet.size()];
        // No byte 0; a blank only in every other round (a phrase, whose blank is also a
        // stored byte 0).
        const bool phrase = round % 2 == 1;
        std::string term(1 + rng() % 4, ' ');
        for (char& c : term) c = alphabet[rng() % (alphabet.size() - (phrase ? 1 : 2))];
        term = upper(term);
        std::string shown = span;
        std::replace(shown.begin(), shown.end(), '\0', ' ');
        bool expected = false;
        for (size_t l = 0; l < lines; ++l)
            expected = expected || upper(shown.substr(l * lineLength, lineLength)).find(term) !=
                                       std::string::npos;
        std::string aktenzeichen = span.substr(0, 60);
        aktenzeichen.resize(60, ' ');
        std::string packed;
        for (char c : aktenzeichen)
            if (c != ' ' && c != '\0') packed += c;
        bool inAz = !packed.empty() && upper(packed).find(term) != std::string::npos;
        found += expected;
        span.append(TermMatcher::Padding, 'a');
        aktenzeichen.append(TermMatcher::Padding, 'a');
        auto at = [](const std::string& s) {
            return reinterpret_cast<const unsigned char*>(s.data());
        };
        for (auto v : widths) {
            TermMatcher m(term, v);
            EXPECT_EQ(m.inLines(at(span), lineLength * lines, lineLength), expected)
                << "width " << static_cast<int>(v) << ", term \"" << cp437::toUtf8(term) << "\"";
            EXPECT_EQ(m.inAktenzeichen(at(aktenzeichen)), inAz) << "width " << static_cast<int>(v);
        }
    }
    EXPECT_GT(found, 300);  // the cases did find something
}

TEST(RecordScan, AFileCutUnderTheScan) {
    // Another program cuts the T file to nothing while the scan reads it (at its third read):
    // mapped, that is a fault of the system in the reading thread, which must come out as the
    // error of a short file (62) and not end the program; read in blocks, the rest reads as
    // bytes 0, as a short file does.
    std::vector<DataDir::Record> records(ScanBlockRecords * 3, {"AZ", "Gericht", "Wort", "Text"});
    std::array<RecordCount, 11> counts{};
    counts[1] = RecordCount::whole(static_cast<int64_t>(records.size()));
    Dos dos;
    RubrikTable table;
    for (bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped" : "read in blocks");
        DataDir d;
        d.addRecords(1, records);
        Faults::instance().clear();
        Faults::instance().resetFired();
        Faults::instance().add({FaultOp::Read, fault_kind::Cut, 3, false, "JXKAAT"});
        ScanScope scope{table, d.path().string() + "/", counts, {1}};
        scope.mapFiles = mapped;
        try {
            HitTable hits = scanRubriken(dos, scope, prepareTerms("text"));
            EXPECT_FALSE(mapped) << "no error";
            EXPECT_LT(hits.size(), records.size());  // the texts after the cut are gone
        } catch (const DosError& e) {
            EXPECT_TRUE(mapped) << "error " << e.number();
            EXPECT_EQ(e.number(), 62);
        }
        EXPECT_EQ(Faults::instance().fired(), 1);
        EXPECT_EQ(std::filesystem::file_size(d.path() / "JXKAAT.jxd"), 0u);
        Faults::instance().clear();
    }
}
