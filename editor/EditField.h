#pragma once
// The field editor: edits one field of the record form in place, in its cells, and leaves
// resultCode result::Abort (quit), result::Accept or result::NextField. It builds the command bar
// around it.

class App;

// Arguments in this order: last row, first row, last column, first column, the cursor start
// (in-out: the final cursor cell on return), the field colour.
void editField(App& app, int lastRow, int firstRow, int lastCol, int firstCol, int& cursorRow,
               int& cursorCol, int colour);
