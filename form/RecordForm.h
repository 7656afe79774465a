#pragma once
// The record form on the screen's text grid: labels in rows 4-6, the fields Aktenzeichen,
// Gericht, Stichwort in rows 4-6 at columns 16-75, the text in rows 7-21 at columns 2-79.
// While a record is typed the cells are its only copy; a blank cell reads back as 0.

class App;

// One field of the form: its cells and its colour (on background 0).
struct FieldArea {
    int lastRow, firstRow, lastCol, firstCol;
    int colour;
    bool multiRow() const { return lastRow > firstRow; }
};

namespace form {
constexpr int AktenzeichenRow = 4, GerichtRow = 5, StichwortRow = 6;
constexpr int LabelCol = 2;
constexpr int FieldFirstCol = 16, FieldLastCol = 75;
constexpr int TextFirstRow = 7, TextLastRow = 21, TextFirstCol = 2, TextLastCol = 79;
constexpr int FieldColour = 14, TextColour = 15;

// Aktenzeichen, Gericht, Stichwort, text: the order in which the editor visits them.
enum Field { Aktenzeichen, Gericht, Stichwort, Text, FieldCount };
constexpr FieldArea Fields[FieldCount] = {
    {AktenzeichenRow, AktenzeichenRow, FieldLastCol, FieldFirstCol, FieldColour},
    {GerichtRow, GerichtRow, FieldLastCol, FieldFirstCol, FieldColour},
    {StichwortRow, StichwortRow, FieldLastCol, FieldFirstCol, FieldColour},
    {TextLastRow, TextFirstRow, TextLastCol, TextFirstCol, TextColour},
};
}  // namespace form

// The record area, the rectangle from pixel (7, 36) to (632, 295) that holds rows 4 to 21 and so
// the form, filled black: labels, fields and text are gone. The main screen clears it when no
// Rubrik is open, the info screen before it draws there.
void clearRecordArea(App& app);
void drawFormLabels(App& app);
// Prints currentDatensatz into the form at full width, so every cell is overwritten.
void showDatensatz(App& app);
// Reads the form's cells into currentDatensatz, every blank cell as byte 0.
void readRecordForm(App& app);
