#pragma once
// Shared pieces of the record viewer's tests: small Rubriken of numbered records, what the form
// shows, and the counters the trace records.

#include <string>
#include <vector>

#include "tests/support/Buttons.h"
#include "tests/support/Play.h"
#include "tests/support/TraceQueries.h"
#include "viewer/ViewerBar.h"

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

// Clicks on the paging buttons of the viewer's bar.
inline const std::string kClickFirst = clickButton(viewerButtons(), viewer::First);
inline const std::string kClickPrevious = clickButton(viewerButtons(), viewer::Previous);
inline const std::string kClickNext = clickButton(viewerButtons(), viewer::Next);
inline const std::string kClickLast = clickButton(viewerButtons(), viewer::Last);

// The main menu, then Rubrik 1 (Verkehrsrecht).
inline std::string toViewer() {
    return std::string(kToMainMenu) + "key 1\n";
}

}  // namespace viewertest
