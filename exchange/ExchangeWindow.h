#pragma once
// What the import and the export window draw alike: a value line right of its label, cleared to
// the window's grey before it is written again, and the window's saved background put back.

#include <string>

#include "app/DialogKit.h"

class App;

namespace exchange_window {
constexpr int ValueX = 210;     // where the values start, right of the labels
constexpr int ValueEndX = 530;  // where a value line ends
}  // namespace exchange_window

// Fills a value line with the window's grey (colour 7).
void clearValueLine(App& app, const Rect& line);
// Writes a value at height y. A path longer than its line is shown as its first 3 characters,
// "....." and its end, as the file box shows a long path.
void showValue(App& app, int y, const std::string& text);
// Copies a window's background back from the hidden part of the screen.
void copyWindowBack(App& app, const Rect& saved, const Rect& window);
