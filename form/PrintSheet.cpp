#include "form/PrintSheet.h"

#include "form/RecordForm.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"

namespace {

// How long the note that the sheet went off stays over the status area.
constexpr int kPrintedNoteMs = 1500;
// The longest printer name the note shows in full (the note ends at column 79).
constexpr size_t kNoteNameChars = 39;

// A print job leaves no trace on the screen, and a spooled job may take a while to come out:
// the status area says briefly where the sheet went, then shows what it showed before.
void showPrintedNote(App& app) {
    Kit& k = app.kit;
    std::string name = cp437::fromUtf8(app.printer.destinationName());
    if (name.size() > kNoteNameChars) name = name.substr(0, kNoteNameChars - 3) + "...";
    std::string note = name.empty() ? "Ausdruck gesendet" : "Ausdruck an " + name + " gesendet";
    int level = k.savedAreaCount();
    k.GtSaveArea(131, 310, 632, 345);
    k.fillBox(131, 310, 632, 345, 7);
    k.printCells(24, 20, note, 0, 7);
    k.pause(kPrintedNoteMs);
    k.GtRestoreArea(level);
}

// The cells of a form row across the whole form width; blank cells print as spaces.
std::string formLine(App& app, int row) {
    std::string line;
    line.reserve(form::TextLastCol - form::TextFirstCol + 1);
    for (int col = form::TextFirstCol; col <= form::TextLastCol; ++col)
        line.push_back(static_cast<char>(app.kit.readCell(row, col)));
    return cp437::zerosAsBlanks(line);
}

}  // namespace

void printRecordSheet(App& app, SheetVariant variant) {
    Printer& p = app.printer;
    bool viewer = variant == SheetVariant::Viewer;
    app.kit.GtMouseHide();
    p.beginSheet();
    try {
        p.printLine(viewer ? "JUDEX-Datenausdruck" : "JUDEX-Editorausdruck");
        p.printLine(std::string(viewer ? 19 : 20, '-'));
        p.printLine("");
        for (int row = form::AktenzeichenRow; row <= form::TextLastRow; ++row) {
            if (viewer && row == form::TextFirstRow) p.printLine("");
            p.printLine(formLine(app, row));
        }
        if (viewer) {
            for (int i = 0; i < 3; ++i) p.printLine("");
            p.printLine("Rubrik    : " + app.store.table.caption(app.state.workRubrik));
            p.printLine("Datensatz : " + numText(app.store.currentRecNo));
            p.printLine("Programm  : JUDEX V2.0 d");
        }
        p.endSheet();
    } catch (const DosError&) {
        p.abandonSheet();
        throw;
    }
    showPrintedNote(app);
    app.kit.GtMouseShow();
}
