#pragma once
// The buttons of the main screen by number. The main menu reports a click by these numbers, and
// every screen started from it disables the range it defined before it takes the screen over.

namespace main_button {
constexpr int Title = 0;  // the program title bar; also the Thema caption's number
constexpr int FirstRubrik = 1, LastRubrik = 10;
constexpr int NewData = 11;  // "Neue Daten eingeben"
constexpr int Quit = 12;
constexpr int InfoSet = 13;                     // "INFO/SET"
constexpr int FirstCount = 14, LastCount = 23;  // the count boxes: 14-18 left, 19-23 right
constexpr int Liste = 24;
constexpr int Hilfe = 25;
constexpr int Suchen = 26;
constexpr int Memo = 27;
constexpr int Status = 28;  // "Datenspeicher:" and "Gesamtdatensätze:" share it
constexpr int Last = Status;
// Pressed ESC on the main menu: QUIT without the flash of the dispatch (no button has it).
constexpr int EscQuit = 100;
}  // namespace main_button
