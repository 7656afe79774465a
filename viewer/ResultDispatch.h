#pragma once
// How the viewer goes on after a command: rebuild its screen from the file, return to its
// command loop, go on with the next field of a change, or end.

class App;

enum class ViewerStep { Rebuild, CommandLoop, NextField, Quit };

// Acts on the resultCode that the editor, a search or a list left: Abort shows the stored record
// again, Accept writes the changed form over the record and shows it, NextField is the next
// field of a change, ShowChosen shows the record that was chosen; anything else goes on with
// the command loop.
ViewerStep dispatchResult(App& app);
