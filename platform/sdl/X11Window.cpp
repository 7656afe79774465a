/*
 * Writes window titles and detects a window manager through Xlib functions looked up at run time.
 * Both window functions first need the function table and then the X display and window behind the
 * SDL window; without either, the title is left as SDL set it and a window manager is assumed. The
 * display connection belongs to SDL and is only borrowed here.
 */
#include "platform/sdl/X11Window.h"

#include <SDL_syswm.h>

#include "platform/Cp437.h"

namespace x11window {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// The few Xlib functions needed, from the library SDL's own X11 driver loaded.
struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XChangeProperty) changeProperty = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XFlush) flush = nullptr;

    // The lookup runs once, on the first call, and its result is kept, failure included. A table
    // with even one function missing counts as no table, so callers test a single pointer. The
    // library is not unloaded after success, since the stored pointers lead into it.
    static const Xlib* get() {
        static const Xlib* lib = []() -> const Xlib* {
            static Xlib x;
            void* so = SDL_LoadObject("libX11.so.6");
            if (!so) return nullptr;
            x.internAtom =
                reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(so, "XInternAtom"));
            x.changeProperty = reinterpret_cast<decltype(&XChangeProperty)>(
                SDL_LoadFunction(so, "XChangeProperty"));
            x.getWindowProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(
                SDL_LoadFunction(so, "XGetWindowProperty"));
            x.free = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(so, "XFree"));
            x.flush = reinterpret_cast<decltype(&XFlush)>(SDL_LoadFunction(so, "XFlush"));
            bool all = x.internAtom && x.changeProperty && x.getWindowProperty && x.free && x.flush;
            return all ? &x : nullptr;
        }();
        return lib;
    }
};

// The X display and window of an SDL window on the X11 driver.
bool x11Of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    // SDL reads the version from the structure to know its layout, so it must be filled in before
    // the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

#endif

}  // namespace

// Works by code point, not by byte: "ü" becomes the one byte 0xFC, an en dash (U+2013) becomes
// "-", and "€" (U+20AC) becomes "?".
std::string latin1Title(const std::string& utf8) {
    std::string out;
    for (char32_t c : cp437::decodeUtf8(utf8)) {
        if (c <= 0xFF)
            out += static_cast<char>(c);
        else if (c >= 0x2010 && c <= 0x2015)
            out += '-';
        else
            out += '?';
    }
    return out;
}

void setTitle(SDL_Window* window, const std::string& utf8) {
    // SDL goes first, so that the properties written below replace its own; on other drivers this
    // call is all that happens.
    SDL_SetWindowTitle(window, utf8.c_str());
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    const Xlib* x = Xlib::get();
    if (!x || !x11Of(window, display, xwindow)) return;
    Atom netWmName = x->internAtom(display, "_NET_WM_NAME", False);
    Atom utf8String = x->internAtom(display, "UTF8_STRING", False);
    // Format 8 means the data is counted in bytes, so the length is that of the UTF-8 string, not
    // its number of characters.
    x->changeProperty(display, xwindow, netWmName, utf8String, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()),
                      static_cast<int>(utf8.size()));
    std::string latin1 = latin1Title(utf8);
    x->changeProperty(display, xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(latin1.data()),
                      static_cast<int>(latin1.size()));
    // Xlib buffers requests; without the flush the new title could wait until something else sends
    // the queue.
    x->flush(display);
#endif
}

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    const Xlib* x = Xlib::get();
    if (!x || !x11Of(window, display, xwindow)) return true;
    // True asks only for an existing atom: if no client has ever interned the name on this server,
    // no window manager can have set the property.
    Atom check = x->internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found =
        x->getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                             &type, &format, &items, &after, &data) == Success &&
        type == XA_WINDOW && items == 1;
    // Xlib allocates the returned data, and it may be there even when the type or count did not
    // match, so it is freed in either case.
    if (data) x->free(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace x11window
