#include "viewer/PrintSheet.h"

#include "app/App.h"
#include "platform/TextFormat.h"

namespace {

// The 78 cells of a form row from column 2 to 79; blank cells print as spaces.
std::string formLine(App& app, int row) {
    std::string line;
    line.reserve(78);
    for (int col = 2; col <= 79; ++col) {
        unsigned char c = app.kit.readCell(row, col);
        line.push_back(c == 0 ? ' ' : static_cast<char>(c));
    }
    return line;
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
        for (int row = 4; row <= 21; ++row) {
            if (viewer && row == 7) p.printLine("");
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
    app.kit.GtMouseShow();
}
