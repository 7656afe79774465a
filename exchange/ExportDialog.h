#pragma once
// The export of records of the viewer's Rubrik, in JUDEX-Format or as an ASCII exchange file.
// Started by "Export" of the record viewer with the current set open; it returns to the viewer's
// command loop, currentRecNo possibly moved by the export.

class App;

// Runs the dialog under errorContext 7, which stays in force after it.
void runExportDialog(App& app);
// What an error that cuts the dialog short leaves to undo: its buttons go, the form under its
// window comes back, and the export target closes (the viewer's own files stay open). The dialog
// sets this up for the error handler itself.
void closeExportDialogAfterError(App& app);
