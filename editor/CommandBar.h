#pragma once
// The command bar of the entry editor: the insert indicator, the cursor status, the commands
// "QUIT Edit", "Daten übernehmen", "Import", "Blatt Drucken" and the two switches
// "AZ-Kontrolle" and "Lastword" with their AN/AUS buttons. Buttons by number:

#include <span>
#include <string>

#include "ui/DialogKit.h"
#include "ui/RunState.h"

class App;

namespace bar {
constexpr int InsertIndicator = 15, RowStatus = 1, ColumnStatus = 2;
constexpr int Quit = 3, Accept = 4, Import = 11, Print = 12;
constexpr int AzCheckLabel = switch_focus::AzCheck, AzCheckOn = 5, AzCheckOff = 6;
constexpr int LastwordLabel = switch_focus::Lastword, LastwordOn = 8, LastwordOff = 9;
// Leaving the editor disables the buttons of this range; the insert indicator stays defined.
constexpr int FirstButton = 0, LastButton = Print;
}  // namespace bar

// The caption of a command or switch label. "Blatt Drucken" is the print button's caption when
// the bar is built and when it flashes; every later redraw says "Blatt drucken".
std::string commandCaption(int button, bool asBuilt = false);

// The bar's buttons in the order they are defined.
std::span<const ButtonSpec> commandBarButtons();
// Defines and draws every button of the bar, then its state with `selectedAction` highlighted.
void buildCommandBar(App& app, int selectedAction);
// The focused switch label and the selected command highlighted, the AN/AUS pairs as the
// switches stand; ends with the caption colour 0 and a pause of 0.1 s.
void redrawBarState(App& app, int selectedAction);
// Draws a switch label or command button again in the normal colours.
void drawButtonNormal(App& app, int button);
void showInsertMode(App& app, bool on);
// "Zeile:" and "Spalte:" of a cursor cell, counted over the whole form.
void showCursorPosition(App& app, int row, int col);
// Quit and Accept take the bar off the screen.
void removeCommandBar(App& app);
// On every way out of the editor the insert indicator goes.
void clearInsertIndicator(App& app);
