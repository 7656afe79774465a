#pragma once
// How the viewer goes on after a command: rebuild its screen from the file, return to its
// command loop, go on with the next field of a change, or end.

class App;

enum class ViewerStep { Rebuild, CommandLoop, NextField, Quit };

// Acts on the resultCode that the editor, a search or a list left: 0 shows the stored record
// again, 1 writes the changed form over the record and shows it, 2 is the next field of a
// change, 99 shows the record that was chosen; anything else goes on with the command loop.
ViewerStep dispatchResult(App& app);

// "Daten ändern": the editor on the four fields of the form in a ring until the change is
// saved or abandoned.
ViewerStep changeRecord(App& app);
