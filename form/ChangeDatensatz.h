#pragma once
// The store half of "Daten ändern": the changed form written over the stored record.

class App;

// Reads the form and writes it over record currentRecNo of the open current set.
void changeDatensatz(App& app);
