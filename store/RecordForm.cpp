/*
 * Moves the current record between app.store.currentDatensatz and the character screen. The draw
 * functions put labels and contents at fixed rows, and readRecordForm() rebuilds the record from
 * the screen cells themselves. Both directions must use the same positions, or the record would
 * take in text from other parts of the screen.
 */
#include "store/RecordForm.h"

#include "app/App.h"

void drawFormLabels(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtPrintAt(4, 2, 14, "Aktenzeichen:");
    k.GtPrintAt(5, 2, 14, "Gericht     :");
    k.GtPrintAt(6, 2, 14, "Stichwort   :");
}

void showDatensatz(App& app) {
    Kit& k = app.kit;
    const Datensatz& d = app.store.currentDatensatz;
    k.GtMouseHide();
    k.GtPrintAt(4, form::FieldFirstCol, 14, d.aktenzeichen);
    k.GtPrintAt(5, form::FieldFirstCol, 14, d.gericht);
    k.GtPrintAt(6, form::FieldFirstCol, 14, d.stichwort);
    for (int line = 0; line < Datensatz::Lines; ++line)
        k.GtPrintAt(form::TextFirstRow + line, form::TextFirstCol, 15, d.text[line]);
}

void readRecordForm(App& app) {
    Kit& k = app.kit;
    Datensatz& d = app.store.currentDatensatz;
    auto readRow = [&](int row, int firstCol, int lastCol) {
        std::string out;
        out.reserve(lastCol - firstCol + 1);
        for (int col = firstCol; col <= lastCol; ++col) {
            unsigned char c = k.readCell(row, col);
            // Every blank becomes a byte 0, inner ones too: "A B" is read as A, 0, B, then zeros
            // up to the last column.
            out.push_back(static_cast<char>(c == ' ' ? 0 : c));
        }
        return out;
    };
    d.aktenzeichen = readRow(4, form::FieldFirstCol, form::FieldLastCol);
    d.gericht = readRow(5, form::FieldFirstCol, form::FieldLastCol);
    d.stichwort = readRow(6, form::FieldFirstCol, form::FieldLastCol);
    for (int line = 0; line < Datensatz::Lines; ++line)
        d.text[line] = readRow(form::TextFirstRow + line, form::TextFirstCol, form::TextLastCol);
}
