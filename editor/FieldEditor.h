#pragma once
// The typewriter on a fixed sheet: one field of the record form edited in its screen cells.
// There is no text buffer; every key reads and writes the cells themselves, so what the form
// shows is exactly what is saved or printed. Keys of the command bar are not handled here.

#include <string>
#include <utility>

#include "form/RecordForm.h"
#include "platform/Key.h"

class App;
class Kit;

class FieldEditor {
  public:
    // The cursor is the caller's: it holds the final cell when the field is left.
    FieldEditor(App& app, const FieldArea& area, int& cursorRow, int& cursorCol);

    bool insertMode() const { return insertMode_; }
    void toggleInsertMode() { insertMode_ = !insertMode_; }

    // The cursor mark over the cell, and the "Zeile:"/"Spalte:" status.
    void drawCursor();
    // The cell under the cursor again, without the mark.
    void eraseCursor();

    // A one-character key that types itself. `rowEndsHere`: the character ends a line of a
    // paste (its line end or the paste's end comes next); when it fills the row, the row is
    // done as it stands (completeRow) instead of the end-of-row step of typing.
    void typeCharacter(unsigned char c, bool rowEndsHere = false);
    // Whether the last key completed a pasted row and took the cursor to the next one: the
    // paste's line end after it is then no further step. Asking forgets it.
    bool takeCompletedRow() { return std::exchange(rowCompleted_, false); }
    void backspace();
    void deleteAtCursor();
    // A two-byte key of the cursor block; any other scan code only takes the mark off and
    // puts it back.
    void cursorKey(unsigned char scan);
    // Enter in a multi-row field: the start of the next row (the last row refuses with a beep).
    void newLine();

  private:
    static bool blank(unsigned char c) { return c == 0 || c == ' '; }
    unsigned char cell(int col) const;
    // Writes the text into the cursor row from `col`, in the field colour; bytes 0 as blanks.
    void put(int col, const std::string& text);
    void blankCell(int col) { put(col, " "); }
    // Moves the cells [from, to] of the cursor row by `by` cells (+1 right, -1 left); what
    // would move past the field is lost.
    void shift(int from, int to, int by);
    // The step after typing into the last column, or Right there: on to the next row, taking
    // the last word of the full row along when the word carry is on.
    void endOfRow();
    // A pasted line that fills its row: no word is carried; the cursor goes to the start of
    // the next row, or, in the last row (and in a one-row field), stays in the last column
    // without the beep of typing, since nothing was refused.
    void completeRow();
    // Takes the word that ends in the last column off the row; empty when there is none.
    std::string takeCarriedWord(int& startCol);

    App& app_;
    Kit& kit_;
    FieldArea area_;
    int& row_;
    int& col_;
    bool insertMode_ = true;
    unsigned char savedCell_ = 0;
    bool rowCompleted_ = false;
};
