#pragma once
// The duplicate check of the Aktenzeichen on the screen: every stored record with the form's
// reference is reported in a small dialog, whose "Zeigen" shows the stored record in full.

#include <span>

#include "ui/DialogKit.h"

class App;

// The buttons of the dialog of a hit: Cancel, OK, Zeigen; the stored record's window has
// CANCEL (as number Show) and OK.
namespace duplicate_dialog {
constexpr int Cancel = 97, Show = 98, Ok = 99;
}  // namespace duplicate_dialog
std::span<const ButtonSpec> duplicateHitButtons();
std::span<const ButtonSpec> storedRecordButtons();

// Scans every Rubrik for the form's Aktenzeichen and reports each hit (in the viewer's change
// mode every hit but the record being changed); sets dupCancelled to duplicate::Cancelled when
// the user cancels.
void checkAktenzeichen(App& app);

// After the editor left the form's field `field`: when that is the Aktenzeichen, left by
// anything but QUIT, with "AZ-Kontrolle" on, runs the check. True when the user cancelled it:
// the flag is reset and the Aktenzeichen is edited again.
bool duplicateCheckCancelled(App& app, int field);
