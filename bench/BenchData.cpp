/*
 * Builds repeatable test data for benchmarks and puts a data directory back to an earlier length.
 * The vocabulary and its Zipf weights are built once, on first use, and shared read-only; a
 * RecordGenerator draws words from them by rank and fills one record buffer that it reuses.
 * writeDataDir feeds these records to one appender per Rubrik, planting the searched word in a
 * known number of them. rubrikRecords notes how many whole records each Rubrik holds, and cutBack
 * later truncates the files to those counts, so the counts must be taken before records are added.
 */
#include "bench/BenchData.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "store/Datensatz.h"
#include "store/RecordAppender.h"
#include "store/RubrikFileSet.h"
#include "store/RubrikReader.h"
#include "store/RubrikTable.h"

namespace benchdata {

namespace {

// The words of German legal prose, most frequent first: the function words and the words of
// every ruling, then the heads and stems of the compounds the law is written in.
const char* kCommonWords[] = {"der",
                              "die",
                              "das",
                              "und",
                              "in",
                              "den",
                              "von",
                              "zu",
                              "mit",
                              "sich",
                              "des",
                              "auf",
                              "für",
                              "ist",
                              "im",
                              "dem",
                              "nicht",
                              "ein",
                              "eine",
                              "als",
                              "auch",
                              "es",
                              "an",
                              "werden",
                              "aus",
                              "hat",
                              "dass",
                              "sie",
                              "nach",
                              "wird",
                              "bei",
                              "einer",
                              "um",
                              "am",
                              "sind",
                              "noch",
                              "wie",
                              "einem",
                              "über",
                              "einen",
                              "so",
                              "zum",
                              "war",
                              "haben",
                              "nur",
                              "oder",
                              "aber",
                              "vor",
                              "zur",
                              "bis",
                              "durch",
                              "kann",
                              "sein",
                              "wurde",
                              "sei",
                              "gegen",
                              "vom",
                              "wenn",
                              "seine",
                              "ihre",
                              "unter",
                              "soll",
                              "dieser",
                              "diese",
                              "keine",
                              "worden",
                              "zwischen",
                              "insoweit",
                              "jedoch",
                              "daher",
                              "somit",
                              "gemäß",
                              "§",
                              "Abs.",
                              "Satz",
                              "Nr.",
                              "BGB",
                              "ZPO",
                              "StVO",
                              "Kläger",
                              "Beklagte",
                              "Beklagten",
                              "Klägerin",
                              "Gericht",
                              "Urteil",
                              "Senat",
                              "Kammer",
                              "Anspruch",
                              "Vertrag",
                              "Recht",
                              "Frist",
                              "Kosten",
                              "Höhe",
                              "Zeitpunkt",
                              "Umstände",
                              "Rechtsstreit",
                              "Entscheidung",
                              "Verhandlung",
                              "Beweisaufnahme",
                              "Zeuge",
                              "Zeugin",
                              "Aussage",
                              "glaubhaft",
                              "begründet",
                              "unbegründet",
                              "zulässig",
                              "unzulässig",
                              "erheblich",
                              "vorliegend",
                              "ausweislich",
                              "hinsichtlich",
                              "während",
                              "außerdem",
                              "bereits",
                              "lediglich",
                              "mangels",
                              "Euro",
                              "DM",
                              "1994",
                              "1995",
                              "1996",
                              "12.000",
                              "3/4",
                              "50%",
                              "(1)",
                              "(2)",
                              "S.",
                              "f.",
                              "ff.",
                              "m.w.N.",
                              "NJW",
                              "MDR",
                              "WuM",
                              "OLG",
                              "LG",
                              "AG",
                              "BGH"};

// First parts of compounds, written with a capital and with their linking letter where they need
// one ("Arbeits", "Kranken"), so that a head can be appended as it stands. The entries and their
// order decide which words are built and which rank they get, so an edit here changes the
// generated records.
const char* kStems[] = {"Miet",
                        "Kauf",
                        "Arbeits",
                        "Kündigungs",
                        "Schadens",
                        "Ersatz",
                        "Unterhalts",
                        "Verkehrs",
                        "Unfall",
                        "Versicherungs",
                        "Bürgschafts",
                        "Grund",
                        "Pflichtteils",
                        "Steuer",
                        "Gewerbe",
                        "Bau",
                        "Nachbar",
                        "Wohnungs",
                        "Eigentums",
                        "Räumungs",
                        "Zahlungs",
                        "Verzugs",
                        "Zins",
                        "Gewährleistungs",
                        "Mängel",
                        "Rücktritts",
                        "Vertrags",
                        "Leistungs",
                        "Lohn",
                        "Gehalts",
                        "Urlaubs",
                        "Kranken",
                        "Renten",
                        "Sozial",
                        "Familien",
                        "Ehe",
                        "Scheidungs",
                        "Sorge",
                        "Umgangs",
                        "Kindes",
                        "Jugend",
                        "Straf",
                        "Bußgeld",
                        "Führerschein",
                        "Fahr",
                        "Geschwindigkeits",
                        "Park",
                        "Halte",
                        "Straßen",
                        "Verwaltungs",
                        "Gebühren",
                        "Prozess",
                        "Revisions",
                        "Beschwerde",
                        "Klage",
                        "Antrags",
                        "Beweis",
                        "Zeugen",
                        "Gutachter",
                        "Sachverständigen",
                        "Haftungs",
                        "Aufsichts",
                        "Sicherungs",
                        "Sorgfalts",
                        "Treu",
                        "Glaubens",
                        "Willens",
                        "Erklärungs",
                        "Anfechtungs",
                        "Irrtums",
                        "Täuschungs",
                        "Vollmachts",
                        "Vertretungs",
                        "Gesellschafts",
                        "Handels",
                        "Wettbewerbs",
                        "Marken",
                        "Patent",
                        "Urheber",
                        "Datenschutz",
                        "Reise",
                        "Flug",
                        "Pauschal",
                        "Hotel",
                        "Bank",
                        "Kredit",
                        "Darlehens",
                        "Konto",
                        "Überweisungs",
                        "Scheck",
                        "Wechsel",
                        "Hypotheken",
                        "Grundschuld",
                        "Pfand",
                        "Insolvenz",
                        "Vollstreckungs",
                        "Pfändungs",
                        "Lärm",
                        "Schimmel",
                        "Feuchtigkeits",
                        "Heiz",
                        "Nebenkosten",
                        "Betriebskosten",
                        "Schönheits",
                        "Reparatur",
                        "Instandhaltungs",
                        "Modernisierungs",
                        "Mieterhöhungs",
                        "Kautions",
                        "Übergabe",
                        "Rückgabe",
                        "Tierhaltungs",
                        "Hunde",
                        "Ruhe",
                        "Musik",
                        "Garten",
                        "Zaun",
                        "Grenz",
                        "Überbau",
                        "Wege",
                        "Leitungs",
                        "Wasser",
                        "Abwasser",
                        "Müll",
                        "Schnee",
                        "Streu",
                        "Glätte",
                        "Ampel",
                        "Vorfahrts",
                        "Überhol",
                        "Abbiege",
                        "Auffahr",
                        "Rotlicht",
                        "Alkohol",
                        "Trunkenheits",
                        "Drogen",
                        "Rad",
                        "Fußgänger",
                        "Kraftfahrzeug",
                        "Anhänger",
                        "Lastkraftwagen",
                        "Omnibus",
                        "Taxi",
                        "Grundstücks",
                        "Gebäude",
                        "Dach",
                        "Keller",
                        "Treppen",
                        "Aufzugs",
                        "Fenster",
                        "Tür",
                        "Küchen",
                        "Bäder",
                        "Wärme",
                        "Kälte",
                        "Brand",
                        "Sturm",
                        "Hagel",
                        "Einbruch",
                        "Diebstahls",
                        "Betrugs",
                        "Untreue",
                        "Körperverletzungs",
                        "Beleidigungs",
                        "Nötigungs",
                        "Hausfriedensbruch",
                        "Sachbeschädigungs",
                        "Erb",
                        "Testaments",
                        "Schenkungs",
                        "Nachlass",
                        "Vermächtnis",
                        "Ausgleichs",
                        "Zugewinn",
                        "Versorgungs",
                        "Abfindungs",
                        "Sozialplan",
                        "Betriebsrats",
                        "Tarif",
                        "Überstunden",
                        "Abmahnungs",
                        "Zeugnis",
                        "Probezeit",
                        "Elternzeit",
                        "Mutterschutz",
                        "Schwerbehinderten",
                        "Arbeitslosen",
                        "Bürger",
                        "Wohngeld",
                        "Kindergeld",
                        "Eltern",
                        "Pflege",
                        "Heim",
                        "Arzt",
                        "Behandlungs",
                        "Aufklärungs",
                        "Kunst",
                        "Fehler"};

// Last parts of compounds, in lower case because they follow a stem. Where a head stands alone as
// a noun, words() gives it its capital.
const char* kHeads[] = {
    "vertrag",      "recht",        "pflicht",       "anspruch",   "klage",      "frist",
    "schaden",      "ersatz",       "kündigung",     "minderung",  "erhöhung",   "abrechnung",
    "verfahren",    "bescheid",     "gesetz",        "verordnung", "ordnung",    "urteil",
    "beschluss",    "entscheidung", "gericht",       "kammer",     "sache",      "streit",
    "wert",         "gebühr",       "kosten",        "zahlung",    "leistung",   "haftung",
    "versicherung", "verletzung",   "verstoß",       "mangel",     "schutz",     "grenze",
    "zeit",         "raum",         "stelle",        "behörde",    "amt",        "zulage",
    "geld",         "rente",        "hilfe",         "aufsicht",   "pflege",     "regelung",
    "vereinbarung", "klausel",      "erklärung",     "anzeige",    "meldung",    "prüfung",
    "gutachten",    "nachweis",     "bescheinigung", "vollmacht",  "sicherheit", "forderung",
    "schuld",       "verzug",       "zinsen",        "betrag",     "quote",      "wohnung",
    "fläche",       "bereich",      "verhältnis",    "dauer",      "ende",       "beginn",
    "art",          "weise"};

// The empty ending keeps the bare compound, so each pair of stem and head yields six spellings:
// "Mietvertrag", "Mietvertragen", "Mietvertrags" and so on. The forms need not be correct German;
// they only widen the vocabulary.
const char* kEndings[] = {"", "en", "s", "e", "n", "es"};

// A vocabulary of at least 100,000 words, most frequent first: the common words, the heads and
// stems alone, the compounds of a stem and a head, then those of two stems and a head, each with
// its inflections, in an order fixed by a generator of its own.
const std::vector<std::string>& words() {
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid and later calls cost nothing. The tables are UTF-8; the finished list is CP437,
    // one byte per character.
    static const std::vector<std::string> list = [] {
        // Serves both as the number of three-part words made and as the final size of the list.
        // The 137 common words, 74 heads, 87,912 compounds (198 x 74 x 6) and 120,000 longer words
        // give 208,123 candidates, which leaves ample room for those dropped as duplicates or as
        // searched words.
        constexpr size_t kWords = 120000;
        std::vector<std::string> out;
        for (const char* w : kCommonWords) out.push_back(w);
        // Goes through CP437 because there the first letter is a single byte even when it is an
        // umlaut; in UTF-8, u[0] would be half a letter. The word must not be empty.
        auto capital = [](std::string w) {
            std::string u = cp437::fromUtf8(w);
            u[0] = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(u[0])));
            return cp437::toUtf8(u);
        };
        for (const char* h : kHeads) out.push_back(capital(h));
        std::vector<std::string> compounds, longer;
        for (const char* st : kStems)
            for (const char* h : kHeads)
                for (const char* e : kEndings) compounds.push_back(std::string(st) + h + e);
        // The loop runs on the number of words gained and not on i, because steps that draw the
        // same stem twice add nothing.
        for (size_t i = 0; longer.size() < kWords; ++i) {
            // Two stems and a head, taken in a scattered order (a multiplicative walk).
            const size_t stems = std::size(kStems), heads = std::size(kHeads);
            // The multiplier shares no factor with the 2,901,096 combinations (198 x 198 x 74), so
            // no combination comes twice before all have been visited. For i = 1 the remainder is
            // 2,834,017, which splits into a = 43, b = 57 and h = 72: "Führerschein", "Zeugen" and
            // "art" make "Führerscheinzeugenart".
            const size_t k = (i * 2654435761u) % (stems * stems * heads);
            const size_t a = k % stems, b = k / stems % stems, h = k / stems / stems;
            // Leaves out words that double a stem, such as "Mietmiet...". The very first step, i =
            // 0, gives a = b = 0 and is skipped here.
            if (a == b) continue;
            std::string b2 = cp437::fromUtf8(kStems[b]);
            b2[0] = static_cast<char>(b2[0] | 0x20);
            longer.push_back(std::string(kStems[a]) + cp437::toUtf8(b2) + kHeads[h]);
        }
        // A fixed start value gives the same shuffle in every run. Changing it, or the constants
        // below, moves words to other ranks and so changes all data generated from them.
        uint64_t s = 0x5DEECE66Dull;
        auto scatter = [&](std::vector<std::string>& v) {
            // A Fisher-Yates shuffle from the back: position i - 1 is swapped with one of the
            // positions 0 to i - 1. The index comes from the upper bits of the state, as the low
            // bits of a generator modulo a power of two repeat after short periods. The 64-bit
            // overflow is intended and well defined for unsigned values.
            for (size_t i = v.size(); i > 1; --i) {
                s = s * 6364136223846793005ull + 1442695040888963407ull;
                std::swap(v[i - 1], v[(s >> 33) % i]);
            }
        };
        // Without this, all compounds of the first stem, "Miet", would take the best ranks after
        // the plain words and dominate the texts. The longer words need no shuffle, since the walk
        // above has already scattered them.
        scatter(compounds);
        out.insert(out.end(), compounds.begin(), compounds.end());
        // The longer words go last and so become the rarest. At least 31,877 of them are needed to
        // fill the list; those left over when it is full are dropped.
        out.insert(out.end(), longer.begin(), longer.end());
        std::vector<std::string> cp;
        cp.reserve(kWords);
        std::unordered_set<std::string> seen;
        for (const std::string& w : out) {
            // The first occurrence wins and keeps its better rank: "Recht" stands among the common
            // words, so the capitalised head "recht" is dropped here.
            if (!seen.insert(w).second) continue;
            // The words the benchmark looks for stand in no word of the vocabulary.
            std::string c = cp437::fromUtf8(w);
            std::string u = c;
            for (char& ch : u)
                ch = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(ch)));
            // Tested in upper case and anywhere in the word, because compounds can form a searched
            // word by accident: the stems "Erb" and "Bau" join to "Erbbau". If such words stayed,
            // records without a planted word would be found too. A new word to search for needs
            // its own test here.
            if (u.find("BERUFUNG") != std::string::npos || u.find("ERBBAU") != std::string::npos)
                continue;
            cp.push_back(std::move(c));
            // Stops at exactly kWords words. Ranks are positions in this filtered list, not in the
            // candidates.
            if (cp.size() == kWords) break;
        }
        return cp;
    }();
    return list;
}

// The cumulative Zipf weights of the vocabulary's ranks (exponent 1): a word's share falls with
// its rank as in natural text.
const std::vector<double>& zipf() {
    // Calls words() while it is being built, so the vocabulary exists from then on and both lists
    // have the same length.
    static const std::vector<double> cdf = [] {
        std::vector<double> c(words().size());
        double sum = 0;
        // Each entry is the sum of the weights up to its rank; a rank's own share is the
        // difference from the entry before it. Over 120,000 words the weights add up to about
        // 12.27, so "der" at rank 0 gets about 8 % and "die" half of that.
        for (size_t k = 0; k < c.size(); ++k) c[k] = sum += 1.0 / static_cast<double>(k + 1);
        // Scales the sums to the range up to 1. The last entry is divided by itself and becomes
        // exactly 1, which rank() relies on.
        for (double& x : c) x /= sum;
        return c;
    }();
    return cdf;
}

// Written in UTF-8 here and converted once by the RecordGenerator. These names reach the records
// as they are, so vocabularyHolds() has to search them as well.
const char* kGerichte[] = {"Amtsgericht Köln",      "Landgericht München I", "OLG Düsseldorf",
                           "Amtsgericht Lübeck",    "Landgericht Frankfurt", "BGH",
                           "Arbeitsgericht Essen",  "LAG Nürnberg",          "Amtsgericht Würzburg",
                           "Landgericht Göttingen", "OLG Zweibrücken",       "VG Münster"};

// Subjects used whole for about a quarter of the records; the others get two words of the
// vocabulary. They too are covered by vocabularyHolds().
const char* kStichworte[] = {
    "Mietminderung Lärm",  "Schönheitsreparaturen", "Vorfahrt an Einmündung",
    "Auffahrunfall Stau",  "Rotlichtverstoß",       "Fristlose Kündigung",
    "Überhang von Ästen",  "Pflichtteil Schenkung", "Bürgschaft Angehöriger",
    "Abmahnung Zeugnis",   "Räumungsfrist",         "Nebenkostenabrechnung",
    "Tierhaltung Wohnung", "Gewährleistung Kauf",   "Verzugszinsen"};

// A small fast generator: the data need no quality, only speed and the same bytes every run.
struct Rng {
    // The whole state of the generator. It must not be 0: the shifts and XORs of next() turn 0
    // into 0 again, and each draw would then be 0.
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Gives 0 to n - 1; n must not be 0. The remainder favours small values very slightly, which
    // does not matter for the small n used here.
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
    // A rank of the vocabulary, Zipf-distributed.
    size_t rank() {
        const auto& cdf = zipf();
        // Takes the upper 53 bits, as many as a double holds exactly, and divides them by 2 to the
        // power of 53, so 0 <= u < 1.
        double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
        // Finds the first rank whose cumulative weight is above u. With u = 0.1, rank 0 ends at
        // about 0.081 and rank 1 at about 0.122, so the result is 1. As the last weight is 1 and u
        // stays below it, the search finds an entry, and the remainder leaves the rank unchanged.
        return static_cast<size_t>(std::upper_bound(cdf.begin(), cdf.end(), u) - cdf.begin()) %
               cdf.size();
    }
};

// Expects CP437 text, one byte per letter. UTF-8 must be converted first, or the bytes of an
// umlaut would be changed singly.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    return s;
}

// Overwrites in place and keeps the length of rec: text longer than width is cut, and shorter text
// leaves the rest of the field as it was, so the field must be blank beforehand. The position at
// must lie within rec, else replace throws std::out_of_range.
void putField(std::string& rec, size_t at, size_t width, const std::string& text) {
    rec.replace(at, std::min(width, text.size()), text.substr(0, width));
}

}  // namespace

// The words are in CP437 and ordered by rank, most frequent first. The first call builds the list,
// so call it before timing anything.
const std::vector<std::string>& vocabulary() {
    return words();
}

// Tells whether the generator's own words would match a search, which would spoil the count of
// planted records. The argument must be upper-case CP437. Matches inside a word count, and an
// empty argument is held by the first word. Words are tested one at a time, so a match across two
// neighbouring words is not seen, nor are the file numbers tested.
bool vocabularyHolds(const std::string& upperCasedWord) {
    auto holds = [&](const std::string& s) {
        return upper(s).find(upperCasedWord) != std::string::npos;
    };
    for (const std::string& w : words())
        if (holds(w)) return true;
    for (const char* g : kGerichte)
        if (holds(cp437::fromUtf8(g))) return true;
    for (const char* s : kStichworte)
        if (holds(cp437::fromUtf8(s))) return true;
    return false;
}

// The texts of a generator, converted to CP437 once so that next() need not do it for each record.
// They are filled in the constructor and only read afterwards, so copies of a generator can share
// them through the pointer.
struct RecordGenerator::Tables {
    std::vector<std::string> gerichte, stichworte;
    std::array<std::string, 3> plantedForms;
};

// The same seed and planted word start the same sequence. The + 1 keeps seed 0 from giving state
// 0, on which Rng would stand still.
RecordGenerator::RecordGenerator(uint64_t seed, const std::string& plantedWordUtf8)
    : rng_(seed * 0x9E3779B97F4A7C15ull + 1), tables_(std::make_shared<Tables>()) {
    for (const char* g : kGerichte) tables_->gerichte.push_back(cp437::fromUtf8(g));
    for (const char* st : kStichworte) tables_->stichworte.push_back(cp437::fromUtf8(st));
    const std::string planted = cp437::fromUtf8(plantedWordUtf8);
    std::string lower = planted;
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'B' (0x42) into 'b' (0x62).
    // The test before it keeps an empty word from being written to.
    if (!lower.empty()) lower[0] = static_cast<char>(lower[0] | 0x20);
    // Three spellings, for example "Berufung", "BERUFUNG" and "berufung", so that a search must
    // ignore case to find all planted records.
    tables_->plantedForms = {planted, upper(planted), lower};
}

// Returns a reference to the generator's one buffer; the next call overwrites it, so use or copy
// the record before then. Each draw moves the generator on, so adding, removing or reordering
// draws changes this record and those after it. A planted record takes one draw more than an
// unplanted one.
const Record& RecordGenerator::next(const std::string& aktenzeichen, bool plant) {
    const auto& vocab = words();
    Rng rng{rng_};
    constexpr size_t kField = Datensatz::FieldWidth;
    // The fields are blanked for each record, because putField() writes only as far as the text
    // goes and the ends of the previous record would otherwise show through.
    r_.a.assign(kField, ' ');
    r_.g.assign(kField, ' ');
    r_.s.assign(kField, ' ');
    r_.t.assign(Datensatz::TextLength, ' ');
    putField(r_.a, 0, kField, aktenzeichen);
    putField(r_.g, 0, kField, tables_->gerichte[rng.below(tables_->gerichte.size())]);
    if (rng.below(4) == 0) {
        putField(r_.s, 0, kField, tables_->stichworte[rng.below(tables_->stichworte.size())]);
    } else {
        // Two words of the vocabulary past its common ones.
        const size_t common = std::size(kCommonWords);
        // Shifts the ranks past the 137 common words, so that a subject is made of nouns and not
        // of "der" and "und". Rank 0 becomes index 137, "Pflicht", since "Vertrag" and "Recht"
        // already stand among the common words. The remainder brings the highest ranks back into
        // the list.
        std::string st = vocab[common + rng.rank() % (vocab.size() - common)] + " " +
                         vocab[common + rng.rank() % (vocab.size() - common)];
        putField(r_.s, 0, kField, st);
    }
    // Gives 3 to 15 lines, so the text field must have room for at least 15 lines; the lines not
    // used stay blank.
    int lines = 3 + static_cast<int>(rng.below(13));
    // Always one of the lines written, 0 to lines - 1, so a record to be planted does get its
    // word.
    int plantLine = static_cast<int>(rng.below(static_cast<size_t>(lines)));
    for (int line = 0; line < lines; ++line) {
        // A line starts at a multiple of the line width and is filled with words up to a random
        // limit of 70 to 78 characters, which leaves the ragged right edge of typed text.
        size_t at = static_cast<size_t>(line) * Datensatz::LineWidth, end = at + 70 + rng.below(9);
        std::string text;
        // The planted word opens its line, ahead of the drawn words, so the length of the others
        // cannot push it out.
        if (plant && line == plantLine)
            text = tables_->plantedForms[rng.below(tables_->plantedForms.size())];
        while (true) {
            const std::string& w = vocab[rng.rank()];
            size_t room = end - at;
            // Counts the blank before the word, except at the start of the line. With a limit of
            // 70 and 65 characters written, a word of 4 still fits (65 + 1 + 4 = 70) and one of 5
            // does not. The first word that does not fit ends the line and is dropped.
            if (text.size() + (text.empty() ? 0 : 1) + w.size() > room) break;
            if (!text.empty()) text += ' ';
            text += w;
        }
        // About one line in four ends with a full stop, which may go one character beyond the
        // limit drawn above. The length is tested first, so a line already full makes no draw.
        if (text.size() < Datensatz::LineWidth && rng.below(4) == 0) text += '.';
        putField(r_.t, at, Datensatz::LineWidth, text);
    }
    // The draws were made on a local copy. Without this step each call would repeat the same
    // random choices.
    rng_ = rng.s;
    return r_;
}

// Returns how many records got the planted word, the number of hits a search should give.
// shape.plantSkip must not be 0, as it is used as a divisor.
int64_t writeDataDir(const std::filesystem::path& dir, const DataShape& shape) {
    RecordGenerator generator(shape.seed, shape.plantedWord);
    RubrikTable table;
    int64_t running = 0, plantedCount = 0;
    std::string target = dir.string() + "/";
    for (int r = 1; r <= shape.rubriken; ++r) {
        RecordAppender out(table, target, r);
        for (int64_t n = 1; n <= shape.recordsPerRubrik; ++n, ++running) {
            // Leaves the word out of one record in plantSkip and counts on across the Rubriken.
            // With 2 Rubriken of 15 records and plantSkip 10, the records 0, 10 and 20 go without,
            // and 27 is returned. With plantSkip 1, none is planted.
            bool plant = running % shape.plantSkip != 0;
            if (plant) ++plantedCount;
            // The running number makes each file number unique in the directory, while the year
            // repeats after 20 records: record 0 is "AZ 1/80", record 19 "AZ 20/99" and record 20
            // "AZ 21/80".
            const Record& rec =
                generator.next("AZ " + std::to_string(running + 1) + "/" +
                                   std::to_string(80 + static_cast<int>(running % 20)),
                               plant);
            out.append(rec.a, rec.g, rec.s, rec.t);
        }
        out.flush();
    }
    return plantedCount;
}

// Lists the paths by Rubrik and then by part, for all Rubriken of the table and not just those
// writeDataDir() filled. Whether a file exists is not checked here, so the caller must allow for
// missing ones.
std::vector<std::string> recordFiles(const std::filesystem::path& dir, bool aOnly) {
    RubrikTable table;
    std::vector<std::string> paths;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RubrikFileSet files(table, dir.string() + "/", r);
        for (int p = 0; p < record_part::Count; ++p)
            if (!aOnly || p == record_part::A) paths.push_back(files.path(p));
    }
    return paths;
}

RubrikRecords rubrikRecords(const std::filesystem::path& dir) {
    RubrikTable table;
    Dos dos;
    RubrikRecords records{};
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RubrikReader files(table, dir.string() + "/", r);
        if (!files.complete(dos)) {
            // -1 marks a Rubrik whose files are not complete, as distinct from 0 for one that is
            // there but empty. cutBack() relies on this mark.
            records[r] = -1;
            continue;
        }
        files.openAll();
        // A record counts only when each part holds it whole, so the smallest count wins: if one
        // part has 99 whole records and the others 100, the result is 99.
        records[r] = files.wholeRecords(record_part::A);
        for (int p = 0; p < record_part::Count; ++p)
            records[r] = std::min(records[r], files.wholeRecords(p));
    }
    return records;
}

// Expects counts that rubrikRecords() took from the same directory before records were added.
// Records appended since then are removed, but changes made inside the older ones remain.
void cutBack(const std::filesystem::path& dir, const RubrikRecords& records) {
    RubrikTable table;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        // A Rubrik that was incomplete when counted has no length to go back to and is left as it
        // is.
        if (records[r] < 0) continue;
        RubrikFileSet files(table, dir.string() + "/", r);
        files.openAll();
        // The parts have records of different sizes, so each is cut at its own byte length. All
        // parts must be cut to the same number of records, or they would no longer match each
        // other.
        for (int p = 0; p < record_part::Count; ++p) files[p].truncate(records[r] * partBytes(p));
        files.closeAll();
    }
}

}  // namespace benchdata
