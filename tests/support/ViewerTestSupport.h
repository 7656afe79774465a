#pragma once
// Shared pieces of the record viewer's tests: small Rubriken of numbered records, what the form
// shows, and the counters the trace records.

#include <string>
#include <vector>

#include "tests/support/Play.h"

namespace viewertest {

// Record n of the fixtures: "AZ n/95", "Gericht n", "Stichwort n", "Text n".
inline DataDir::Record numbered(int n) {
    std::string k = std::to_string(n);
    return {"AZ " + k + "/95", "Gericht " + k, "Stichwort " + k, "Text " + k};
}

// A data directory whose Rubrik `rubrik` holds records 1 to count.
inline void addNumbered(const DataDir& d, int rubrik, int count) {
    std::vector<DataDir::Record> records;
    for (int n = 1; n <= count; ++n) records.push_back(numbered(n));
    d.addRecords(rubrik, records);
}

inline std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The Aktenzeichen field of a cell dump (row 4, columns 16-75).
inline std::string shownAktenzeichen(const PlayResult& r, const std::string& cells) {
    std::string row = r.cellRow(cells, 4);
    return row.size() >= 75 ? trimRight(row.substr(15, 60)) : std::string();
}

// Every caption a button got, in order: e.g. captions(trace, 2, "Akt.:") for the record counter.
inline std::vector<std::string> captions(const std::string& trace, int button,
                                         const std::string& prefix) {
    std::vector<std::string> out;
    std::string key = "caption " + std::to_string(button) + " \"" + prefix;
    for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) {
        size_t start = at + key.size();
        out.push_back(trace.substr(start, trace.find('"', start) - start));
    }
    return out;
}

inline size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The trace from the last occurrence of `marker` on.
inline std::string after(const std::string& trace, const std::string& marker) {
    size_t at = trace.rfind(marker);
    return at == std::string::npos ? std::string() : trace.substr(at);
}

// Button centres of the viewer's bar.
constexpr const char* kClickFirst = "click 413 337\n";
constexpr const char* kClickPrevious = "click 478 337\n";
constexpr const char* kClickNext = "click 543 337\n";
constexpr const char* kClickLast = "click 607 337\n";

// The main menu, then Rubrik 1 (Verkehrsrecht).
inline std::string toViewer() {
    return std::string(kToMainMenu) + "key 1\n";
}

}  // namespace viewertest
