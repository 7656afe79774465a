#pragma once
// The export engine: checks the target, asks what to do with an existing one, writes the
// records of the viewer's Rubrik (the current set) in JUDEX-Format or as an ASCII exchange file,
// shows its progress inside the export window and ends with "Datenexport beendet". It reads
// ioFormat, exchangeDir and exchangeFile; the multi-record exports leave currentRecNo one past
// the last record exported.

class App;

// The record the viewer shows (currentDatensatz, number currentRecNo).
void exportEinzelsatz(App& app);
// Records 1 to currentCount.
void exportGesamtsaetze(App& app);
// A range asked for in the input bar.
void exportSatzauswahl(App& app);
