#pragma once
// The keyword list ("Stichwortinfo"): the Stichwort of every record of one Rubrik or of all of
// them, one line per record in file order. Reads workRubrik (14: all Rubriken, 1-10: that one);
// leaves resultCode 99 with currentThema, workRubrik and currentRecNo set when a line was chosen.
// W starts the word search over the list's Rubrik (over all Rubriken for the list of all).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/Datensatz.h"
#include "store/RecordCount.h"
#include "store/RubrikReader.h"

class App;
class Dos;
class RubrikTable;

// The lines of the listed Rubriken: per Rubrik its number of records and its S file, open and
// mapped (read record by record where the system refuses the mapping). A line keeps nothing of
// its own; its Stichwort is read when it is drawn.
struct KeywordTable {
    static constexpr size_t StichwortBytes = Datensatz::FieldWidth;
    struct Part {
        int rubrik;
        int64_t records;
    };
    std::vector<Part> parts;
    std::vector<RubrikReader> files;  // the S file of each part

    int64_t size() const;
    // Rubrik and record number of entry i (from 1).
    std::pair<int, int64_t> recordOf(int64_t i) const;
    // The Stichwort of entry i (from 1) as stored, 60 bytes; a read error throws DosError.
    std::string text(int64_t i) const;
};

// Opens the S files of the Rubriken (one whose S file is not readable is left out): whole
// records only, a part beyond the file's end reads as bytes 0.
KeywordTable loadKeywords(Dos& dos, const RubrikTable& table, const std::string& dataDir,
                          const std::array<RecordCount, 11>& counts,
                          const std::vector<int>& rubriken);

void runKeywordList(App& app);
