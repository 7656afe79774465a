#pragma once
// Invented records for the benchmarks: Rubriken of many records with unique Aktenzeichen
// ("AZ n/yy"), a Gericht, a Stichwort and 3 to 15 lines of German text in code page 437, umlauts
// included: words of a vocabulary of 120,000 (German legal words and their compounds), drawn
// with Zipf's law, as the words of real text are. One word can be planted into an exact share of
// the records, in a random text line and in varying letter case, so that a search for it has a
// known number of hits.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace benchdata {

// One record as its four files hold it (CP437, blank-padded to the widths of store/Datensatz.h).
struct Record {
    std::string a, g, s, t;
};

// Makes records one after the other, the same bytes for the same seed every run.
class RecordGenerator {
  public:
    explicit RecordGenerator(uint64_t seed, const std::string& plantedWordUtf8 = "Berufung");
    // The next record with this Aktenzeichen (CP437); `plant` puts the planted word into one of
    // its text lines. The record stays valid until the next call.
    const Record& next(const std::string& aktenzeichen, bool plant = false);

  private:
    struct Tables;
    uint64_t rng_;
    std::shared_ptr<Tables> tables_;
    Record r_;
};

// What a generated data directory holds.
struct DataShape {
    int rubriken = 10;
    int64_t recordsPerRubrik = 100000;
    uint64_t seed = 1;
    // Planted into every record whose running number (from 0, over all Rubriken) is not a
    // multiple of `plantSkip`: with 5, four records in five hold it.
    std::string plantedWord = "Berufung";
    int plantSkip = 5;
};

// The words of the generated text (CP437), most frequent first; none of them holds the planted
// word or any of the words the benchmark looks for without finding.
const std::vector<std::string>& vocabulary();
// Whether a word of the generated records (upper-cased) holds the word.
bool vocabularyHolds(const std::string& upperCasedWord);

// Writes the four record files of each Rubrik into `dir` (which must exist). Returns the number
// of records that hold the planted word.
int64_t writeDataDir(const std::filesystem::path& dir, const DataShape& shape);

// The paths of the record files of the ten Rubriken of `dir` (of the A files alone with
// `aOnly`), in the order of their names, as the data layer names them.
std::vector<std::string> recordFiles(const std::filesystem::path& dir, bool aOnly = false);
// The records of each Rubrik of `dir` (index 1-10): the whole records its four files all hold,
// -1 for a Rubrik whose files are not all there.
using RubrikRecords = std::array<int64_t, 11>;
RubrikRecords rubrikRecords(const std::filesystem::path& dir);
// Cuts the four files of each Rubrik back to the records `records` gives it (undoing an import
// a benchmark measured).
void cutBack(const std::filesystem::path& dir, const RubrikRecords& records);

}  // namespace benchdata
