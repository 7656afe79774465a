#pragma once
// A key as the PC keyboard delivers it: one character (ch != 0), or a zero byte followed by the
// scan code (ch == 0) for the cursor block, function keys and Alt combinations.

#include <cstdint>

struct Key {
    unsigned char ch = 0;
    unsigned char scan = 0;

    bool extended() const { return ch == 0; }
    static Key character(unsigned char c) { return Key{c, 0}; }
    static Key scanCode(unsigned char s) { return Key{0, s}; }
    bool operator==(const Key&) const = default;
};

namespace keys {
constexpr unsigned char Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr unsigned char Up = 72, Down = 80, Left = 75, Right = 77, Home = 71, End = 79, Ins = 82,
                        Del = 83, F1 = 59, F7 = 65, F8 = 66, F9 = 67, F10 = 68, AltU = 22;
// Ctrl+V (also Shift+Ins) and Ctrl+C: the control characters of the PC keyboard with the scan
// code of their key, so that they differ from the screen symbols 22 and 3 typed as text.
constexpr Key Paste{0x16, 0x2F};
constexpr Key Copy{0x03, 0x2E};
// Text of the window's text input, as its UTF-8 (Backend::takeTextInput): the kit types it, a
// character that code page 437 lacks as its substitute. No key of the keyboard has this code.
constexpr Key TextInput{0x00, 0xFF};
// The scan code of Alt+letter (A-Z), 0 for anything else.
unsigned char altScanCode(char letter);
}  // namespace keys
