/*
 * Prints the form as it stands on the screen, for the viewer or the editor. The rows are read back
 * cell by cell, so the sheet shows edits not yet saved. The viewer's sheet adds a blank line
 * before the text and a footer that names the Rubrik and the record number.
 */
#include "viewer/PrintSheet.h"

#include "app/App.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "store/RecordForm.h"

namespace {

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
        // The rule is as long as the heading above it: 19 or 20 characters. A changed heading
        // needs a changed number.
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
        // The begun sheet is given up before the error travels on to the handler of the calling
        // screen.
        p.abandonSheet();
        throw;
    }
    app.kit.GtMouseShow();
}
