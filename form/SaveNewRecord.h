#pragma once
// Saving a new record: the form into a Rubrik the user picks.

#include "ui/RunState.h"

class App;

// Reads the form, asks for the Rubrik and appends the record; goes on at entry B.
Next saveNewDatensatz(App& app);
