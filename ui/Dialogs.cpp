/*
 * Draws the modal boxes, the input and info bars, and small parts of the main screen on top of the
 * button toolkit. A box or bar saves the screen area it will cover, draws over it and puts it back
 * at the end, except that InfoBar leaves the restoring to its caller. Answers travel through
 * app.state rather than return values: ChoiceBox fills dialogResult and InputBar fills inputText.
 * The two boxes return with the pointer hidden, the two bars with it shown.
 */
#include "ui/Dialogs.h"

#include "ui/App.h"
#include "ui/MainScreenButtons.h"

namespace {

void drawBoxWithLines(App& app, int x, int y, const std::string& l1, const std::string& l2,
                      const std::string& l3) {
    Kit& k = app.kit;
    k.GtMouseHide();
    // The saved rectangle has to enclose everything drawn below: the box itself and the fill that
    // is shifted 5 pixels left and down. Enlarging either one means enlarging this area too, or
    // remnants stay on the screen after closing.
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
    drawBoxWithLines(app, x, y, line1, line2, line3);
    constexpr int ok = 0;
    defineButton(app, {ok, {x + 90, y + 75, x + 150, y + 95}, 15, 1, "OK"});
    app.kit.GtMouseShow();
    waitForCommand(app, {ok}, [](const Key& key) {
        return !key.extended() && key.ch == keys::Enter ? ok : NoCommand;
    });
    FlashButton(app, ok, "OK");
    closeWindow(app, ok, ok);
}

void ChoiceBox(App& app, int x, int y, const std::string& line1, const std::string& line2,
               const std::string& line3) {
    app.kit.GtMouseHide();
    int& result = app.state.dialogResult;
    // The reference writes straight into app.state, so the state already holds the ESC answer
    // while the box is waiting.
    result = choice::Esc;
    drawBoxWithLines(app, x, y, line1, line2, line3);
    std::vector<ButtonSpec> buttons;
    for (int b = choice::Esc; b <= choice::Second; ++b) {
        // Buttons are 60 wide and start every 80 pixels: value 1 spans x + 100 to x + 160 and
        // value 2 spans x + 180 to x + 240, inside the box's width of 260.
        int bx = x + 20 + 80 * b;
        buttons.push_back(
            {b, {bx, y + 75, bx + 60, y + 95}, 0, 1, b == choice::Esc ? "ESC" : std::to_string(b)});
    }
    for (const ButtonSpec& b : buttons) defineButton(app, b);
    FocusRing ring(app, {choice::Esc, choice::First, choice::Second}, {"ESC", "1", "2"});
    ring.highlight();
    app.kit.GtMouseShow();
    // A click beside the buttons changes nothing; Enter takes the highlighted one.
    result =
        waitForCommand(app, {choice::Esc, choice::First, choice::Second}, [&ring](const Key& key) {
            if (!key.extended()) {
                if (key.ch == keys::Enter) return ring.focus();
                return key.ch == keys::Esc ? choice::Esc : NoCommand;
            }
            switch (key.scan) {
                case keys::Left:
                case keys::Up:
                    ring.step(-1);
                    break;
                case keys::Right:
                case keys::Down:
                    ring.step(+1);
                    break;
                default:
                    ring.step(0);  // the highlighted button drawn again
                    break;
            }
            return NoCommand;
        });
    // Indexing by the result works because the loop above pushed the buttons in the order of their
    // values; the choice values must therefore start at 0 and have no gaps.
    FlashButton(app, result, buttons[result].caption);
    closeWindow(app, choice::Esc, choice::Second);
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
    // The colour handed to the input line is derived from the field colour c2 by XOR: c2 = 1 gives
    // f = 15 and passes 14, c2 = 7 gives f = 14 and passes 9. From 8 upwards f is 0 and c2 passes
    // unchanged.
    int f = c2 <= 6 ? 15 : c2 == 7 ? 14 : 0;
    drawBar(app, row, c1, c2, c3, c4, prompt);
    app.state.inputText = app.kit.GtInputLine(row + 1, 10, c2 ^ f, 60, 3, " ");
    // The bar defines no buttons, so restoring the saved areas is enough and closeWindow is not
    // needed.
    app.kit.GtRestoreAllAreas(0);
    app.kit.GtRestoreArea(0);
    app.kit.GtMouseShow();
}

void InfoBar(App& app, int row, int c1, int c2, int c3, int c4, const std::string& text) {
    drawBar(app, row, c1, c2, c3, c4, text);
    app.kit.GtMouseShow();
}

void clearStatusArea(App& app) {
    app.kit.GtMouseHide();
    app.kit.fillBox(131, 310, 632, 345, 7);
    // Messages in text rows 23 to 25 cover their whole cells, y 308 to 349, a little more than
    // the status area: the title picture comes back there.
    app.kit.restoreBackdrop(131, 308, 632, 309);
    // Three text rows over 42 pixels make 14 each: row 23 starts at 22 * 14 = 308 and row 25 ends
    // at 25 * 14 - 1 = 349. With the fill covering 310..345, these two strips complete the range
    // without a gap.
    app.kit.restoreBackdrop(131, 346, 632, 349);
}

void drawThemaCaption(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDefineButton(320, 2, 632, 16, 14, main_button::Title);
    k.GtCaption(13, 3, 8, "Thema: " + app.store.table.caption(app.state.currentThema));
}

void ScrollListUp(App& app, int button, int lineHeight, int lines, int colour) {
    Kit& k = app.kit;
    k.GtMouseHide();
    // The button is redrawn first; colour and line height are set just before the scroll, which
    // itself is given only the number of lines. The pointer stays hidden for the caller to show.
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
