// The window backend on SDL's dummy video driver: key presses, text and mouse events are put
// into SDL's queue as the window system would, and what the program reads is checked, as is the
// picture the window shows.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Kit.h"
#include "platform/Screen.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlView.h"
#include "platform/sdl/WindowTitle.h"
#include "platform/sdl/X11Window.h"

namespace {

class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlBackend::Options o;
        o.scale = 2;
        backend_ = std::make_unique<SdlBackend>(o);
        kit_ = std::make_unique<Kit>(*backend_, dos_);
    }
    void TearDown() override {
        kit_.reset();
        backend_.reset();
        SdlBackend::requestStop(0);
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void keyDown(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        e.key.state = SDL_PRESSED;
        push(e);
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        push(e);
    }
    static void mouse(Uint32 type, int x, int y, Uint8 button = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        push(e);
    }
    // The keys as the backend gives them (the text input as keys::TextInput).
    std::vector<Key> polledKeys() {
        std::vector<Key> keys;
        for (int i = 0; i < 20; ++i)
            if (auto k = backend_->pollKey()) keys.push_back(*k);
        return keys;
    }
    // The keys the program reads: through the kit, which types the text input.
    std::vector<Key> readKeys() {
        std::vector<Key> keys;
        for (int i = 0; i < 20; ++i)
            if (auto k = kit_->readKey()) keys.push_back(*k);
        return keys;
    }
    // The colour the window shows at its pixel (x, y).
    uint32_t windowPixel(int x, int y) {
        SDL_Renderer* r = SDL_GetRenderer(backend_->window());
        SDL_Rect rect{x, y, 1, 1};
        uint32_t p = 0;
        EXPECT_EQ(SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0)
            << SDL_GetError();
        return p & 0xFFFFFF;
    }
    static uint32_t rgb(const Screen& s, int index) {
        Rgb c = s.palette()[index];
        return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    }

    std::unique_ptr<SdlBackend> backend_;
    Dos dos_;
    std::unique_ptr<Kit> kit_;
};

Key ch(unsigned char c) {
    return Key::character(c);
}
Key scan(unsigned char s) {
    return Key::scanCode(s);
}

TEST_F(SdlBackendTest, KeyPressesGiveThePcKeys) {
    using K = sdlkeys::KeyDown;
    struct Case {
        SDL_Scancode sc;
        Uint16 mod;
        K::Kind kind;
        Key key;
        bool swallow;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_NONE, K::Deliver, ch(13), false},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, K::Deliver, ch(13), false},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, K::Deliver, ch(27), false},
        {SDL_SCANCODE_TAB, KMOD_NONE, K::Deliver, ch(9), false},
        {SDL_SCANCODE_BACKSPACE, KMOD_SHIFT, K::Deliver, ch(8), false},
        {SDL_SCANCODE_UP, KMOD_NONE, K::Deliver, scan(72), false},
        {SDL_SCANCODE_DOWN, KMOD_NONE, K::Deliver, scan(80), false},
        {SDL_SCANCODE_LEFT, KMOD_NONE, K::Deliver, scan(75), false},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, K::Deliver, scan(77), false},
        {SDL_SCANCODE_HOME, KMOD_NONE, K::Deliver, scan(71), false},
        {SDL_SCANCODE_END, KMOD_NONE, K::Deliver, scan(79), false},
        {SDL_SCANCODE_INSERT, KMOD_NONE, K::Deliver, scan(82), false},
        {SDL_SCANCODE_DELETE, KMOD_NONE, K::Deliver, scan(83), false},
        {SDL_SCANCODE_F1, KMOD_NONE, K::Deliver, scan(59), false},
        {SDL_SCANCODE_F7, KMOD_NONE, K::Deliver, scan(65), false},
        {SDL_SCANCODE_F10, KMOD_NONE, K::Deliver, scan(68), false},
        // the number pad is the cursor block without Num Lock, digits (text) with it
        {SDL_SCANCODE_KP_8, KMOD_NONE, K::Deliver, scan(72), false},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, K::Deliver, scan(83), false},
        {SDL_SCANCODE_KP_8, KMOD_NUM, K::None, Key{}, false},
        // Alt+letter: zero byte and scan code, and the letter's text is not typed
        {SDL_SCANCODE_U, KMOD_LALT, K::Deliver, scan(22), true},
        {SDL_SCANCODE_A, KMOD_LALT, K::Deliver, scan(30), true},
        {SDL_SCANCODE_M, KMOD_LALT, K::Deliver, scan(50), true},
        {SDL_SCANCODE_1, KMOD_LALT, K::None, Key{}, true},
        // AltGr (right Alt) types through text: @ is AltGr+Q on a German keyboard
        {SDL_SCANCODE_Q, KMOD_RALT, K::None, Key{}, false},
        {SDL_SCANCODE_A, KMOD_NONE, K::None, Key{}, false},
        {SDL_SCANCODE_RETURN, KMOD_LALT, K::ToggleFullScreen, Key{}, true},
        {SDL_SCANCODE_F11, KMOD_NONE, K::ToggleView, Key{}, false},
        // copy and paste
        {SDL_SCANCODE_V, KMOD_LCTRL, K::Deliver, keys::Paste, true},
        {SDL_SCANCODE_INSERT, KMOD_LSHIFT, K::Deliver, keys::Paste, false},
        {SDL_SCANCODE_C, KMOD_RCTRL, K::Deliver, keys::Copy, true},
        {SDL_SCANCODE_X, KMOD_LCTRL, K::None, Key{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc) + std::string(" mod ") + std::to_string(c.mod));
        K r = sdlkeys::keyDown(c.sc, c.mod);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == K::Deliver) {
            EXPECT_EQ(r.key, c.key);
        }
        EXPECT_EQ(r.swallowText, c.swallow);
    }
}

// The text input reaches the program as code page 437; what it lacks as the substitute the
// paste types, each of its characters a key; what has neither is left out with one beep.
TEST_F(SdlBackendTest, TextBecomesCodePage437) {
    struct Case {
        const char* utf8;
        std::vector<Key> keys;
        int beeps;
    };
    const Case cases[] = {
        {"a", {ch('a')}, 0},
        {"ä", {ch(0x84)}, 0},
        {"ÄÖÜ", {ch(0x8E), ch(0x99), ch(0x9A)}, 0},
        {"öüß", {ch(0x94), ch(0x81), ch(0xE1)}, 0},
        {"§", {ch(0x15)}, 0},
        {"¶", {ch(0x14)}, 0},
        {"°", {ch(0xF8)}, 0},
        {" ", {ch(' ')}, 0},
        {"\u00a0", {ch(0xFF)}, 0},  // the no-break space has a code of its own
        {"€", {ch('E'), ch('U'), ch('R')}, 0},
        {"x–„y“", {ch('x'), ch('-'), ch('"'), ch('y'), ch('"')}, 0},
        {"\u1e9e", {ch('S'), ch('S')}, 0},  // capital sharp s
        {"x\u4e2dy", {ch('x'), ch('y')}, 1},
        {"\u4e2d\u6587", {}, 1},  // one beep for the piece
        {"\t\r\x7f", {}, 0},      // control characters come as key presses, not as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        int before = backend_->beepCount();
        text(c.utf8);
        EXPECT_EQ(readKeys(), c.keys);
        EXPECT_EQ(backend_->beepCount() - before, c.beeps);
    }
}

TEST_F(SdlBackendTest, ClipboardHoldsTheTextPutOnIt) {
    backend_->setClipboardText("Aktenzeichen: 9 O 45/94\nGericht: LG K\u00f6ln");
    EXPECT_EQ(backend_->clipboardText(), "Aktenzeichen: 9 O 45/94\nGericht: LG K\u00f6ln");
    backend_->setClipboardText("");
    EXPECT_EQ(backend_->clipboardText(), "");
}

TEST_F(SdlBackendTest, KeysArriveInOrderAndAltSwallowsItsText) {
    keyDown(SDL_SCANCODE_M);
    text("M");
    text("ü");
    keyDown(SDL_SCANCODE_RETURN);
    keyDown(SDL_SCANCODE_U, KMOD_LALT);
    text("u");  // SDL's text for Alt+U: not a character
    keyDown(SDL_SCANCODE_X);
    text("x");
    keyDown(SDL_SCANCODE_F10);
    // key repeat: the same press again
    keyDown(SDL_SCANCODE_LEFT);
    keyDown(SDL_SCANCODE_LEFT);
    EXPECT_EQ(readKeys(), (std::vector<Key>{ch('M'), ch(0x81), ch(13), scan(22), ch('x'), scan(68),
                                            scan(75), scan(75)}));
}

TEST_F(SdlBackendTest, WindowCloseEndsOnlyWhereAllowed) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // Elsewhere than on the main menu: the program is told that the close was refused (it
    // beeps and shows the QUIT button), typed keys stay.
    backend_->setCloseAllowed(false);
    keyDown(SDL_SCANCODE_RETURN);
    push(quit);
    EXPECT_EQ(polledKeys(), std::vector<Key>{ch(13)});
    EXPECT_TRUE(backend_->takeRefusedClose());
    EXPECT_FALSE(backend_->takeRefusedClose()) << "reported once";

    // On the main menu: the program gets Esc, which ends it as QUIT does.
    backend_->setCloseAllowed(true);
    push(quit);
    EXPECT_EQ(polledKeys(), std::vector<Key>{ch(27)});
}

TEST_F(SdlBackendTest, StopSignalEndsTheProgramAtItsNextPoll) {
    text("a");
    ::raise(SIGTERM);
    try {
        backend_->pollKey();
        FAIL() << "no ProgramStop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.exitCode, 128 + SIGTERM);
    }
    SdlBackend::requestStop(0);
    ::raise(SIGHUP);
    EXPECT_THROW(backend_->pollMouse(), ProgramStop);
}

TEST_F(SdlBackendTest, MouseButtonsAndPositionAtAnyScale) {
    // The window is 1280 x 700: every screen pixel is 2 x 2 window pixels.
    mouse(SDL_MOUSEMOTION, 401, 201);
    MouseInput m = backend_->pollMouse();
    EXPECT_EQ(m.x, 200);
    EXPECT_EQ(m.y, 100);
    EXPECT_EQ(m.buttons, 0);

    struct Case {
        Uint8 sdlButton;
        int bit;
    };
    for (Case c :
         {Case{SDL_BUTTON_LEFT, 1}, Case{SDL_BUTTON_RIGHT, 2}, Case{SDL_BUTTON_MIDDLE, 4}}) {
        SCOPED_TRACE(c.bit);
        mouse(SDL_MOUSEBUTTONDOWN, 600, 300, c.sdlButton);
        m = backend_->pollMouse();
        EXPECT_EQ(m.buttons, c.bit);
        EXPECT_EQ(m.x, 300);
        EXPECT_EQ(m.y, 150);
        EXPECT_EQ(backend_->pollMouse().buttons, c.bit) << "held down";
        mouse(SDL_MOUSEBUTTONUP, 600, 300, c.sdlButton);
        EXPECT_EQ(backend_->pollMouse().buttons, 0);
    }

    // A click quicker than one poll is still seen once, where it was pressed.
    mouse(SDL_MOUSEBUTTONDOWN, 240, 180, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEBUTTONUP, 240, 180, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEMOTION, 1000, 600);
    m = backend_->pollMouse();
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.x, 120);
    EXPECT_EQ(m.y, 90);
    m = backend_->pollMouse();
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.x, 500);

    // A click while the program reads only keys is not kept for a later screen, and the key
    // polls still wait meanwhile instead of spinning.
    mouse(SDL_MOUSEBUTTONDOWN, 240, 180, SDL_BUTTON_LEFT);
    mouse(SDL_MOUSEBUTTONUP, 240, 180, SDL_BUTTON_LEFT);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) backend_->pollKey();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(backend_->pollMouse().buttons, 0);

    // In the 4:3 view (F11) the picture is 933 x 700 from x = 173: its middle is the screen's.
    keyDown(SDL_SCANCODE_F11);
    backend_->pollKey();
    ASSERT_EQ(backend_->viewMode(), sdlview::Mode::Aspect43);
    mouse(SDL_MOUSEMOTION, 173 + 466, 350);
    m = backend_->pollMouse();
    EXPECT_EQ(m.x, 319);
    EXPECT_EQ(m.y, 175);
    // Beside the picture the pointer is at the edge of the screen.
    mouse(SDL_MOUSEMOTION, 10, 699);
    m = backend_->pollMouse();
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 349);
}

TEST_F(SdlBackendTest, WindowShowsTheScreenAndThePointerOverIt) {
    Screen screen;
    screen.clear(1);
    screen.fillRect(100, 50, 109, 59, 4);
    mouse(SDL_MOUSEMOTION, 2 * 300, 2 * 200);
    backend_->pollMouse();

    backend_->present(screen, false);
    EXPECT_FALSE(screen.dirty()) << "presenting takes the frame";
    EXPECT_EQ(windowPixel(0, 0), rgb(screen, 1));
    EXPECT_EQ(windowPixel(2 * 100, 2 * 50), rgb(screen, 4));
    EXPECT_EQ(windowPixel(2 * 109 + 1, 2 * 59 + 1), rgb(screen, 4));
    EXPECT_EQ(windowPixel(2 * 110, 2 * 59), rgb(screen, 1));
    EXPECT_EQ(windowPixel(2 * 300, 2 * 200), rgb(screen, 1)) << "pointer hidden";

    // The pointer: rim at its tip, white inside; the screen itself stays untouched.
    backend_->present(screen, true);
    EXPECT_EQ(windowPixel(2 * 300, 2 * 200), rgb(screen, 0));
    EXPECT_EQ(windowPixel(2 * 301, 2 * 205), rgb(screen, 15));
    EXPECT_EQ(screen.at(300, 200), 1);

    // The pointer follows the mouse; the place it left shows the screen again.
    mouse(SDL_MOUSEMOTION, 2 * 100 + 1, 2 * 50 + 1);
    backend_->pollMouse();
    backend_->present(screen, true);
    EXPECT_EQ(windowPixel(2 * 301, 2 * 205), rgb(screen, 1));
    EXPECT_EQ(windowPixel(2 * 101, 2 * 55), rgb(screen, 15));

    // Hidden again: the screen's pixels under it.
    backend_->present(screen, false);
    EXPECT_EQ(windowPixel(2 * 101, 2 * 55), rgb(screen, 4));

    // A change of the palette is a change of the picture.
    screen.setPalette(4, Rgb{1, 2, 3});
    backend_->present(screen, false);
    EXPECT_EQ(windowPixel(2 * 100, 2 * 50), 0x010203u);
}

TEST_F(SdlBackendTest, IdlePollsWaitInsteadOfSpinning) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) backend_->pollKey();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    EXPECT_GE(ms, 150) << "20 polls with nothing to read must wait about 10 ms each";

    // A key that is there is read at once.
    text("a");
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(backend_->pollKey(), std::optional<Key>(keys::TextInput));
    EXPECT_EQ(backend_->takeTextInput(), "a");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8));
}

TEST(SdlView, FrameRectangleAndMouseMapping) {
    using sdlview::Mode;
    using sdlview::Rect;
    struct Case {
        int w, h;
        Mode mode;
        Rect frame;
    };
    const Case cases[] = {
        {640, 350, Mode::Integer, {0, 0, 640, 350}},
        {1280, 700, Mode::Integer, {0, 0, 1280, 700}},
        {1279, 700, Mode::Integer, {319, 175, 640, 350}},  // not quite 2x: 1x, centred
        {1920, 1080, Mode::Integer, {0, 15, 1920, 1050}},
        {2000, 800, Mode::Integer, {360, 50, 1280, 700}},
        {320, 175, Mode::Integer, {0, 0, 320, 175}},  // smaller than the screen: shrunk
        {640, 480, Mode::Aspect43, {0, 0, 640, 480}},
        {1920, 1080, Mode::Aspect43, {240, 0, 1440, 1080}},
        {1280, 700, Mode::Aspect43, {173, 0, 933, 700}},
        {800, 1000, Mode::Aspect43, {0, 200, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(sdlview::frameRect(c.w, c.h, c.mode), c.frame);
        // The corners of the frame are the corners of the screen (when it is not shrunk).
        if (c.frame.w < 640) continue;
        int sx, sy;
        sdlview::toScreen(c.frame, c.frame.x, c.frame.y, sx, sy);
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sy, 0);
        sdlview::toScreen(c.frame, c.frame.x + c.frame.w - 1, c.frame.y + c.frame.h - 1, sx, sy);
        EXPECT_EQ(sx, 639);
        EXPECT_EQ(sy, 349);
    }
    EXPECT_EQ(sdlview::fittingScale(1920, 1040), 2);
    EXPECT_EQ(sdlview::fittingScale(2560, 1400), 4);
    EXPECT_EQ(sdlview::fittingScale(800, 300), 1);
}

TEST(SdlView, StartSizeFitsTheDesktopWith2xOrElseThe43View) {
    using sdlview::Mode;
    struct Case {
        int w, h;  // the desktop area less the window's frame
        sdlview::StartSize size;
    };
    const Case cases[] = {
        {1920, 1040, {1280, 700, Mode::Integer}}, {2560, 1400, {2560, 1400, Mode::Integer}},
        {1366, 705, {1280, 700, Mode::Integer}},  // 1366 x 768 less a thin panel and frame
        {1366, 690, {920, 690, Mode::Aspect43}},  // ... with a thicker one
        {1280, 650, {866, 650, Mode::Aspect43}},  // 1280 x 720
        {1024, 728, {970, 728, Mode::Aspect43}},  {800, 560, {746, 560, Mode::Aspect43}},
        {700, 470, {640, 350, Mode::Integer}},  // not even 640 x 480
        {500, 300, {640, 350, Mode::Integer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(sdlview::startSize(c.w, c.h), c.size);
    }
}

// The window and the frame of the window manager around it fit on the usable area of the
// desktop, centred in it; the frame's title bar is on the screen.
TEST(SdlView, StartPlacePutsTheWindowAndItsFrameOnTheDesktop) {
    using sdlview::Mode;
    struct Case {
        const char* what;
        sdlview::Rect usable;
        int top, left, bottom, right;
        sdlview::StartPlace place;
    };
    const Case cases[] = {
        {"800 x 600, openbox's frame",
         {0, 0, 800, 600},
         20,
         1,
         5,
         1,
         {17, 20, {766, 575, Mode::Aspect43}}},
        {"1024 x 600, openbox's frame",
         {0, 0, 1024, 600},
         20,
         1,
         5,
         1,
         {129, 20, {766, 575, Mode::Aspect43}}},
        {"1920 x 1080 with a panel at the top",
         {0, 32, 1920, 1048},
         37,
         0,
         0,
         0,
         {320, 224, {1280, 700, Mode::Integer}}},
        {"no window manager, no frame",
         {0, 0, 1024, 768},
         0,
         0,
         0,
         0,
         {0, 0, {1024, 768, Mode::Aspect43}}},
        {"a second monitor",
         {1920, 0, 800, 600},
         20,
         1,
         5,
         1,
         {1937, 20, {766, 575, Mode::Aspect43}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdlview::StartPlace got = sdlview::startPlace(c.usable, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ(got.size, c.place.size);
        EXPECT_EQ(got.x, c.place.x);
        EXPECT_EQ(got.y, c.place.y);
        // The frame on the usable area.
        EXPECT_GE(got.x - c.left, c.usable.x);
        EXPECT_GE(got.y - c.top, c.usable.y);
        EXPECT_LE(got.x + got.size.w + c.right, c.usable.x + c.usable.w);
        EXPECT_LE(got.y + got.size.h + c.bottom, c.usable.y + c.usable.h);
    }
}

// SDL's dummy display is 1024 x 768: too small for 2x, so the window opens in the 4:3 view.
TEST(SdlBackendStart, WindowFitsTheDesktopInThe43ViewWhere2xDoesNot) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlBackend backend(SdlBackend::Options{});
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.window(), &w, &h);
    EXPECT_EQ(w, 970);
    EXPECT_EQ(h, 728);
    EXPECT_EQ(backend.viewMode(), sdlview::Mode::Aspect43);
}

// Where ALSA finds no sound card it writes its configuration errors to stderr; they must not
// reach the terminal JUDEX was started from.
TEST(Beeper, NoSoundDeviceWritesNothingToTheTerminal) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::fflush(stderr);
    char path[] = "/tmp/judex-stderr-XXXXXX";
    int capture = ::mkstemp(path);
    ASSERT_GE(capture, 0);
    int saved = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    {
        Beeper beeper;
        beeper.beep(0);
        beeper.close();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(capture);
    std::ifstream in(path);
    std::string written((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

TEST(WindowTitle, NamesTheDataDirectoryWithTheHomeAsTilde) {
    struct Case {
        const char* dir;
        const char* home;
        const char* title;
    } cases[] = {
        {"/home/anna/JUDEX", "/home/anna", "JUDEX \u2013 ~/JUDEX"},
        {"/home/anna/JUDEX/", "/home/anna/", "JUDEX \u2013 ~/JUDEX"},
        {"/home/anna", "/home/anna", "JUDEX \u2013 ~"},
        {"/home/annabel/JUDEX", "/home/anna", "JUDEX \u2013 /home/annabel/JUDEX"},
        {"/srv/Kanzlei/Urteile", "/home/anna", "JUDEX \u2013 /srv/Kanzlei/Urteile"},
        {"/data", "", "JUDEX \u2013 /data"},
        {"/data", "/", "JUDEX \u2013 /data"},
        {"/home/anna/M\u00fcller", "/home/anna", "JUDEX \u2013 ~/M\u00fcller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(windowTitle(c.dir, c.home), c.title);
    }
}

// WM_NAME, for window managers that read only it, is Latin-1 text.
TEST(WindowTitle, Latin1FormForTheOldTitleProperty) {
    EXPECT_EQ(x11window::latin1Title("JUDEX \u2013 ~/M\u00fcller"), "JUDEX - ~/M\xFCller");
    EXPECT_EQ(x11window::latin1Title("JUDEX \u2014 /srv/\u20ac"), "JUDEX - /srv/?");
    EXPECT_EQ(x11window::latin1Title("JUDEX \u2013 ~/\u0141\u00f3d\u017a"),
              "JUDEX - ~/?\xF3"
              "d?");
}

TEST(Beeper, SquareWaveOf800HzForATenthOfASecond) {
    std::vector<int16_t> s = Beeper::squareWave(48000);
    ASSERT_EQ(s.size(), 4800u);
    int changes = 0;
    for (size_t i = 1; i < s.size(); ++i) changes += (s[i] > 0) != (s[i - 1] > 0);
    // 80 periods, two edges each, less the one before the first sample
    EXPECT_NEAR(changes, 159, 1);
    EXPECT_GT(s[0], 0);
    EXPECT_LT(s[30], 0);  // half a period is 30 samples
}

}  // namespace
