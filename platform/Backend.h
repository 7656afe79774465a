#pragma once
// What the kit needs of a display and input device. Two exist: a real window (SDL) and the
// headless one of the harness. The kit calls `poll...` only when the program asks for input, and
// presents the frame there; nothing is drawn by the backend itself but the pointer overlay.

#include <functional>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Key.h"

class Screen;

struct MouseInput {
    int buttons = 0;   // bit 1 left, 2 right, 4 middle
    int x = 0, y = 0;  // pixels of the 640 x 350 screen
    bool ctrl = false, alt = false;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // True when a pointing device exists (GtMouseReset reports a mouse).
    virtual bool mousePresent() = 0;
    // One keyboard read without waiting; nothing when no key is there. May throw ProgramStop.
    // keys::TextInput stands for a piece of the window's text input, in order with the keys.
    virtual std::optional<Key> pollKey() = 0;
    // The UTF-8 text of the keys::TextInput that pollKey returned last.
    virtual std::string takeTextInput() { return {}; }
    // The mouse as of now; also a poll of the input. May throw ProgramStop.
    virtual MouseInput pollMouse() = 0;
    // Shows the frame if it changed; `pointerVisible` switches the pointer overlay.
    virtual void present(const Screen& screen, bool pointerVisible) = 0;
    // Waits `ms` milliseconds with the frame shown (button feedback).
    virtual void pause(int ms) = 0;
    virtual void beep() = 0;
    virtual Clock& clock() = 0;
    // Called by the kit for each line it draws, for the harness's trace.
    virtual void trace(const std::string& /*line*/) {}
    // Whether the program may end on a window close now (only on the main menu).
    virtual void setCloseAllowed(bool /*allowed*/) {}
    // True once after a window close was refused (the program was not on the main menu), so
    // that the program can show the user how to leave the screen.
    virtual bool takeRefusedClose() { return false; }
    // The desktop's clipboard as UTF-8 text (empty when it holds no text), and putting text
    // on it. A backend without a clipboard holds none and drops what it is given.
    virtual std::string clipboardText() { return {}; }
    virtual void setClipboardText(const std::string& /*utf8*/) {}
    // True for a backend whose runs must repeat exactly (the harness): the program's background
    // work is then held back and done before the next input, at the same place every run.
    virtual bool settlesBackgroundWork() const { return false; }
    // How the program finishes its background work on request (the harness's `settle`): the
    // backend calls it from a poll of the input and goes on when it has returned. An empty one
    // takes the program's away again.
    virtual void setBackgroundSettler(std::function<void()> /*settle*/) {}
};
