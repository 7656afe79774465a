#pragma once
// The dialog routines every screen uses: message and choice boxes, the input bar and its
// display-only twin, list scrolling, and the status area and Thema caption of the main screen
// (its record area, where the form stands, is the form's: form/RecordForm.h). They are built on
// the toolkit's buttons and its wait (ui/DialogKit.h), which come with them.

#include <string>

#include "ui/DialogKit.h"

class App;

void MessageBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
                const std::string& line3);
// Sets dialogResult to a choice:: value.
void ChoiceBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
               const std::string& line3);
// Sets inputText (the typed line, "" for an empty one, "\x1b" for ESC).
void InputBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& prompt);
// Shows the bar and leaves its saved area for the caller to restore.
void InfoBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& text);
void clearStatusArea(App& app);
void drawThemaCaption(App& app);
void ScrollListUp(App& app, int button, int lineHeight, int lines, int colour);
void ScrollListDown(App& app, int button, int lineHeight, int lines, int colour);
