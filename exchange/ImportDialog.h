#pragma once
// The import of records into the entry editor's session, from a JUDEX-Format directory or an
// ASCII exchange file. Started by "Import" of the entry editor (outside a change); it returns to
// the editor's key loop.

class App;

// Runs the dialog under errorContext 6 (JUDEX-Format) or 8 (ASCII-Text), whichever format is
// chosen; the context stays in force after it.
void runImportDialog(App& app);
// What an error under `errorContext` that cuts the dialog short leaves to undo: its buttons go
// and the form under its window comes back. The dialog sets this up for the error handler itself.
void closeImportDialogAfterError(App& app, int errorContext);
