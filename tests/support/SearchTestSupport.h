#pragma once
// Shared pieces of the search's harness tests: the hits a memo file names, the lines of the
// selection list and the places to click in it.

#include <string>
#include <utility>
#include <vector>

#include "search/MemoFile.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace searchtest {

using viewertest::shownAktenzeichen;

// (Rubrik, record number) of every hit of a memo file's bytes, in order.
inline std::vector<std::pair<int, int64_t>> memoHits(const std::string& bytes) {
    HitTable hits = parseMemo(bytes);
    std::vector<std::pair<int, int64_t>> out;
    for (size_t i = 0; i < hits.size(); ++i) out.push_back({hits.hit(i).rubrik, hits.hit(i).recNo});
    return out;
}

// The main menu's word search over all Rubriken with `input` typed.
inline std::string searchFromMenu(const std::string& input) {
    return std::string(kToMainMenu) + "key s\ntype " + input + "\nkey Enter\n";
}

// The viewer of Rubrik `rubrik` (1-9).
inline std::string toViewer(int rubrik) {
    return std::string(kToMainMenu) + "key " + std::to_string(rubrik) + "\n";
}

// A click on visible line k (0-16) of the list.
inline std::string clickLine(int k, int x = 300) {
    return "click " + std::to_string(x) + " " + std::to_string(72 + 10 * k) + "\n";
}

// The buttons of the wide lists (one-Rubrik hit list and keyword list).
constexpr const char* kClickEsc = "click 75 249\n";
constexpr const char* kClickDown = "click 110 249\n";
constexpr const char* kClickUp = "click 145 249\n";
constexpr const char* kClickW = "click 180 249\n";

// Whether the trace drew `text` at (y, x) in the list's colour.
inline std::string listText(int y, int x, const std::string& text) {
    return "text " + std::to_string(y) + " " + std::to_string(x) + " 14 \"" + text + "\"";
}

// Records with a Stichwort of their own: "Wort n".
inline std::vector<DataDir::Record> worded(int count) {
    std::vector<DataDir::Record> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(
            {"AZ " + std::to_string(n) + "/95", "Gericht", "Wort " + std::to_string(n), "Text"});
    return records;
}

}  // namespace searchtest
