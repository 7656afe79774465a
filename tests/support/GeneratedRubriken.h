#pragma once
// Generated Rubriken for the tests of the search and its index: records of German legal words
// with umlauts, ß, §, digits, short words and both letter cases, their blanks spaces or bytes 0
// as the record form saves them; and inputs a user might type for them (pieces of the records,
// "+" pairs, terms with blanks, in varying letter case).

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "store/RecordCount.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"
#include "tests/support/Play.h"

namespace searchgen {

// The words of the generated records (code page 437).
const std::vector<std::string>& words();
// The lower case of a letter the search upper-cases (the input a user might type).
unsigned char lowered(unsigned char c);
// The search's upper-casing of a whole string.
std::string upper(std::string s);
// Words of the vocabulary joined by `blank` (a space, or byte 0), `width` bytes.
std::string wordsText(std::mt19937& rng, size_t width, char blank);
// Record n: an Aktenzeichen with its number, a Gericht, a Stichwort and 1 to 15 text lines.
DataDir::Record randomRecord(std::mt19937& rng, int64_t n);
std::vector<DataDir::Record> randomRecords(std::mt19937& rng, int64_t first, int64_t count);
// A piece of the record as a user would type it: a word or part of one, two words of a line
// with a blank between, an Aktenzeichen with other blanks, in varying letter case.
std::string typedPiece(std::mt19937& rng, const DataDir::Record& r);
// The end of one text line and the start of the next as a phrase ("...mieter nach" + " " +
// "Frist..."): its words stand in two lines, so the record holds the phrase in neither.
std::string acrossLines(std::mt19937& rng, const DataDir::Record& r);
// Another program changes a file: its time of change is moved on, as a later write gives it.
void touchLater(const std::filesystem::path& file);
// An index made in chunks of `records` records (several chunks in a small Rubrik).
SearchIndex::Options smallChunks(uint32_t records = 512);
// The counts of the Rubriken of `dir` (ending in "/") as the program takes them: the A file's
// size / 60.
std::array<RecordCount, 11> recordCounts(const std::string& dir);

struct Generated {
    DataDir dir;
    RubrikTable table;
    Dos dos;
    std::string path;
    std::map<int, std::vector<DataDir::Record>> records;

    // Rubrik 1 of `first` records (several chunks of 512), Rubrik 2 of `second`, Rubrik 3 of 40.
    explicit Generated(uint32_t seed = 7, int64_t first = 1300, int64_t second = 300)
        : path(dir.path().string() + "/") {
        std::mt19937 rng(seed);
        add(1, randomRecords(rng, 1, first));
        add(2, randomRecords(rng, 1, second));
        add(3, randomRecords(rng, 1, 40));
        // Rubrik 3's T file ends in the middle of record 31: the rest reads as bytes 0.
        std::filesystem::resize_file(dir.path() / "JXKACT.jxd", 30 * 1170 + 500);
    }
    // A data directory of its own with the same records as `from`.
    Generated(const Generated& from) : path(dir.path().string() + "/"), records(from.records) {
        for (const auto& e : std::filesystem::directory_iterator(from.dir.path()))
            if (e.path().extension() == ".jxd")
                std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    }
    void add(int r, const std::vector<DataDir::Record>& more) {
        dir.addRecords(r, more);
        auto& all = records[r];
        all.insert(all.end(), more.begin(), more.end());
    }
    // The counts as the program takes them: the A file's size / 60.
    std::array<RecordCount, 11> counts() const { return recordCounts(path); }
    // Another program appends `count` records to Rubrik 1, the one at `at` (from 0) with
    // `word` at the start of its text.
    void appendBehindTheBack(int64_t count, size_t at, const std::string& word);
    // Another program writes `word` over the start of record 701's text in Rubrik 1, in place
    // at the same size, and the file's time moves on.
    void overwriteBehindTheBack(const std::string& word) const;
    std::vector<std::string> inputs(uint32_t seed, int count) const {
        std::mt19937 rng(seed);
        std::vector<std::string> out = {"Erbbaurecht",    "ZZZ",     "a",   "ÄB",  "§",
                                        "§ 574",          "ß",       "a+b", "ab+", "+",
                                        "straße+strasse", "ix zr 12"};
        for (std::string& s : out) s = cp(s);
        auto record = [&]() -> const DataDir::Record& {
            const auto& rs = records.at(rng() % 3 ? 1 : 2);
            return rs[rng() % rs.size()];
        };
        for (int i = 0; i < count; ++i) {
            switch (rng() % 8) {
                case 0:
                    out.push_back(typedPiece(rng, record()) + "+" + typedPiece(rng, record()));
                    break;
                case 1: {
                    // Both terms from one record, mostly from two of its parts.
                    const DataDir::Record& r = record();
                    out.push_back(typedPiece(rng, r) + "+" + typedPiece(rng, r));
                    break;
                }
                case 2:
                    out.push_back(acrossLines(rng, record()));
                    break;
                default:
                    out.push_back(typedPiece(rng, record()));
            }
        }
        return out;
    }
};

}  // namespace searchgen
