#pragma once
// The file-selection box: drives, directories and files to pick an exchange path with the mouse
// or the keys. Leaves its result in fileBoxResult: "" after "Abbruch"; after "OK" the current
// directory (ending in "/") in mode 5, otherwise that directory followed by the chosen file name
// (or the directory alone when no name was chosen). Returns with the pointer hidden, its buttons
// disabled and the screen under the box restored.

class App;

namespace file_box {
constexpr int Layout = 9;    // the only layout the program uses
constexpr int ModeOpen = 1;  // an existing file ("LOAD")
constexpr int ModeSave = 2;  // a file to write ("SAVE")
constexpr int ModePath = 5;  // a directory ("PFAD")
constexpr int FirstButton = 80, LastButton = 90;
}  // namespace file_box

void FileSelectBox(App& app, int layout, int mode);
