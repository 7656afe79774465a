/*
 * Turns the stored record, not the screen, into clipboard lines.
 */
#include "viewer/CopyRecord.h"

#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "ui/App.h"

namespace {

std::string withoutTrailingBlanks(const std::string& cp437) {
    std::string s = cp437::zerosAsBlanks(cp437);
    // For a blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
    // goes; "AB  " is cut from index 2.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

void copyShownRecord(App& app) {
    const Datensatz& d = app.store.currentDatensatz;
    std::vector<std::string> lines = {withoutTrailingBlanks(d.aktenzeichen),
                                      withoutTrailingBlanks(d.gericht),
                                      withoutTrailingBlanks(d.stichwort)};
    for (const std::string& line : d.text) lines.push_back(withoutTrailingBlanks(line));
    while (lines.size() > 3 && lines.back().empty()) lines.pop_back();
    // At least three lines arrive here, as empty head fields keep their places.
    app.kit.setClipboardLines(lines);
}
