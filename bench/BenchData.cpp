#include "bench/BenchData.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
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

const std::vector<std::string>& words() {
    static const std::vector<std::string> list = [] {
        const char* utf8[] = {"Der",
                              "die",
                              "das",
                              "Kläger",
                              "Beklagte",
                              "Mieter",
                              "Vermieter",
                              "Kündigung",
                              "fristlos",
                              "ordentlich",
                              "Mietzins",
                              "Nebenkosten",
                              "Räumung",
                              "Wohnung",
                              "Schönheit",
                              "Reparaturen",
                              "Minderung",
                              "Lärm",
                              "Feuchtigkeit",
                              "Schimmel",
                              "Gutachten",
                              "Sachverständige",
                              "Zeuge",
                              "Aussage",
                              "glaubhaft",
                              "Unfall",
                              "Kreuzung",
                              "Vorfahrt",
                              "Ampel",
                              "Rotlicht",
                              "Fahrverbot",
                              "Bußgeld",
                              "Führerschein",
                              "Geschwindigkeit",
                              "Überholen",
                              "Arbeitgeber",
                              "Arbeitnehmer",
                              "Lohn",
                              "Überstunden",
                              "Abmahnung",
                              "Zeugnis",
                              "Urlaub",
                              "Krankheit",
                              "Anspruch",
                              "begründet",
                              "unbegründet",
                              "zulässig",
                              "unzulässig",
                              "Frist",
                              "versäumt",
                              "Wiedereinsetzung",
                              "Kosten",
                              "trägt",
                              "Streitwert",
                              "Euro",
                              "gemäß",
                              "Paragraph",
                              "Absatz",
                              "Satz",
                              "Gesetz",
                              "Grundstück",
                              "Nachbar",
                              "Grenze",
                              "Baum",
                              "Überhang",
                              "Erbe",
                              "Testament",
                              "Pflichtteil",
                              "Schenkung",
                              "Vertrag",
                              "Kaufpreis",
                              "Mangel",
                              "Gewährleistung",
                              "Rücktritt",
                              "Schadensersatz",
                              "Verzug",
                              "Zinsen",
                              "Mahnung",
                              "Vollstreckung",
                              "Pfändung",
                              "Gläubiger",
                              "Schuldner",
                              "Bürgschaft",
                              "Sicherheit",
                              "Hinterlegung",
                              "Einspruch",
                              "Widerspruch",
                              "Bescheid",
                              "Behörde",
                              "Verwaltung",
                              "öffentlich",
                              "privat",
                              "Interesse",
                              "Abwägung",
                              "Ermessen",
                              "und",
                              "oder",
                              "nicht",
                              "mit",
                              "für",
                              "über",
                              "gegen",
                              "nach",
                              "wegen",
                              "trotz",
                              "während",
                              "außerdem",
                              "jedoch",
                              "daher",
                              "insoweit",
                              "Kammer",
                              "Senat",
                              "Richter",
                              "Verhandlung",
                              "Beweis",
                              "Tatsache",
                              "Würdigung",
                              "Ergebnis",
                              "Höhe",
                              "Betrag",
                              "März",
                              "Mai",
                              "Juli",
                              "Oktober",
                              "Dezember",
                              "Straße",
                              "Gebäude",
                              "Dach",
                              "Küche",
                              "Bäder",
                              "Tür",
                              "Fenster",
                              "Heizung",
                              "Wärme",
                              "Kälte",
                              "Hund",
                              "Katze",
                              "Tierhaltung",
                              "Ruhezeit",
                              "Musik",
                              "ÄNDERUNG",
                              "ÖFFNUNG",
                              "ÜBERGABE",
                              "§",
                              "Nr.",
                              "1994",
                              "1995",
                              "12.000",
                              "3/4",
                              "50%"};
        std::vector<std::string> out;
        for (const char* w : utf8) out.push_back(cp437::fromUtf8(w));
        return out;
    }();
    return list;
}

const char* kGerichte[] = {"Amtsgericht Köln",      "Landgericht München I", "OLG Düsseldorf",
                           "Amtsgericht Lübeck",    "Landgericht Frankfurt", "BGH",
                           "Arbeitsgericht Essen",  "LAG Nürnberg",          "Amtsgericht Würzburg",
                           "Landgericht Göttingen", "OLG Zweibrücken",       "VG Münster"};

const char* kStichworte[] = {
    "Mietminderung Lärm",  "Schönheitsreparaturen", "Vorfahrt an Einmündung",
    "Auffahrunfall Stau",  "Rotlichtverstoß",       "Fristlose Kündigung",
    "Überhang von Ästen",  "Pflichtteil Schenkung", "Bürgschaft Angehöriger",
    "Abmahnung Zeugnis",   "Räumungsfrist",         "Nebenkostenabrechnung",
    "Tierhaltung Wohnung", "Gewährleistung Kauf",   "Verzugszinsen"};

// A small fast generator: the data need no quality, only speed and the same bytes every run.
struct Rng {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    return s;
}

void putField(std::string& rec, size_t at, size_t width, const std::string& text) {
    rec.replace(at, std::min(width, text.size()), text.substr(0, width));
}

}  // namespace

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

struct RecordGenerator::Tables {
    std::vector<std::string> gerichte, stichworte;
    std::array<std::string, 3> plantedForms;
};

RecordGenerator::RecordGenerator(uint64_t seed, const std::string& plantedWordUtf8)
    : rng_(seed * 0x9E3779B97F4A7C15ull + 1), tables_(std::make_shared<Tables>()) {
    for (const char* g : kGerichte) tables_->gerichte.push_back(cp437::fromUtf8(g));
    for (const char* st : kStichworte) tables_->stichworte.push_back(cp437::fromUtf8(st));
    const std::string planted = cp437::fromUtf8(plantedWordUtf8);
    std::string lower = planted;
    if (!lower.empty()) lower[0] = static_cast<char>(lower[0] | 0x20);
    tables_->plantedForms = {planted, upper(planted), lower};
}

const Record& RecordGenerator::next(const std::string& aktenzeichen, bool plant) {
    const auto& vocab = words();
    Rng rng{rng_};
    constexpr size_t kField = Datensatz::FieldWidth;
    r_.a.assign(kField, ' ');
    r_.g.assign(kField, ' ');
    r_.s.assign(kField, ' ');
    r_.t.assign(Datensatz::TextLength, ' ');
    putField(r_.a, 0, kField, aktenzeichen);
    putField(r_.g, 0, kField, tables_->gerichte[rng.below(tables_->gerichte.size())]);
    putField(r_.s, 0, kField, tables_->stichworte[rng.below(tables_->stichworte.size())]);
    int lines = 3 + static_cast<int>(rng.below(13));
    int plantLine = static_cast<int>(rng.below(static_cast<size_t>(lines)));
    for (int line = 0; line < lines; ++line) {
        size_t at = static_cast<size_t>(line) * Datensatz::LineWidth, end = at + 70 + rng.below(9);
        std::string text;
        if (plant && line == plantLine)
            text = tables_->plantedForms[rng.below(tables_->plantedForms.size())];
        while (true) {
            const std::string& w = vocab[rng.below(vocab.size())];
            size_t room = end - at;
            if (text.size() + (text.empty() ? 0 : 1) + w.size() > room) break;
            if (!text.empty()) text += ' ';
            text += w;
        }
        if (text.size() < Datensatz::LineWidth && rng.below(4) == 0) text += '.';
        putField(r_.t, at, Datensatz::LineWidth, text);
    }
    rng_ = rng.s;
    return r_;
}

int64_t writeDataDir(const std::filesystem::path& dir, const DataShape& shape) {
    RecordGenerator generator(shape.seed, shape.plantedWord);
    RubrikTable table;
    int64_t running = 0, plantedCount = 0;
    std::string target = dir.string() + "/";
    for (int r = 1; r <= shape.rubriken; ++r) {
        RecordAppender out(table, target, r);
        for (int64_t n = 1; n <= shape.recordsPerRubrik; ++n, ++running) {
            bool plant = running % shape.plantSkip != 0;
            if (plant) ++plantedCount;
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
            records[r] = -1;
            continue;
        }
        files.openAll();
        records[r] = files.wholeRecords(record_part::A);
        for (int p = 0; p < record_part::Count; ++p)
            records[r] = std::min(records[r], files.wholeRecords(p));
    }
    return records;
}

void cutBack(const std::filesystem::path& dir, const RubrikRecords& records) {
    RubrikTable table;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        if (records[r] < 0) continue;
        RubrikFileSet files(table, dir.string() + "/", r);
        files.openAll();
        for (int p = 0; p < record_part::Count; ++p) files[p].truncate(records[r] * partBytes(p));
        files.closeAll();
    }
}

}  // namespace benchdata
