/*
 * Makes random but repeatable test data for the search: records built from a fixed word list, and
 * search inputs cut out of those records. The functions draw from the caller's generator, so each
 * call moves it on and the order of calls decides what comes out. Text is CP437, one byte per
 * character, which is why widths and offsets can be counted in bytes. The two Generated methods
 * change files after the fact, as a search index has to notice them.
 */
#include "tests/support/GeneratedRubriken.h"

#include <chrono>
#include <fstream>

#include "platform/Cp437.h"
#include "store/Datensatz.h"

namespace searchgen {

const std::vector<std::string>& words() {
    // Built and converted to CP437 once, on the first call; later calls return the same list.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const char* w : {"Kündigung",
                              "Mietminderung",
                              "Räumung",
                              "Schönheitsreparaturen",
                              "Bürgschaft",
                              "straße",
                              "STRASSE",
                              "Straße",
                              "§",
                              "§§",
                              "BGB",
                              "574",
                              "Abs.",
                              "IX",
                              "ZR",
                              "55/93",
                              "Überhang",
                              "ärger",
                              "Öl",
                              "café",
                              "CAFÉ",
                              "niño",
                              "Ångström",
                              "garçon",
                              "a",
                              "b",
                              "ab",
                              "der",
                              "die",
                              "Vermieter",
                              "Mieter",
                              "mieter",
                              "Widerspruch",
                              "nach",
                              "Frist",
                              "fristlos",
                              "Ämter",
                              "Übergabe",
                              "öffentlich",
                              "(1)",
                              "3/4",
                              "50%",
                              "z.B.",
                              "u.a.",
                              "Wärme",
                              "WÄRME",
                              "wärmedämmung",
                              "Zins",
                              "Zinsen",
                              "Verzugszinsen"})
            out.push_back(cp(w));
        return out;
    }();
    return list;
}

// The reverse of cp437::upperCase, found by trying the bytes from 0x80 for one whose upper case is
// c. The first match wins, and a byte without one comes back unchanged. The loop ends before 0xFF,
// as an unsigned char could never pass that value.
unsigned char lowered(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    for (unsigned char l = 0x80; l < 0xFF; ++l)
        if (l != c && cp437::upperCase(l) == c) return l;
    return c;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(cp437::upperCase(static_cast<unsigned char>(c)));
    return s;
}

std::string wordsText(std::mt19937& rng, size_t width, char blank) {
    std::string out;
    while (true) {
        const std::string& w = words()[rng() % words().size()];
        // The 1 is the room for the blank. At width 60 with 55 bytes filled, a word of 4 still
        // fits exactly, and one of 5 ends the line.
        if (out.size() + w.size() + 1 > width) break;
        if (!out.empty()) out += blank;
        out += w;
    }
    // Sometimes a word runs up to the very end, so that the next line starts a word of its own.
    if (rng() % 3 == 0) out.resize(width, 'x');
    // Fills up what is left; after the line of x above nothing is.
    out.resize(width, blank);
    return out;
}

DataDir::Record randomRecord(std::mt19937& rng, int64_t n) {
    // One kind of blank for the whole record, a space or a byte 0, so both ways of storing it are
    // searched.
    const char blank = rng() % 2 ? ' ' : '\0';
    DataDir::Record r;
    r.az = (rng() % 2 ? "IX ZR " : "7 o ") + std::to_string(n) + " / " + std::to_string(rng() % 99);
    r.gericht = wordsText(rng, 60, blank);
    r.stichwort = wordsText(rng, 60, blank);
    const size_t lines = 1 + rng() % 15;
    // The text has 15 lines of 78 bytes, 1170 in all, whatever number of them is filled.
    // typedPiece and acrossLines count on this when they cut lines by offset.
    for (size_t l = 0; l < 15; ++l)
        r.text += l < lines ? wordsText(rng, 78, blank) : std::string(78, blank);
    return r;
}

std::vector<DataDir::Record> randomRecords(std::mt19937& rng, int64_t first, int64_t count) {
    std::vector<DataDir::Record> out;
    for (int64_t n = first; n < first + count; ++n) out.push_back(randomRecord(rng, n));
    return out;
}

std::string typedPiece(std::mt19937& rng, const DataDir::Record& r) {
    std::string source;
    switch (rng() % 4) {
        case 0:
            source = r.az;
            break;
        case 1:
            source = r.gericht;
            break;
        case 2:
            source = r.stichwort;
            break;
        default:
            source = r.text.substr(78 * (rng() % 15), 78);
    }
    // Typed text has spaces where the record may have bytes 0.
    for (char& c : source)
        if (c == '\0') c = ' ';
    // The field must not be empty, as the remainder by 0 is undefined. Near the end of the field
    // substr gives a shorter piece than asked for.
    const size_t at = rng() % source.size();
    std::string piece = source.substr(at, 1 + rng() % 12);
    for (char& c : piece)
        if (rng() % 2) c = static_cast<char>(lowered(static_cast<unsigned char>(c)));
    // The extra blank may fall inside a word, so a piece need not occur in its own record.
    if (rng() % 8 == 0) piece.insert(rng() % (piece.size() + 1), " ");
    return piece;
}

std::string acrossLines(std::mt19937& rng, const DataDir::Record& r) {
    // At most 13, so that there is a following line.
    const size_t line = rng() % 14;
    std::string end = r.text.substr(78 * line, 78), start = r.text.substr(78 * (line + 1), 78);
    for (std::string* l : {&end, &start})
        for (char& c : *l)
            if (c == '\0') c = ' ';
    // On a blank line nothing is found, npos + 1 is 0 and the whole line goes; the erase below
    // empties a blank start in the same way.
    end.erase(end.find_last_not_of(' ') + 1);
    start.erase(0, start.find_first_not_of(' '));
    // From "der Frist" and "nach" with lengths 5 and 4 comes "Frist nach".
    return end.substr(end.size() - std::min<size_t>(end.size(), 1 + rng() % 8)) + " " +
           start.substr(0, 1 + rng() % 8);
}

void touchLater(const std::filesystem::path& file) {
    // Two seconds on, so the change shows even where file times are coarse.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
}

SearchIndex::Options smallChunks(uint32_t records) {
    SearchIndex::Options o;
    o.chunkRecords = records;
    return o;
}

std::array<RecordCount, 11> recordCounts(const std::string& dir) {
    const RubrikTable table;
    // Indexed by Rubrik number, so entry 0 stays unused; a Rubrik without an A file keeps its
    // initial value.
    std::array<RecordCount, 11> c{};
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        std::filesystem::path a = table.fileName(dir, r, 'A');
        if (std::filesystem::exists(a))
            c[r] = RecordCount::ofFile(static_cast<int64_t>(std::filesystem::file_size(a)),
                                       record_part::A);
    }
    return c;
}

void Generated::appendBehindTheBack(int64_t count, size_t at, const std::string& word) {
    std::mt19937 rng(5);
    auto more = randomRecords(rng, 1301, count);
    // Overwrites as many bytes as the word has, which keeps the text's length. `at` must be below
    // count.
    more[at].text.replace(0, word.size(), word);
    add(1, more);
}

void Generated::overwriteBehindTheBack(const std::string& word) const {
    const std::filesystem::path t = dir.path() / table.fileName("", 1, 'T');
    // Opening for reading as well keeps the content; out alone would empty the file.
    std::fstream io(t, std::ios::in | std::ios::out | std::ios::binary);
    // Start of record 700, counted from 0, so the file needs at least 701 records to keep its
    // size.
    io.seekp(Datensatz::TextLength * 700);
    io.write(word.data(), static_cast<std::streamsize>(word.size()));
    // Closed first, because writing out the buffer later would set the file time again.
    io.close();
    touchLater(t);
}

}  // namespace searchgen
