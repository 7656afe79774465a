#pragma once
// "Blatt Drucken": the sheet of the record form as the screen shows it, for the viewer (with the
// Rubrik, record and program lines) or the editor (without them).

class App;

enum class SheetVariant { Viewer, Editor };

void printRecordSheet(App& app, SheetVariant variant);
