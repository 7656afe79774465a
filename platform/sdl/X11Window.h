#pragma once
// What SDL 2 does not do right for a window on X11, done through Xlib itself (loaded at run
// time, so the program needs no X11 library where it runs on Wayland alone). On other video
// drivers each function does nothing.

#include <SDL.h>

#include <string>

namespace x11window {

// Writes the title as window managers read it: _NET_WM_NAME in UTF-8 (type UTF8_STRING) and
// WM_NAME in Latin-1 (type STRING; a dash for the dashes Latin-1 lacks, "?" for the rest).
// SDL 2 sets _NET_WM_NAME only where Xlib can convert text in the process's locale, so in the
// C locale a window manager showed WM_NAME, whose UTF-8 bytes it read as Latin-1 ("JUDEX â").
void setTitle(SDL_Window* window, const std::string& utf8);

// Whether a window manager runs on the window's X display (_NET_SUPPORTING_WM_CHECK on the root
// window): without one a window gets no frame. True on other video drivers.
bool windowManagerRuns(SDL_Window* window);

// Latin-1 for WM_NAME: the bytes of the code points up to U+00FF, "-" for the dashes, "?" for
// everything else.
std::string latin1Title(const std::string& utf8);

}  // namespace x11window
