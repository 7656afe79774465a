#pragma once
// The PC keyboard on top of SDL: a key press becomes a character (Enter, Esc, Tab, Backspace),
// a zero byte with the PC scan code (cursor block, F1-F10, Alt+letter), copy or paste (Ctrl+C,
// Ctrl+V, Shift+Ins), a command of the window (full screen, view), or nothing. Typed text goes
// to the kit as it is (keys::TextInput).

#include <SDL.h>

#include "platform/Key.h"

namespace sdlkeys {

struct KeyDown {
    enum Kind { None, Deliver, ToggleFullScreen, ToggleView } kind = None;
    Key key{};
    // The text event SDL sends after this press must not type a character (Alt combinations).
    bool swallowText = false;
};

// What a key press with the modifier state `mod` means. Only the left Alt key makes an Alt
// combination: the right one is AltGr on German layouts and types @, \, {, ...
KeyDown keyDown(SDL_Scancode scancode, Uint16 mod);

// The button bit (1 left, 2 right, 4 middle) of an SDL mouse button, 0 for others.
int buttonBit(Uint8 sdlButton);

}  // namespace sdlkeys
