#pragma once
// The backend of the harness: input from a script, virtual time, screenshots and cell dumps on
// request, a trace of every kit output. Nothing here sleeps.

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/headless/Script.h"

// The script can never go on (it waits for a key the program will not read).
class ScriptStuck : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class VirtualClock : public Clock {
  public:
    // `start` as "YYYY-MM-DD HH:MM:SS"; false when it is not such a time.
    bool setStart(const std::string& start);
    int64_t nowMs() override { return nowMs_; }
    WallTime wallTime() override;
    void advance(int64_t ms) { nowMs_ += ms; }

  private:
    int64_t startEpoch_ = 0;
    int64_t nowMs_ = 0;
};

// A failure of the harness itself (a shot or cell dump that cannot be written). It is no error
// of the program, so the program's error handling never sees it; the run ends.
class HarnessError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend {
  public:
    struct Options {
        std::string outDir = ".";
        std::string traceFile;
        bool mouse = true;
        // The program's background work is done before each input (the same run every time);
        // off, it runs on its threads as in the window.
        bool settleBackground = true;
    };
    HeadlessBackend(std::vector<ScriptItem> script, Options options, VirtualClock clock);
    ~HeadlessBackend() override;

    bool mousePresent() override { return options_.mouse; }
    std::optional<Key> pollKey() override;
    std::string takeTextInput() override { return std::move(textInput_); }
    MouseInput pollMouse() override;
    void present(const Screen& screen, bool pointerVisible) override;
    void pause(int ms) override { clock_.advance(ms); }
    void beep() override {}
    Clock& clock() override { return clock_; }
    void trace(const std::string& line) override;
    void setCloseAllowed(bool allowed) override { closeAllowed_ = allowed; }
    bool takeRefusedClose() override;
    std::string clipboardText() override { return clipboard_; }
    void setClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
    bool settlesBackgroundWork() const override { return options_.settleBackground; }
    void setBackgroundSettler(std::function<void()> settle) override {
        settler_ = std::move(settle);
    }

    // The 80 x 25 cell read-back as UTF-8 lines (every blank or flat cell a space).
    static std::string cellDump(const Screen& screen);

    // The files of the script's shot, cells and clip items that never ran, because the program
    // ended before the script did.
    std::vector<std::string> filesNotWritten() const;

  private:
    // How a poll goes on after a script item: with the next item, by letting time pass (the
    // item is not due yet), or at once with what the item delivers (a key, or nothing when it
    // changed the mouse or refused a close).
    struct Turn {
        enum Kind { NextItem, LetTimePass, Deliver } kind;
        std::optional<Key> key;
    };

    // Runs script items that are due; returns a key when one is delivered to a keyboard read.
    std::optional<Key> step(bool keyboardRead);
    // The current item's part in this poll; an item that is done moves on to the next one.
    Turn runItem(const ScriptItem& item, bool keyboardRead);
    Turn closeWindow(bool keyboardRead);
    Turn keyPress(const ScriptItem& item, bool keyboardRead);
    Turn click(const ScriptItem& item);
    Turn wait(const ScriptItem& item);
    // After the items of a poll: the run stops when the script has run out, else 10 ms pass.
    void endPoll(bool keyboardRead);

    void snapshot(const ScriptItem& item);
    void injectFault(const ScriptItem& item);
    // The file NAME + extension in the output directory.
    std::string outPath(const std::string& name, const char* extension) const;

    std::vector<ScriptItem> script_;
    size_t next_ = 0;
    Options options_;
    VirtualClock clock_;
    MouseInput mouse_;
    const Screen* screen_ = nullptr;
    FILE* trace_ = nullptr;
    // progress of the current click or wait
    bool itemStarted_ = false;
    bool clickReleased_ = false;
    int64_t deadline_ = 0;
    int64_t pollsAfterEnd_ = 0;
    int64_t mousePollsWhileKeyWaits_ = 0;
    bool closeAllowed_ = false;
    bool closeRefused_ = false;
    bool closeEnds_ = false;  // a close on the main menu: Esc at the next keyboard read
    std::string clipboard_;
    std::string textInput_;          // of the last keys::TextInput delivered
    std::function<void()> settler_;  // the program's, for `settle`
};
