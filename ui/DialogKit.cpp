/*
 * Provides the button and window routines that screens share, from defining buttons to waiting for
 * a command and taking a window down. Clicks and keys both end up as an int command: pollOnce
 * reads the mouse or one key, a key map translates the key, and waitForCommand loops until its
 * filter accepts the result. Drawing relies on the colours currently set in the Kit, so
 * defineButton sets the normal ones and highlightButton puts them back afterwards. The routines
 * differ in how they leave the mouse pointer: FlashButton shows it again, while defineButtons and
 * closeWindow leave it hidden.
 */
#include "ui/DialogKit.h"

#include "ui/App.h"

void clearCommandBar(App& app, bool counters) {
    Kit& k = app.kit;
    k.GtMouseHide();
    for (const Rect& r : {command_bar::QuitArea, command_bar::CommandArea})
        k.fillBox(r.x1, r.y1, r.x2, r.y2, 7);
    if (counters) {
        const Rect& r = command_bar::CounterArea;
        k.fillBox(r.x1, r.y1, r.x2, r.y2, 7);
    }
}

void drawPanel(App& app, const Rect& r, int face, int shadowOffset) {
    Kit& k = app.kit;
    int s = shadowOffset;
    // The shadow goes first so that the face covers the overlap and only a strip at the left and
    // bottom stays visible. For a panel at x 100..200, y 50..80 with offset 5 it fills x 95..195,
    // y 55..85. An offset of 0 draws none.
    if (s > 0) k.fillBox(r.x1 - s, r.y1 + s, r.x2 - s, r.y2 + s, 8);
    k.fillBox(r.x1, r.y1, r.x2, r.y2, face);
    k.drawLine(r.x1, r.y1, r.x2, r.y1, 15);
    k.drawLine(r.x1, r.y1, r.x1, r.y2, 15);
    k.drawLine(r.x1, r.y2, r.x2, r.y2, 0);
    k.drawLine(r.x2, r.y1, r.x2, r.y2, 0);
    k.drawLine(r.x1 + 1, r.y2 - 1, r.x2 - 1, r.y2 - 1, 8);
    k.drawLine(r.x2 - 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, 8);
}

void defineButton(App& app, const ButtonSpec& b) {
    Kit& k = app.kit;
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(b.place.x1, b.place.y1, b.place.x2, b.place.y2, b.look, b.number);
    if (b.style != 0) k.GtCaption(b.style, 3, 8, b.caption);
}

void defineButtons(App& app, std::span<const ButtonSpec> table) {
    app.kit.GtMouseHide();
    for (const ButtonSpec& b : table) defineButton(app, b);
}

// With duplicate numbers the first row wins. The result points into the caller's table and is
// valid only as long as that table is.
const ButtonSpec* findButton(std::span<const ButtonSpec> table, int number) {
    for (const ButtonSpec& b : table)
        if (b.number == number) return &b;
    return nullptr;
}

// Sets no colours itself but draws in the current ones, which is how highlightButton can reuse it
// for the highlighted look.
void redrawButton(App& app, int number, const std::string& caption) {
    app.kit.GtDrawButton(number);
    app.kit.GtCaption(1, 3, 8, caption);
}

void highlightButton(App& app, int number, const std::string& caption) {
    app.kit.GtSetColours(6, 14, 15, 0);
    redrawButton(app, number, caption);
    app.kit.GtSetColours(8, 7, 15, 0);
}

void FlashButton(App& app, int number, const std::string& caption) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDrawButton(number);
    k.GtSetColour(15);
    k.GtCaption(4, 3, 8, caption);
    k.pause(100);
    k.GtSetColour(0);
    k.GtCaption(1, 3, 8, caption);
    k.pause(100);
    k.GtMouseShow();
}

void DisableButtons(App& app, int first, int last) {
    app.kit.GtMouseHide();
    for (int n = first; n <= last; ++n) app.kit.GtDisableButton(n);
    app.kit.GtMouseShow();
}

void EnableButtons(App& app, int first, int last) {
    app.kit.GtMouseHide();
    for (int n = first; n <= last; ++n) app.kit.GtEnableButton(n);
    app.kit.GtMouseShow();
}

Poll pollOnce(App& app) {
    Poll p;
    p.mouseButtons = app.kit.GtMouseState(1);
    // A pressed mouse button ends the pass before the keyboard is read, so a waiting key is left
    // for a later pass.
    if (p.mouseButtons != 0) {
        p.mouseDown = true;
        p.button = app.kit.GtButtonAtMouse();
        return p;
    }
    if (auto key = app.kit.readKey()) {
        p.keyRead = true;
        p.key = *key;
    }
    return p;
}

int pollCommand(App& app, const KeyMap& keys) {
    Poll p = pollOnce(app);
    if (p.mouseDown) return p.button;
    if (p.keyRead && keys) return keys(p.key);
    return NoCommand;
}

int waitForCommand(App& app, const std::function<bool(int)>& accepts, const KeyMap& keys,
                   const std::function<void()>& eachPass) {
    for (;;) {
        if (eachPass) eachPass();
        Poll p = pollOnce(app);
        if (p.mouseDown) {
            if (p.button != NoCommand && accepts(p.button)) return p.button;
            continue;
        }
        if (!p.keyRead || !keys) continue;
        int command = keys(p.key);
        if (command != NoCommand && accepts(command)) return command;
    }
}

int waitForCommand(App& app, std::initializer_list<int> buttons, const KeyMap& keys) {
    std::vector<int> set(buttons);
    return waitForCommand(
        app,
        [&set](int c) {
            for (int b : set)
                if (b == c) return true;
            return false;
        },
        keys);
}

KeyMap characterKeys(std::function<int(unsigned char)> map) {
    return [map = std::move(map)](const Key& key) {
        if (key.extended()) return NoCommand;
        int c = map(key.ch);
        // A map result of 0 counts as no command, so a button numbered 0 cannot be reached through
        // a map made here.
        return c == 0 ? NoCommand : c;
    };
}

FocusRing::FocusRing(App& app, std::vector<int> numbers, std::vector<std::string> captions,
                     int start)
    : app_(app), numbers_(std::move(numbers)), captions_(std::move(captions)), index_(start) {}

namespace {
std::vector<int> numbersOf(std::span<const ButtonSpec> table) {
    std::vector<int> out;
    for (const ButtonSpec& b : table) out.push_back(b.number);
    return out;
}
std::vector<std::string> captionsOf(std::span<const ButtonSpec> table) {
    std::vector<std::string> out;
    for (const ButtonSpec& b : table) out.push_back(b.caption);
    return out;
}
}  // namespace

FocusRing::FocusRing(App& app, std::span<const ButtonSpec> table, int start)
    : FocusRing(app, numbersOf(table), captionsOf(table), start) {}

void FocusRing::highlight() {
    highlightButton(app_, focus(), caption());
}

void FocusRing::step(int delta) {
    int n = static_cast<int>(numbers_.size());
    app_.kit.GtMouseHide();
    redrawButton(app_, focus(), caption());
    // Adding n keeps the index from going negative, since % takes the sign of its left operand:
    // with 3 buttons, index 0 and delta -1, the sum is -1 + 3 = 2, the last button. The ring must
    // hold at least one button.
    index_ = ((index_ + delta) % n + n) % n;
    highlight();
    app_.kit.GtMouseShow();
}

void closeWindow(App& app, int firstButton, int lastButton, int savedLevel) {
    DisableButtons(app, firstButton, lastButton);
    // DisableButtons ends by showing the pointer, so it has to be hidden again before the saved
    // areas are put back.
    app.kit.GtMouseHide();
    app.kit.GtRestoreAllAreas(savedLevel);
    if (savedLevel == 0) app.kit.GtRestoreArea(0);
}
