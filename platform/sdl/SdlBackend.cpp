#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/DosError.h"
#include "platform/Screen.h"
#include "platform/sdl/PointerArrow.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/WindowTitle.h"
#include "platform/sdl/X11Window.h"

volatile std::sig_atomic_t SdlBackend::stopSignal_ = 0;

namespace {

constexpr int W = Screen::Width, H = Screen::VisibleHeight;
// How long a poll that finds nothing waits for the next event.
constexpr int kIdleWaitMs = 10;
// ... and after this many such polls in a row (about a second).
constexpr int kQuietPolls = 100;
constexpr int kQuietWaitMs = 50;
// How long a click that ended before the program polled the mouse is still reported.
constexpr int64_t kClickKeepMs = 250;
// Room for the window's frame when the start size is chosen before the frame is known.
constexpr int kTitleBarAllowance = 40;
constexpr int kSideFrameAllowance = 8;
// How long the start waits for the window manager to say how large the window's frame is.
constexpr Uint32 kFrameWaitMs = 1000;

extern "C" void onStopSignal(int signal) {
    SdlBackend::requestStop(signal);
}

uint32_t argb(const Rgb& c) {
    return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

SDL_Rect sdlRect(const sdlview::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The borders of the frame the window manager put round the window. On X11 they are known only
// once the manager has framed the mapped window and said so (_NET_FRAME_EXTENTS), a moment
// after the window appeared: the events are pumped until then. Without a window manager there
// is no frame (all 0). False where the video driver cannot tell.
bool frameBorders(SDL_Window* window, int& top, int& left, int& bottom, int& right) {
    bool managed = x11window::windowManagerRuns(window);
    Uint32 start = SDL_GetTicks();
    for (;;) {
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return false;
        if (top || left || bottom || right || !managed) return true;
        // A manager that frames nothing (a tiling one) leaves the borders 0.
        if (SDL_GetTicks() - start >= kFrameWaitMs) return true;
        SDL_PumpEvents();
        SDL_Delay(5);
    }
}

}  // namespace

void SdlBackend::installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &sa, nullptr);
}

SdlBackend::SdlBackend(Options options)
    : options_(options), base_(W * H, 0xFF000000u), frame_(W * H, 0xFF000000u) {
    // The program ends on signals itself, at a poll (see installStopSignals); SDL would turn
    // them into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "JUDEX");
    // A 640 x 350 picture drawn a few times a second needs no graphics driver: SDL's own
    // renderer keeps the program small and its threads few. SDL_RENDER_DRIVER chooses another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw SdlError(SDL_GetError());
    // Without a display SDL may fall back to a driver that shows nothing: the program would
    // run on unseen. Such a driver is used only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        SDL_Quit();
        throw SdlError("keine grafische Anzeige gefunden (DISPLAY oder WAYLAND_DISPLAY fehlt)");
    }

    // The start size: as asked for, or the largest that fits the desktop with the window's
    // frame. The frame is known only once the window is on the screen; until then it is
    // estimated.
    SDL_Rect usable{0, 0, W, H};
    bool fitDesktop = options_.scale <= 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0;
    sdlview::StartSize size{W * std::max(options_.scale, 1), H * std::max(options_.scale, 1),
                            sdlview::Mode::Integer};
    if (fitDesktop)
        size = sdlview::startSize(usable.w - kSideFrameAllowance, usable.h - kTitleBarAllowance);
    window_ = SDL_CreateWindow("JUDEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw SdlError(why);
    }
    x11window::setTitle(window_, windowTitleHere());
    SDL_SetWindowMinimumSize(window_, W, H);
    mode_ = size.mode;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fitDesktop && frameBorders(window_, top, left, bottom, right)) {
        // Now the window and its frame are made to fit, the frame's title bar on the screen.
        sdlview::StartPlace place =
            sdlview::startPlace({usable.x, usable.y, usable.w, usable.h}, top, left, bottom, right);
        if (!(place.size == size)) SDL_SetWindowSize(window_, place.size.w, place.size.h);
        SDL_SetWindowPosition(window_, place.x, place.y);
        mode_ = place.size.mode;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, W, H);
    if (!frameTexture_) {
        std::string why = SDL_GetError();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw SdlError(why);
    }
    SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
    // The pointer is drawn into the frame; the system's own cursor stays out of the window.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    installStopSignals();
}

SdlBackend::~SdlBackend() {
    beeper_.close();
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyTexture(frameTexture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlBackend::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// --- input ---

void SdlBackend::mouseAt(int windowX, int windowY) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // On a high-density display the renderer has more pixels than the window has points.
    int x = ww > 0 ? windowX * ow / ww : windowX;
    int y = wh > 0 ? windowY * oh / wh : windowY;
    sdlview::toScreen(sdlview::frameRect(ow, oh, mode_), x, y, mouseX_, mouseY_);
}

void SdlBackend::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Answered at the next poll, when it is known which screen the program is on.
            closeAsked_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    needRedraw_ = true;
                    break;
                case SDL_WINDOWEVENT_ENTER:
                    pointerInside_ = true;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    pointerInside_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button-up may go to another window.
                    buttons_ = 0;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            sdlkeys::KeyDown d = sdlkeys::keyDown(e.key.keysym.scancode, e.key.keysym.mod);
            swallowText_ = d.swallowText;
            switch (d.kind) {
                case sdlkeys::KeyDown::Deliver:
                    keys_.push_back({d.key, {}});
                    break;
                case sdlkeys::KeyDown::ToggleFullScreen:
                    if (!e.key.repeat) toggleFullScreen();
                    break;
                case sdlkeys::KeyDown::ToggleView:
                    if (!e.key.repeat) toggleView();
                    break;
                case sdlkeys::KeyDown::None:
                    break;
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (swallowText_) {
                swallowText_ = false;
                break;
            }
            // The kit types it: a character code page 437 lacks as its substitute, or a beep.
            keys_.push_back({keys::TextInput, e.text.text});
            break;
        }
        case SDL_MOUSEMOTION:
            pointerInside_ = true;
            mouseAt(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointerInside_ = true;
            mouseAt(e.button.x, e.button.y);
            int bit = sdlkeys::buttonBit(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                buttons_ |= bit;
                latched_ |= bit;
                pressX_ = mouseX_;
                pressY_ = mouseY_;
                pressMs_ = clock_.nowMs();
            } else {
                buttons_ &= ~bit;
            }
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Texture contents are lost: the next present uploads the frame again.
            haveFrame_ = false;
            targetScale_ = 0;
            needRedraw_ = true;
            break;
        default:
            break;
    }
}

bool SdlBackend::pump() {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleEvent(e);
        any = true;
    }
    return any;
}

void SdlBackend::resolveClose() {
    if (!closeAsked_) return;
    closeAsked_ = false;
    if (closeAllowed_) {
        // Ends the program the way Esc on the main menu does, log included.
        keys_.clear();
        keys_.push_back({Key::character(keys::Esc), {}});
    } else {
        // The kit beeps and the program shows the screen's QUIT button.
        closeRefused_ = true;
    }
}

void SdlBackend::poll(bool forMouse) {
    if (stopSignal_) throw ProgramStop(128 + stopSignal_);
    // With input waiting to be read the poll returns at once; otherwise it waits for the next
    // event (SDL's wait looks at its queue first, so nothing is missed). The wait ends with the
    // first event, so its length only sets how often a program with nothing to do wakes up.
    // After a second of quiet it wakes less often, unless a mouse button is held (the program
    // may be repeating an action for as long as it is).
    SDL_Event e;
    bool waitAllowed = keys_.empty() && !(forMouse && latched_ != 0);
    int waitMs = quietPolls_ >= kQuietPolls && buttons_ == 0 ? kQuietWaitMs : kIdleWaitMs;
    if (waitAllowed ? SDL_WaitEventTimeout(&e, waitMs) : SDL_PollEvent(&e)) {
        handleEvent(e);
        pump();
        quietPolls_ = 0;
    } else if (quietPolls_ < kQuietPolls) {
        ++quietPolls_;
    }
    resolveClose();
    if (needRedraw_) render();
    beeper_.idle(clock_.nowMs());
    if (stopSignal_) throw ProgramStop(128 + stopSignal_);
}

std::optional<Key> SdlBackend::pollKey() {
    poll(false);
    if (keys_.empty()) return std::nullopt;
    Input in = std::move(keys_.front());
    keys_.pop_front();
    textInput_ = std::move(in.text);
    return in.key;
}

MouseInput SdlBackend::pollMouse() {
    poll(true);
    // A click that was over before the program looked is reported if it is recent; one made
    // while the program was not watching the mouse must not act on a later screen.
    if ((latched_ & ~buttons_) != 0 && clock_.nowMs() - pressMs_ > kClickKeepMs)
        latched_ &= buttons_;
    MouseInput m;
    m.buttons = buttons_ | latched_;
    bool releasedSincePress = (latched_ & ~buttons_) != 0;
    m.x = releasedSincePress ? pressX_ : mouseX_;
    m.y = releasedSincePress ? pressY_ : mouseY_;
    latched_ = 0;
    SDL_Keymod mod = SDL_GetModState();
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    return m;
}

void SdlBackend::pause(int ms) {
    int64_t end = clock_.nowMs() + ms;
    for (;;) {
        int64_t left = end - clock_.nowMs();
        if (left <= 0) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(left))) handleEvent(e);
        if (needRedraw_) render();
    }
}

std::string SdlBackend::clipboardText() {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlBackend::setClipboardText(const std::string& utf8) {
    SDL_SetClipboardText(utf8.c_str());
}

void SdlBackend::beep() {
    ++beeps_;
    beeper_.beep(clock_.nowMs());
}

// --- output ---

void SdlBackend::toggleFullScreen() {
    SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needRedraw_ = true;
}

void SdlBackend::toggleView() {
    mode_ = mode_ == sdlview::Mode::Integer ? sdlview::Mode::Aspect43 : sdlview::Mode::Integer;
    needRedraw_ = true;
}

void SdlBackend::present(const Screen& screen, bool pointerVisible) {
    bool changed = false;
    if (screen.dirty() || !haveFrame_) {
        const auto& pal = screen.palette();
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) lut[i] = argb(pal[i]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) base_[y * W + x] = lut[screen.at(x, y)];
        pointerFill_ = lut[15];
        pointerRim_ = lut[0];
        screen.markClean();
        haveFrame_ = true;
        changed = true;
    }
    bool show = pointerVisible && pointerInside_;
    if (show != shownPointer_ || (show && (mouseX_ != shownX_ || mouseY_ != shownY_)))
        changed = true;
    if (!changed) return;
    frame_ = base_;
    if (show) pointer::draw(frame_.data(), mouseX_, mouseY_, pointerFill_, pointerRim_);
    shownPointer_ = show;
    shownX_ = mouseX_;
    shownY_ = mouseY_;
    SDL_UpdateTexture(frameTexture_, nullptr, frame_.data(),
                      W * static_cast<int>(sizeof(uint32_t)));
    render();
}

bool SdlBackend::ensureTarget(int scale) {
    if (target_ && targetScale_ == scale) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetScale_ = 0;
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                W * scale, H * scale);
    if (!target_) return false;
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    targetScale_ = scale;
    return true;
}

void SdlBackend::render() {
    needRedraw_ = false;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    sdlview::Rect r = sdlview::frameRect(ow, oh, mode_);
    SDL_Rect dst = sdlRect(r);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (haveFrame_) {
        // 4:3 rows are not a whole multiple of 350: enlarge by a whole number with nearest,
        // then filter down to the picture, so that every row comes out alike.
        int k = std::clamp((r.h + H - 1) / H, 1, 8);
        if (mode_ == sdlview::Mode::Aspect43 && ensureTarget(k)) {
            SDL_SetRenderTarget(renderer_, target_);
            SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, target_, nullptr, &dst);
        } else {
            SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
        }
    }
    SDL_RenderPresent(renderer_);
}
