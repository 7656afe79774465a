#pragma once
// The selection list of the hit lists and the keyword list: a framed panel with 17 visible
// lines, a highlight bar on the current line, the buttons ESC, ▼, ▲ and (hit lists) W, and a
// header. The highlight moves one line at a time by the cursor keys, the buttons or the mouse;
// Enter or a second click chooses. Only the visible lines are ever drawn, so a list opens and
// moves at once whatever its length.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class App;

enum class ListForm { HitsAllRubriken, HitsOneRubrik, Keywords };

// Kit button numbers of the list.
namespace list_button {
constexpr int NewSearch = 95;  // "W"
constexpr int Area = 96;       // the list area
constexpr int Esc = 97;
constexpr int Down = 98;  // ▼
constexpr int Up = 99;    // ▲; first drawn as the panel
}  // namespace list_button

// One text of a line and the x where it starts.
struct LineText {
    int x;
    std::string text;
};

struct ListContent {
    int64_t count = 0;  // entries 1 to count
    // The texts of entry i (from 1).
    std::function<std::vector<LineText>(int64_t)> line;
    // The Stichwort the all-Rubriken hit list shows below the list for entry i.
    std::function<std::string(int64_t)> stichwort;
    std::string header;    // the header text
    std::string infoText;  // the info bar of the all-Rubriken hit list
    // Called at every poll while the list waits (the hit list: the memo file written meanwhile).
    std::function<void()> poll;
};

enum class ListEnd { Chosen, Left, NewSearch };
struct ListOutcome {
    ListEnd end = ListEnd::Left;
    int64_t index = 0;  // the chosen entry; 0 when an empty list was "chosen"
};

// Shows the list and runs it until the user chooses, leaves or asks for a new search. A DosError
// while it is shown (a line's text that cannot be read, a failure that `poll` raises) closes the
// list, as Esc does, and goes on as the error it is.
ListOutcome runSelectionList(App& app, ListForm form, const ListContent& content);

// The geometry of the list's lines (pixels).
namespace list_line {
constexpr int Visible = 17;
constexpr int FirstBandTop = 68, Height = 10, TextOffset = 2;
}  // namespace list_line
