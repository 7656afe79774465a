#include "store/SaveRecords.h"

#include "app/App.h"

// Placeholders until saving exists.
void checkAktenzeichen(App&) {}
Next saveNewDatensatz(App&) { return Next::EnterRubrikB; }
void changeDatensatz(App&) {}
