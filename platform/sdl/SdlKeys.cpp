#include "platform/sdl/SdlKeys.h"

namespace sdlkeys {
namespace {

// PC scan codes of the keys that deliver a zero byte and a scan code.
unsigned char pcScanCode(SDL_Scancode sc, bool numLock) {
    switch (sc) {
        case SDL_SCANCODE_UP:
            return keys::Up;
        case SDL_SCANCODE_DOWN:
            return keys::Down;
        case SDL_SCANCODE_LEFT:
            return keys::Left;
        case SDL_SCANCODE_RIGHT:
            return keys::Right;
        case SDL_SCANCODE_HOME:
            return keys::Home;
        case SDL_SCANCODE_END:
            return keys::End;
        case SDL_SCANCODE_INSERT:
            return keys::Ins;
        case SDL_SCANCODE_DELETE:
            return keys::Del;
        case SDL_SCANCODE_PAGEUP:
            return 73;
        case SDL_SCANCODE_PAGEDOWN:
            return 81;
        default:
            break;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return static_cast<unsigned char>(keys::F1 + (sc - SDL_SCANCODE_F1));
    // The number pad is the cursor block while Num Lock is off; with it on it types digits
    // through text input.
    if (!numLock) {
        switch (sc) {
            case SDL_SCANCODE_KP_8:
                return keys::Up;
            case SDL_SCANCODE_KP_2:
                return keys::Down;
            case SDL_SCANCODE_KP_4:
                return keys::Left;
            case SDL_SCANCODE_KP_6:
                return keys::Right;
            case SDL_SCANCODE_KP_7:
                return keys::Home;
            case SDL_SCANCODE_KP_1:
                return keys::End;
            case SDL_SCANCODE_KP_9:
                return 73;
            case SDL_SCANCODE_KP_3:
                return 81;
            case SDL_SCANCODE_KP_0:
                return keys::Ins;
            case SDL_SCANCODE_KP_PERIOD:
                return keys::Del;
            default:
                break;
        }
    }
    return 0;
}

unsigned char controlCharacter(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return keys::Enter;
        case SDL_SCANCODE_ESCAPE:
            return keys::Esc;
        case SDL_SCANCODE_TAB:
            return keys::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return keys::Backspace;
        default:
            return 0;
    }
}

}  // namespace

KeyDown keyDown(SDL_Scancode sc, Uint16 mod) {
    KeyDown r;
    bool alt = (mod & KMOD_LALT) != 0;
    bool ctrl = (mod & KMOD_CTRL) != 0;
    if (sc == SDL_SCANCODE_F11 && !alt && !ctrl) {
        r.kind = KeyDown::ToggleView;
        return r;
    }
    if (alt) {
        r.swallowText = true;
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
            r.kind = KeyDown::ToggleFullScreen;
            return r;
        }
        // The letter as the layout labels the key (Alt+Z is the Z key on a German keyboard).
        SDL_Keycode letter = SDL_GetKeyFromScancode(sc);
        if (letter >= SDLK_a && letter <= SDLK_z && !ctrl) {
            r.kind = KeyDown::Deliver;
            r.key = Key::scanCode(keys::altScanCode(static_cast<char>('a' + (letter - SDLK_a))));
        }
        return r;
    }
    // Copy and paste, as the desktop has them: Ctrl+C, Ctrl+V and Shift+Ins. The letter is
    // the one the layout puts on the key.
    if (ctrl && !alt) {
        SDL_Keycode letter = SDL_GetKeyFromScancode(sc);
        if (letter == SDLK_v || letter == SDLK_c) {
            r.kind = KeyDown::Deliver;
            r.key = letter == SDLK_v ? keys::Paste : keys::Copy;
            r.swallowText = true;
            return r;
        }
    }
    if (sc == SDL_SCANCODE_INSERT && (mod & KMOD_SHIFT) != 0 && !ctrl) {
        r.kind = KeyDown::Deliver;
        r.key = keys::Paste;
        return r;
    }
    if (unsigned char c = controlCharacter(sc)) {
        r.kind = KeyDown::Deliver;
        r.key = Key::character(c);
        return r;
    }
    if (unsigned char s = pcScanCode(sc, (mod & KMOD_NUM) != 0)) {
        r.kind = KeyDown::Deliver;
        r.key = Key::scanCode(s);
    }
    return r;
}

int buttonBit(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

}  // namespace sdlkeys
