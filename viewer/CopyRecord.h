#pragma once
// Ctrl+C in the record viewer: the record shown goes on the desktop's clipboard as text.

class App;

// Puts currentDatensatz on the clipboard: the Aktenzeichen, the Gericht and the Stichwort, then
// the text lines, each on a line of its own without trailing blanks; the empty lines at the end
// of the text are left off. Pasted into the entry editor, the lines fill the fields in turn.
void copyShownRecord(App& app);
