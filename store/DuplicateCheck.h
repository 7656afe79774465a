#pragma once
// The duplicate check of the Aktenzeichen: two references are the same when they agree after
// dropping every blank and upper-casing, so "1 BvR 12/95" finds "1bvr12/95".

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/DialogKit.h"
#include "store/AktenzeichenIndex.h"
#include "store/Datensatz.h"

// The reference reduced for comparison: spaces and bytes 0 removed, a-z and the CP437 letters
// ä ö ü é ñ å ç upper-cased; every other byte (ß included) as it is.
std::string compareKey(const std::string& aktenzeichen);

class App;

// The buttons of the dialog of a hit: Cancel, OK, Zeigen; the stored record's window has
// CANCEL (as number Show) and OK.
namespace duplicate_dialog {
constexpr int Cancel = 97, Show = 98, Ok = 99;
}  // namespace duplicate_dialog
std::span<const ButtonSpec> duplicateHitButtons();
std::span<const ButtonSpec> storedRecordButtons();

// Scans every Rubrik for the form's Aktenzeichen and reports each hit; sets dupCancelled to
// duplicate::Cancelled when the user cancels.
void checkAktenzeichen(App& app);

// After the editor left the form's field `field`: when that is the Aktenzeichen, left by
// anything but QUIT, with "AZ-Kontrolle" on, runs the check. True when the user cancelled it:
// the flag is reset and the Aktenzeichen is edited again.
bool duplicateCheckCancelled(App& app, int field);

// The stored records of dataDir whose compare key is `key`, in Rubrik order and then record
// order, from the key index (brought up to date first; an A file that cannot be read is an
// error, a missing one a Rubrik without records).
std::vector<AktenzeichenIndex::Hit> storedDuplicates(App& app, const std::string& key);
// Record recNo of Rubrik r in dataDir, read without opening any file for writing.
Datensatz readStoredRecord(App& app, int rubrik, int64_t recNo);
