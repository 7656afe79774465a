#pragma once
// The dialog routines every screen uses: message and choice boxes, the button flash, enabling
// and disabling button ranges, the input bar and its display-only twin, list scrolling, and the
// three fixed areas of the main screen.

#include <string>

class App;

void MessageBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
                const std::string& line3);
// Sets dialogResult to a choice:: value.
void ChoiceBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
               const std::string& line3);
void FlashButton(App& app, int number, const std::string& caption);
void DisableButtons(App& app, int first, int last);
void EnableButtons(App& app, int first, int last);
// Sets inputText (the typed line, "" for an empty one, "\x1b" for ESC).
void InputBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& prompt);
// Shows the bar and leaves its saved area for the caller to restore.
void InfoBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& text);
void clearRecordArea(App& app);
void clearStatusArea(App& app);
void drawThemaCaption(App& app);
void ScrollListUp(App& app, int button, int lineHeight, int lines, int colour);
void ScrollListDown(App& app, int button, int lineHeight, int lines, int colour);
// Redraws a button in the normal colours with its caption (style 1).
void redrawButton(App& app, int number, const std::string& caption);
// The same, highlighted.
void highlightButton(App& app, int number, const std::string& caption);
