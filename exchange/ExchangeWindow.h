#pragma once
// The import and the export window are one window with other labels: the same frame over the
// form, whose background is kept in the hidden part of the screen; the same value lines right of
// their labels; the same choice of the exchange format and of a path; and the same loop of
// commands (the format, OK, Abbruch and one label of the window's own).

#include <functional>
#include <span>
#include <string>

#include "exchange/ExchangePath.h"
#include "ui/DialogKit.h"

class App;

namespace exchange_window {
constexpr int TitleY = 65, TitleX = 440;  // the title, over its light shadow up and left
constexpr int ValueX = 210;               // where the values start, right of the labels
constexpr int ValueEndX = 530;            // where a value line ends
// The buttons both windows have.
constexpr int Format = 21, Ok = 24, Cancel = 25;
// The buttons taken out of the hit test while the file box or the input bar is open.
constexpr int FirstButton = 14, LastButton = 25;
// The second line of values: the import's source, the export's target.
constexpr Rect PathLine{201, 86, 530, 100};
constexpr int PathY = 91;
// The third line of values: the format.
constexpr Rect FormatLine{201, 101, 530, 115};
constexpr int FormatY = 106;
}  // namespace exchange_window

// Hides the pointer, keeps the background of `window` at (0, 350) of the hidden part of the
// screen and draws the window: its frame (button Abbruch), its title and its buttons.
void openExchangeWindow(App& app, const Rect& window, const std::string& title,
                        std::span<const ButtonSpec> buttons);
// Takes buttons first..last out of the hit test, hides the pointer and puts the background of
// `window` back.
void closeExchangeWindow(App& app, const Rect& window, int firstButton, int lastButton);
// Puts the background of `window` back from the hidden part of the screen.
void copyWindowBack(App& app, const Rect& window);

// Fills a value line with the window's grey (colour 7).
void clearValueLine(App& app, const Rect& line);
// Writes a value at height y. A path longer than its line is shown as its first 3 characters,
// "....." and its end, as the file box shows a long path.
void showValue(App& app, int y, const std::string& text);

// The caption of an io_format:: value.
std::string formatCaption(int format);
// "I/O-Format :": the choice of ASCII-Text and JUDEX-Format as buttons firstChoice and
// firstChoice + 1 over the format line, the cursor keys moving between them. Leaves the chosen
// format in ioFormat, shows it on the format line and returns it.
int chooseFormat(App& app, int firstChoice);

// A path from the file box in `boxMode` or the input bar with `prompt`; empty when cancelled.
std::string askPath(App& app, int boxMode, const std::string& prompt);
// Splits a chosen path: a file path (ASCII-Text) after its last "/", a directory
// (JUDEX-Format) with its final "/" and no file.
SplitPath exchangePath(const std::string& path, bool ascii);
// Shows dir + file on the path line. An ASCII exchange without a file name is refused with a
// message ("Für den ASCII-" + `direction`): false.
bool showExchangePath(App& app, const std::string& dir, const std::string& file, bool ascii,
                      const std::string& direction);

// The commands of a window besides the format, OK and Abbruch.
struct ExchangeCommands {
    Rect window;
    int own;      // the window's own label button
    char ownKey;  // its key, as an upper-case letter (its lower case chooses it too)
    std::function<void()> chooseOwn, chooseFormat;
    std::function<bool()> ok;  // true when the window has ended
    int firstClosed;           // Abbruch takes buttons firstClosed..Abbruch out of the hit test
};
// Shows the pointer and runs the commands until OK ends the window or Abbruch closes it. Enter
// is OK, Esc Abbruch, "I" the format.
void runExchangeWindow(App& app, const ExchangeCommands& commands);
