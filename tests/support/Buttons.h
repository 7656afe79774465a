#pragma once
// Clicking a button by its number instead of by coordinates: from the `button` lines of a trace
// (the rectangle it was last defined with) or from a screen's own button table.

#include <optional>
#include <span>
#include <string>

#include "ui/DialogKit.h"

// The rectangle of the last `button N ...` line of the trace, if the button was defined.
std::optional<Rect> tracedButton(const std::string& trace, int number);
// A `click X Y` script line at the centre of a rectangle.
std::string clickAt(const Rect& r);
// A `click` line at the centre of button `number` of a screen's table (the test fails loudly
// with an exception when the table has no such button).
std::string clickButton(std::span<const ButtonSpec> table, int number);
// A `click` line at the centre of button `number` as the trace last defined it.
std::string clickTraced(const std::string& trace, int number);
