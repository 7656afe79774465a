#pragma once
// The viewer's thirteen buttons: the two counters at the top left ("Ges.:", "Akt.:") and the
// command bar at the foot of the screen, with the keys that reach each command.

#include <span>
#include <string>

#include "platform/Key.h"
#include "ui/DialogKit.h"

class App;

namespace viewer {
// Command numbers are the button numbers.
enum Command {
    NoCommand = -1,
    TotalCounter = 1,
    RecordCounter = 2,
    Quit = 3,
    Print = 4,
    WordSearch = 5,
    First = 6,
    Previous = 7,
    Next = 8,
    Last = 9,
    Memo = 10,
    Export = 11,
    Keywords = 12,
    Change = 13,
};
// Quitting the viewer disables the buttons of this range.
constexpr int FirstButton = 0, LastButton = 16;
}  // namespace viewer

// The viewer's buttons in the order they are defined: the two counters (no caption), then the
// commands 3-13.
std::span<const ButtonSpec> viewerButtons();
// Defines the counters without caption, then the commands 3-13 with their captions.
void defineViewerButtons(App& app);
// The caption of a command button (3-13).
std::string viewerCaption(int command);
// Redraws "Ges.:" with currentCount and "Akt.:" with currentRecNo.
void drawViewerCounters(App& app);
// Defines the two counters again and captions them: after the export dialog, whose dialogs
// reuse the low button numbers.
void restoreViewerCounters(App& app);
// Redraws "Akt.:" only.
void drawRecordNumberCounter(App& app);
// The command a key gives, or NoCommand.
int viewerCommandForKey(const Key& key);
