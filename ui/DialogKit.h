#pragma once
// The dialog toolkit every screen is built with: a screen is a table of buttons plus one wait
// loop. A table row says where a button stands, how it looks and what it says; `defineButtons`
// puts the whole table on the screen, and a button is then redrawn, highlighted, flashed, or
// taken out of the hit test and put back by its number; `waitForCommand` polls the mouse first
// and then one key through the screen's key map; a `FocusRing` moves the highlighted button;
// `closeWindow` takes a window's buttons out of the hit test and puts the screen under it back.
// The dialog routines of ui/Dialogs.h are built on it; the toolkit needs none of them.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/Key.h"

class App;

struct Rect {
    int x1, y1, x2, y2;
};

// The three areas the command bars of the viewer and the entry editor stand in, cleared to the
// light grey of the title picture when a bar goes.
namespace command_bar {
constexpr Rect QuitArea{19, 327, 108, 345};      // the QUIT button at the lower left
constexpr Rect CommandArea{131, 310, 632, 345};  // the commands, over the status area
constexpr Rect CounterArea{5, 2, 90, 31};        // the two counters at the top left
}  // namespace command_bar

// Fills the quit and command areas, and the counter area when `counters`, with colour 7.
void clearCommandBar(App& app, bool counters = true);

// A raised panel in `face` with a dark shadow `shadowOffset` pixels to the left and down. It is
// no button, so it takes no number from anyone.
void drawPanel(App& app, const Rect& r, int face, int shadowOffset);

// One button of a screen's table.
struct ButtonSpec {
    int number;
    Rect place;
    int look = 0;
    int style = 1;        // caption style; 0: defined without a caption
    std::string caption;  // CP437
};

// Defines one button in the normal colours and writes its caption (unless style 0).
void defineButton(App& app, const ButtonSpec& b);
// Defines every button of the table in order, in the normal colours, the pointer hidden.
void defineButtons(App& app, std::span<const ButtonSpec> table);
// The row of a table with the given number, or nullptr.
const ButtonSpec* findButton(std::span<const ButtonSpec> table, int number);

// Redraws a button in the normal colours with its caption (style 1).
void redrawButton(App& app, int number, const std::string& caption);
// The same, highlighted.
void highlightButton(App& app, int number, const std::string& caption);
// The feedback of a chosen button: its caption flashes white for 0.1 s, then black for 0.1 s.
void FlashButton(App& app, int number, const std::string& caption);
// Takes the buttons first..last out of the hit test, or puts them back.
void DisableButtons(App& app, int first, int last);
void EnableButtons(App& app, int first, int last);

// A command of a screen: a button number, or a number of the screen's own for a key that no
// button stands for. NoCommand: nothing happened in this pass.
constexpr int NoCommand = -1;

// How a screen's keys turn into commands (NoCommand for a key it ignores). A key map may act on
// a key itself (a focus move) and return NoCommand.
using KeyMap = std::function<int(const Key&)>;

// What one pass of polling saw: a mouse button down over `button` (-1 over none), or one key.
struct Poll {
    bool mouseDown = false;
    int mouseButtons = 0;  // the buttons down: 1 left, 2 right, 4 middle
    int button = NoCommand;
    bool keyRead = false;
    Key key;
};
// One pass: a mouse button down gives the button under the pointer; otherwise one key, if any.
Poll pollOnce(App& app);

// One pass through the key map: the button under a pressed mouse (NoCommand over none), the
// command of a key, or NoCommand.
int pollCommand(App& app, const KeyMap& keys);

// Polls until a command that `accepts` is seen: a click on a button it accepts, or a key whose
// mapped command it accepts. Clicks and keys it does not accept are ignored. `eachPass`, when
// given, runs before every poll (a screen's own work while it waits).
int waitForCommand(App& app, const std::function<bool(int)>& accepts, const KeyMap& keys,
                   const std::function<void()>& eachPass = {});
// The same for a fixed set of buttons.
int waitForCommand(App& app, std::initializer_list<int> buttons, const KeyMap& keys);
// A key map from plain characters to commands (extended keys give NoCommand).
KeyMap characterKeys(std::function<int(unsigned char)> map);

// The highlighted one of a row of buttons, moved by the cursor keys. Moving redraws the old
// button in the normal colours and the new one highlighted.
class FocusRing {
  public:
    // `captions[i]` belongs to `numbers[i]`.
    FocusRing(App& app, std::vector<int> numbers, std::vector<std::string> captions, int start = 0);
    // The ring over the buttons of a table, in its order.
    FocusRing(App& app, std::span<const ButtonSpec> table, int start = 0);
    int focus() const { return numbers_[index_]; }
    const std::string& caption() const { return captions_[index_]; }
    // Highlights the focused button.
    void highlight();
    // Moves the focus by `delta` places round the ring.
    void step(int delta);

  private:
    App& app_;
    std::vector<int> numbers_;
    std::vector<std::string> captions_;
    int index_;
};

// Closes a window: disables its buttons first..last, hides the pointer and puts back the areas
// saved since `savedLevel` (with level 0 also the bottom one), leaving the pointer hidden.
void closeWindow(App& app, int firstButton, int lastButton, int savedLevel = 0);
