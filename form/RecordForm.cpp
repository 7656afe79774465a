/*
 * Moves a record between the store's currentDatensatz and the screen cells. showDatensatz and
 * readRecordForm share rows and columns, so a layout change has to reach both. The drawing
 * functions hide the mouse pointer and leave it hidden.
 */
#include "form/RecordForm.h"

#include "ui/App.h"

void clearRecordArea(App& app) {
    app.kit.GtMouseHide();
    app.kit.fillBox(7, 36, 632, 295, 0);
}

void drawFormLabels(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtPrintAt(form::AktenzeichenRow, form::LabelCol, form::FieldColour, "Aktenzeichen:");
    k.GtPrintAt(form::GerichtRow, form::LabelCol, form::FieldColour, "Gericht     :");
    k.GtPrintAt(form::StichwortRow, form::LabelCol, form::FieldColour, "Stichwort   :");
}

void showDatensatz(App& app) {
    Kit& k = app.kit;
    const Datensatz& d = app.store.currentDatensatz;
    k.GtMouseHide();
    k.GtPrintAt(form::AktenzeichenRow, form::FieldFirstCol, form::FieldColour, d.aktenzeichen);
    k.GtPrintAt(form::GerichtRow, form::FieldFirstCol, form::FieldColour, d.gericht);
    k.GtPrintAt(form::StichwortRow, form::FieldFirstCol, form::FieldColour, d.stichwort);
    for (int line = 0; line < Datensatz::Lines; ++line)
        k.GtPrintAt(form::TextFirstRow + line, form::TextFirstCol, form::TextColour, d.text[line]);
}

void readRecordForm(App& app) {
    Kit& k = app.kit;
    // Changed in place: the former field values are gone from memory before the caller writes
    // anything to disk.
    Datensatz& d = app.store.currentDatensatz;
    auto readRow = [&](int row, int firstCol, int lastCol) {
        std::string out;
        // Both end columns count, hence the + 1: columns 16 to 75 give 60 characters, 2 to 79 give
        // 78.
        out.reserve(lastCol - firstCol + 1);
        for (int col = firstCol; col <= lastCol; ++col) {
            unsigned char c = k.readCell(row, col);
            // Spaces between words turn into 0 as well, so "A 1" is kept as A, 0, 1; code that
            // compares or prints fields has to treat both as blank.
            out.push_back(static_cast<char>(c == ' ' ? 0 : c));
        }
        return out;
    };
    d.aktenzeichen = readRow(form::AktenzeichenRow, form::FieldFirstCol, form::FieldLastCol);
    d.gericht = readRow(form::GerichtRow, form::FieldFirstCol, form::FieldLastCol);
    d.stichwort = readRow(form::StichwortRow, form::FieldFirstCol, form::FieldLastCol);
    for (int line = 0; line < Datensatz::Lines; ++line)
        d.text[line] = readRow(form::TextFirstRow + line, form::TextFirstCol, form::TextLastCol);
}
