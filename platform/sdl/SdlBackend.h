#pragma once
// The real window: the 640 x 350 screen in an SDL window, keyboard and mouse from SDL events,
// the beep through SDL audio, the real clock. The frame is presented when the program polls for
// input and has drawn something (or the pointer moved) since the last frame; a poll that finds
// nothing waits for the next event (up to 10 ms, 50 ms after a quiet second), so an idle
// program costs no CPU.

#include <SDL.h>

#include <csignal>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/sdl/Beeper.h"
#include "platform/sdl/SdlView.h"
#include "platform/sdl/SystemClock.h"

// The window could not be opened (no display, no renderer); the message is SDL's.
class SdlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SdlBackend : public Backend {
  public:
    struct Options {
        // Window scale at start; 0 picks the largest whole scale that fits the desktop.
        int scale = 0;
    };
    explicit SdlBackend(Options options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool mousePresent() override { return true; }
    std::optional<Key> pollKey() override;
    std::string takeTextInput() override { return std::move(textInput_); }
    MouseInput pollMouse() override;
    void present(const Screen& screen, bool pointerVisible) override;
    void pause(int ms) override;
    void beep() override;
    Clock& clock() override { return clock_; }
    void setCloseAllowed(bool allowed) override { closeAllowed_ = allowed; }
    bool takeRefusedClose() override { return std::exchange(closeRefused_, false); }
    std::string clipboardText() override;
    void setClipboardText(const std::string& utf8) override;

    // Handles one event as a poll would (the tests feed events through here or SDL's queue).
    void handleEvent(const SDL_Event& event);
    sdlview::Mode viewMode() const { return mode_; }
    bool fullScreen() const;
    SDL_Window* window() { return window_; }
    // How many beeps were asked for (sounded or not: there may be no audio device).
    int beepCount() const { return beeps_; }

    // SIGTERM, SIGHUP and SIGINT stop the program at its next poll (ProgramStop), never in the
    // middle of an operation. Installed by the constructor.
    static void installStopSignals();
    static void requestStop(int signal) { stopSignal_ = signal; }

  private:
    // Handles every pending event; true when there was one.
    bool pump();
    // A poll: stop requests, pending events, and a short wait when nothing has happened and
    // the caller has nothing to read (keys, or for the mouse a click not yet reported).
    void poll(bool forMouse);
    void resolveClose();
    void toggleFullScreen();
    void toggleView();
    void mouseAt(int windowX, int windowY);
    void compose();
    void render();
    bool ensureTarget(int scale);

    Options options_;
    SystemClock clock_;
    Beeper beeper_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;
    SDL_Texture* target_ = nullptr;  // the whole-number enlargement the 4:3 view is filtered from
    int targetScale_ = 0;
    sdlview::Mode mode_ = sdlview::Mode::Integer;

    std::vector<uint32_t> base_;   // the screen in ARGB
    std::vector<uint32_t> frame_;  // the screen with the pointer
    uint32_t pointerFill_ = 0xFFFFFFFF, pointerRim_ = 0xFF000000;
    bool haveFrame_ = false;
    bool needRedraw_ = false;

    // Key presses and pieces of text input (keys::TextInput with its UTF-8), in their order.
    struct Input {
        Key key;
        std::string text;
    };
    std::deque<Input> keys_;
    std::string textInput_;  // of the keys::TextInput pollKey returned last
    bool swallowText_ = false;
    bool closeAsked_ = false;
    bool closeAllowed_ = false;
    bool closeRefused_ = false;
    int beeps_ = 0;
    int quietPolls_ = 0;  // polls in a row that found no event

    int buttons_ = 0;  // buttons down now
    int latched_ = 0;  // presses not reported yet (a click shorter than one poll still counts)
    int mouseX_ = 0, mouseY_ = 0;
    int pressX_ = 0, pressY_ = 0;
    int64_t pressMs_ = 0;
    bool pointerInside_ = false;
    // what the last frame showed of the pointer
    bool shownPointer_ = false;
    int shownX_ = -1, shownY_ = -1;
    bool pointerWanted_ = false;

    static volatile std::sig_atomic_t stopSignal_;
};
