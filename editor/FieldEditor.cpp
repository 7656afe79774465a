/*
 * Edits a field directly in its screen cells, with the cursor position shared with the caller by
 * reference. Each edit follows one pattern: take the cursor mark off, change cells or position,
 * draw the mark again. The order matters because eraseCursor paints the saved cell at the current
 * position, so moving first would write it into the wrong place. Full rows end in one of two ways,
 * with word carry for typing or without it for a pasted line.
 */
#include "editor/FieldEditor.h"

#include "editor/CommandBar.h"
#include "platform/Cp437.h"
#include "store/WordCarry.h"
#include "ui/App.h"

FieldEditor::FieldEditor(App& app, const FieldArea& area, int& cursorRow, int& cursorCol)
    : app_(app), kit_(app.kit), area_(area), row_(cursorRow), col_(cursorCol) {}

unsigned char FieldEditor::cell(int col) const {
    return kit_.readCell(row_, col);
}

void FieldEditor::put(int col, const std::string& text) {
    kit_.printCells(row_, col, cp437::zerosAsBlanks(text), area_.colour, 0);
}

// The cells are copied before any is written, so source and target may overlap. The cell left free
// keeps its old content, and the caller overwrites it. With columns 2 to 6, moving 3 to 6 right
// gives target 4 and room for 3, so the last of the four characters is dropped.
void FieldEditor::shift(int from, int to, int by) {
    if (from > to) return;
    std::string moved;
    for (int c = from; c <= to; ++c) moved.push_back(static_cast<char>(cell(c)));
    int target = from + by;
    // Cells pushed past either edge of the field are lost.
    if (target < area_.firstCol) {
        moved.erase(0, area_.firstCol - target);
        target = area_.firstCol;
    }
    int room = area_.lastCol - target + 1;
    if (static_cast<int>(moved.size()) > room) moved.resize(room > 0 ? room : 0);
    if (!moved.empty()) put(target, moved);
}

void FieldEditor::drawCursor() {
    savedCell_ = cell(col_);
    int x = Kit::GtColToX(col_), y = Kit::GtRowToY(row_);
    Screen& s = kit_.screen();
    s.fillRect(x, y + 1, x + 7, y + 13, 2);
    s.drawGlyph(x, y, savedCell_, area_.colour, -1);
    showCursorPosition(app_, row_, col_);
}

void FieldEditor::eraseCursor() {
    kit_.screen().drawGlyph(Kit::GtColToX(col_), Kit::GtRowToY(row_), savedCell_, area_.colour, 0);
}

void FieldEditor::typeCharacter(unsigned char c, bool rowEndsHere) {
    if (insertMode_) {
        eraseCursor();
        // Only the used part of the row moves. With "ABC" in columns 2 to 4 and the cursor on 3,
        // last becomes 4 and "BC" goes to columns 4 and 5; a cursor behind the text moves nothing.
        int last = area_.lastCol;
        while (last > area_.firstCol && blank(cell(last))) --last;
        // The rest of the row moves right; a character pushed past the last column is lost.
        if (last >= col_) shift(col_, last, +1);
    }
    put(col_, std::string(1, static_cast<char>(c)));
    if (++col_ > area_.lastCol) {
        if (rowEndsHere)
            completeRow();
        else
            endOfRow();
    }
    drawCursor();
}

void FieldEditor::completeRow() {
    col_ = area_.lastCol;
    if (row_ < area_.lastRow) {
        ++row_;
        col_ = area_.firstCol;
        // Set only when the cursor really moved on; in the last row a pasted Enter is still
        // treated as a new line.
        rowCompleted_ = true;
    }
}

std::string FieldEditor::takeCarriedWord(int& startCol) {
    std::string row;
    for (int c = area_.firstCol; c <= area_.lastCol; ++c) row.push_back(static_cast<char>(cell(c)));
    std::optional<size_t> start = word_carry::carriedWordStart(row);
    if (!start) return {};
    std::string word = row.substr(*start);
    startCol = area_.firstCol + static_cast<int>(*start);
    put(startCol, std::string(word.size(), ' '));
    return word;
}

void FieldEditor::endOfRow() {
    col_ = area_.lastCol;
    int wordStart = 0;
    // With columns 2 to 11 holding "ALPHA BETA", the word starts at index 6, so columns 8 to 11
    // are blanked, "BETA" goes to columns 2 to 5 of the next row and the cursor to 6.
    std::string word = app_.state.lastword ? takeCarriedWord(wordStart) : std::string();
    col_ = area_.firstCol;
    ++row_;
    if (row_ > area_.lastRow) {
        kit_.beep();
        --row_;
        // There is no next row, so the word returns to the columns it was taken from.
        if (!word.empty()) put(wordStart, word);
        col_ = area_.lastCol;
    } else if (!word.empty()) {
        put(area_.firstCol, word);
        col_ = area_.firstCol + static_cast<int>(word.size());
    }
}

void FieldEditor::backspace() {
    if (insertMode_ && col_ > area_.firstCol) {
        eraseCursor();
        // Moving the rest of the row left overwrites the character before the cursor: "ABCD" with
        // the cursor on C becomes "ACD".
        shift(col_, area_.lastCol, -1);
        blankCell(area_.lastCol);
        --col_;
        drawCursor();
        return;
    }
    eraseCursor();
    --col_;
    if (col_ >= area_.firstCol) {
        blankCell(col_);
    } else {
        col_ = area_.firstCol;
        // At the first column the cursor wraps to the end of the row above; insert mode deletes
        // nothing on the way.
        if (!insertMode_) blankCell(col_);
        col_ = area_.lastCol;
        if (--row_ < area_.firstRow) {
            kit_.beep();
            ++row_;
        }
    }
    drawCursor();
}

void FieldEditor::deleteAtCursor() {
    // The deleted character must not be painted back by eraseCursor, so the saved cell is emptied
    // first.
    savedCell_ = 0;
    eraseCursor();
    // In the last column the range is empty and shift returns at once; only the blank below is
    // written.
    shift(col_ + 1, area_.lastCol, -1);
    blankCell(area_.lastCol);
    drawCursor();
}

void FieldEditor::newLine() {
    eraseCursor();
    col_ = area_.firstCol;
    if (++row_ > area_.lastRow) {
        kit_.beep();
        row_ = area_.lastRow;
    }
    drawCursor();
}

void FieldEditor::cursorKey(unsigned char scan) {
    eraseCursor();
    switch (scan) {
        case keys::Right:
            // Right in the last column acts like typing there, so it can carry a word along.
            if (++col_ > area_.lastCol) endOfRow();
            break;
        case keys::Left:
            if (--col_ < area_.firstCol) {
                col_ = area_.lastCol;
                if (--row_ < area_.firstRow) {
                    kit_.beep();
                    row_ = area_.firstRow;
                    col_ = area_.firstCol;
                }
            }
            break;
        case keys::Up:
            if (--row_ < area_.firstRow) {
                kit_.beep();
                row_ = area_.firstRow;
            }
            break;
        case keys::Down:
            if (++row_ > area_.lastRow) {
                kit_.beep();
                row_ = area_.lastRow;
            }
            break;
        case keys::Home:
            row_ = area_.firstRow;
            col_ = area_.firstCol;
            break;
        // End means the last cell of the field, not the end of its text.
        case keys::End:
            row_ = area_.lastRow;
            col_ = area_.lastCol;
            break;
        default:
            break;
    }
    drawCursor();
}
