#pragma once
// Saving a new record: the form into a Rubrik the user picks.

#include "app/RunState.h"

class App;

// Reads the form, asks for the Rubrik and appends the record; goes on at entry B.
Next saveNewDatensatz(App& app);
