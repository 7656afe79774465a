#pragma once
// Turning the record form into stored records: the duplicate check of the Aktenzeichen, saving a
// new record into a Rubrik the user picks, and writing a changed record in place.

#include "app/RunState.h"

class App;

// Scans every Rubrik for the form's Aktenzeichen and reports each hit; sets dupCancelled = 97
// when the user cancels.
void checkAktenzeichen(App& app);
// Reads the form, asks for the Rubrik and appends the record; goes on at entry B.
Next saveNewDatensatz(App& app);
// Reads the form and writes it over record currentRecNo of the open current set.
void changeDatensatz(App& app);
