/*
 * Draws the program's dialogs, bars and buttons on the graphics kit and waits for the user's
 * answer. Each modal box saves the screen beneath it, defines its buttons, polls mouse and
 * keyboard through one function until a valid answer comes, flashes the chosen button and puts the
 * saved area back. Answers travel through the run state: the choice in dialogResult, typed text in
 * inputText. Many helpers hide the mouse pointer and differ in whether they show it again, so
 * callers must mind the order.
 */
#include "app/Dialogs.h"

#include "app/App.h"

// The mouse goes first: while its button is down no key is read in that call. With neither, the
// result holds no key, and callers simply poll again.
PollResult pollInput(App& app) {
    PollResult r;
    if (app.kit.GtMouseState(1) != 0) {
        r.mouseDown = true;
        r.button = app.kit.GtButtonAtMouse();
        return r;
    }
    r.key = app.kit.readKey();
    return r;
}

namespace {

// Leaves the pointer hidden and the background saved; the caller restores it. The frame itself is
// defined as button 0, so callers must define their own button 0 afterwards.
void drawBoxWithLines(App& app, int x, int y, const std::string& l1, const std::string& l2,
                      const std::string& l3) {
    Kit& k = app.kit;
    k.GtMouseHide();
    // The saved area takes in the shadow, which reaches 5 pixels left of and below the box.
    k.GtSaveArea(x - 5, y, x + 260, y + 105);
    k.GtDefineButton(x, y, x + 260, y + 100, 1, 0);
    k.GtFillBox(x - 5, y + 5, x + 255, y + 105);
    k.GtSetStyle(13);
    k.GtText(y + 10, x + 10, 1, 2, 14, l1);
    k.GtText(y + 30, x + 10, 1, 2, 14, l2);
    k.GtText(y + 50, x + 10, 1, 2, 14, l3);
}

}  // namespace

void MessageBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
                const std::string& line3) {
    Kit& k = app.kit;
    drawBoxWithLines(app, x, y, line1, line2, line3);
    k.GtDefineButton(x + 90, y + 75, x + 150, y + 95, 15, 0);
    k.GtCaption(1, 3, 8, "OK");
    k.GtMouseShow();
    for (;;) {
        PollResult p = pollInput(app);
        bool enter = p.key && !p.key->extended() && p.key->ch == keys::Enter;
        if (!p.mouseDown && !enter) continue;
        // A click beside OK or any key but Enter keeps the box open.
        if ((p.mouseDown && p.button == 0) || enter) break;
    }
    FlashButton(app, 0, "OK");
    k.GtMouseHide();
    k.GtDisableButton(0);
    k.GtRestoreAllAreas(0);
    k.GtRestoreArea(0);
}

// Leaves 0 for ESC, 1 or 2 in dialogResult, which also tracks the highlighted button while the box
// is open.
void ChoiceBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
               const std::string& line3) {
    Kit& k = app.kit;
    k.GtMouseHide();
    app.state.dialogResult = 0;
    static const char* captions[3] = {"ESC", "1", "2"};
    drawBoxWithLines(app, x, y, line1, line2, line3);
    for (int b = 0; b < 3; ++b) {
        // With x = 200 the buttons start at 220, 300 and 380, each 60 wide, within the box's right
        // edge at 460.
        int bx = x + 20 + 80 * b;
        k.GtDefineButton(bx, y + 75, bx + 60, y + 95, 0, b);
        k.GtCaption(1, 3, 8, captions[b]);
    }
    highlightButton(app, 0, captions[0]);
    k.GtMouseShow();
    int& result = app.state.dialogResult;
    for (;;) {
        PollResult p = pollInput(app);
        if (p.mouseDown) {
            if (p.button >= 0 && p.button <= 2) {
                result = p.button;
                break;
            }
            continue;  // beside the buttons: the highlighted one stays the choice
        }
        if (!p.key) continue;
        if (!p.key->extended()) {
            if (p.key->ch == keys::Enter) break;
            if (p.key->ch == keys::Esc) {
                result = 0;
                break;
            }
            continue;
        }
        k.GtMouseHide();
        // The old button loses its highlight before the result moves; a key that is no cursor key
        // just gets the same button highlighted again.
        redrawButton(app, result, captions[result]);
        switch (p.key->scan) {
            case keys::Left:
            case keys::Up:
                // The choice wraps round: Left from 0 gives 2, Right from 2 gives 0.
                result = result == 0 ? 2 : result - 1;
                break;
            case keys::Right:
            case keys::Down:
                result = result == 2 ? 0 : result + 1;
                break;
            default:
                break;
        }
        highlightButton(app, result, captions[result]);
        k.GtMouseShow();
    }
    FlashButton(app, result, captions[result]);
    DisableButtons(app, 0, 2);
    // Hidden again because DisableButtons ends by showing the pointer.
    k.GtMouseHide();
    k.GtRestoreAllAreas(0);
    k.GtRestoreArea(0);
}

// Blocks for about 200 ms and ends with the pointer shown, whatever it was before.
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

namespace {

void drawBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& text) {
    Kit& k = app.kit;
    k.GtMouseHide();
    int y = Kit::GtRowToY(row);
    k.GtSaveArea(50, y, 590, y + 47);
    k.GtFillBox(50, y + 5, 585, y + 47);
    k.fillBox(55, y, 590, y + 42, c1);
    k.fillBox(60, y + 13, 585, y + 30, c2);
    k.drawLine(55, y, 590, y, c3);
    k.drawLine(590, y, 590, y + 42, c3);
    k.drawLine(60, y + 30, 585, y + 30, c3);
    k.drawLine(585, y + 13, 585, y + 30, c3);
    k.GtText(y + 3, 79, c4, 3, 8, text);
}

}  // namespace

void InputBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& prompt) {
    app.state.inputText.clear();
    // XOR of the passed value with c2 gives f back: c2 = 1 passes 14, and 1 ^ 14 = 15.
    int f = c2 <= 6 ? 15 : c2 == 7 ? 14 : 0;
    drawBar(app, row, c1, c2, c3, c4, prompt);
    app.state.inputText = app.kit.GtInputLine(row + 1, 10, c2 ^ f, 60, 3, " ");
    app.kit.GtRestoreAllAreas(0);
    app.kit.GtRestoreArea(0);
    app.kit.GtMouseShow();
}

// Unlike InputBar, it leaves the bar standing and its background saved for the caller to restore.
void InfoBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& text) {
    drawBar(app, row, c1, c2, c3, c4, text);
    app.kit.GtMouseShow();
}

void clearRecordArea(App& app) {
    app.kit.GtMouseHide();
    app.kit.fillBox(7, 36, 632, 295, 0);
}

void clearStatusArea(App& app) {
    app.kit.GtMouseHide();
    app.kit.fillBox(131, 310, 632, 345, 7);
}

void drawThemaCaption(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDefineButton(320, 2, 632, 16, 14, 0);
    k.GtCaption(13, 3, 8, "Thema: " + app.store.table.caption(app.state.currentThema));
}

// The scroll call names no button, so the button is drawn first, then colour and line height are
// set.
void ScrollListUp(App& app, int button, int lineHeight, int lines, int colour) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDrawButton(button);
    k.GtSetColour(colour);
    k.GtSetLineHeight(lineHeight);
    k.GtScrollUp(lines);
}

void ScrollListDown(App& app, int button, int lineHeight, int lines, int colour) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDrawButton(button);
    k.GtSetColour(colour);
    k.GtSetLineHeight(lineHeight);
    k.GtScrollDown(lines);
}

void redrawButton(App& app, int number, const std::string& caption) {
    app.kit.GtDrawButton(number);
    app.kit.GtCaption(1, 3, 8, caption);
}

// Sets the colours back to fixed values, so later buttons are drawn plain. The caller hides the
// pointer.
void highlightButton(App& app, int number, const std::string& caption) {
    app.kit.GtSetColours(6, 14, 15, 0);
    redrawButton(app, number, caption);
    app.kit.GtSetColours(8, 7, 15, 0);
}
