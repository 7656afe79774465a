/*
 * Draws the entry editor's command bar and shows the run state on it; keys and clicks are handled
 * by the caller. One table fixes the number, place and style of the buttons. Building the bar
 * defines them from that table and then paints the part that changes: the focused switch, the
 * selected command and the AN/AUS pairs. Drawing goes by button number, so the buttons have to be
 * defined before one of the redraw functions is called.
 */
#include "editor/CommandBar.h"

#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {

bool isSwitchLabel(int button) {
    return button == bar::AzCheckLabel || button == bar::LastwordLabel;
}

// An AN/AUS pair: the button that matches the switch pressed in white, the other plain.
void drawSwitchPair(App& app, int onButton, int offButton, int value) {
    Kit& k = app.kit;
    for (int b : {onButton, offButton}) {
        // Equal truth values mean a match: with value 0, AN gives true == false and stays plain,
        // while AUS gives false == false and turns white.
        bool matches = (b == onButton) == (value == 1);
        k.GtDrawButton(b);
        k.GtSetColour(matches ? 15 : 0);
        k.GtCaption(matches ? 4 : 1, 3, 8, b == onButton ? "AN" : "AUS");
    }
}

}  // namespace

std::string commandCaption(int button, bool asBuilt) {
    switch (button) {
        case bar::InsertIndicator:
            return "INSERT = ein";
        case bar::Quit:
            return "QUIT Edit";
        case bar::Accept:
            return "Daten übernehmen"_cp;
        case bar::Import:
            return "Import";
        case bar::Print:
            return asBuilt ? "Blatt Drucken" : "Blatt drucken";
        case bar::AzCheckLabel:
            return "AZ-Kontrolle";
        case bar::LastwordLabel:
            return "Lastword";
        default:
            // The status fields and the AN/AUS buttons have no fixed caption, so they get an empty
            // string.
            return {};
    }
}

std::span<const ButtonSpec> commandBarButtons() {
    // In the order they are defined and drawn; style 0 for the buttons captioned only by the
    // state.
    static const ButtonSpec table[] = {
        {bar::InsertIndicator, {200, 2, 305, 16}, 0, 13, commandCaption(bar::InsertIndicator)},
        {bar::RowStatus, {5, 2, 90, 16}, 0, 0, ""},
        {bar::ColumnStatus, {5, 17, 90, 31}, 0, 0, ""},
        {bar::Quit, {19, 327, 108, 345}, 0, 1, commandCaption(bar::Quit)},
        {bar::Accept, {131, 310, 375, 325}, 0, 1, commandCaption(bar::Accept)},
        {bar::AzCheckOn, {518, 328, 568, 345}, 0, 0, ""},
        {bar::AzCheckOff, {582, 328, 632, 345}, 0, 0, ""},
        {bar::AzCheckLabel, {518, 310, 632, 325}, 0, 13, commandCaption(bar::AzCheckLabel)},
        {bar::LastwordOn, {390, 328, 440, 345}, 0, 0, ""},
        {bar::LastwordOff, {454, 328, 504, 345}, 0, 0, ""},
        {bar::LastwordLabel, {390, 310, 504, 325}, 0, 13, commandCaption(bar::LastwordLabel)},
        {bar::Import, {131, 328, 240, 345}, 0, 1, commandCaption(bar::Import)},
        {bar::Print, {248, 328, 375, 345}, 0, 1, commandCaption(bar::Print, true)},
    };
    // The table is static, so the returned span stays valid for as long as the program runs.
    return table;
}

void buildCommandBar(App& app, int selectedAction) {
    defineButtons(app, commandBarButtons());
    redrawBarState(app, selectedAction);
}

void redrawBarState(App& app, int selectedAction) {
    Kit& k = app.kit;
    RunState& s = app.state;
    // Highlight colours, for the focused switch label and the selected command only.
    k.GtSetColours(6, 14, 15, 0);
    k.GtDrawButton(s.switchFocus);
    k.GtCaption(13, 3, 8, commandCaption(s.switchFocus));
    k.GtDrawButton(selectedAction);
    k.GtCaption(1, 3, 8, commandCaption(selectedAction));
    // Back to the normal colours before the pairs are drawn. drawButtonNormal sets no colours of
    // its own and relies on these still being in force.
    k.GtSetColours(8, 7, 15, 0);
    drawSwitchPair(app, bar::AzCheckOn, bar::AzCheckOff, s.azCheck);
    drawSwitchPair(app, bar::LastwordOn, bar::LastwordOff, s.lastword);
    // drawSwitchPair draws AUS last, which leaves colour 15 behind when the switch is off.
    k.GtSetColour(0);
    k.pause(100);
}

void drawButtonNormal(App& app, int button) {
    Kit& k = app.kit;
    k.GtDrawButton(button);
    k.GtCaption(isSwitchLabel(button) ? 13 : 1, 3, 8, commandCaption(button));
}

void showInsertMode(App& app, bool on) {
    Kit& k = app.kit;
    k.GtDrawButton(bar::InsertIndicator);
    k.GtCaption(13, 3, 8, on ? "INSERT = ein" : "INSERT = aus");
}

void showCursorPosition(App& app, int row, int col) {
    Kit& k = app.kit;
    k.GtDrawButton(bar::RowStatus);
    // Screen cells are turned into form positions: row 4 shows as "Zeile:1", column 2 as
    // "Spalte:1".
    k.GtCaption(13, 3, 8, "Zeile:" + numText(row - 3));
    k.GtDrawButton(bar::ColumnStatus);
    k.GtCaption(13, 3, 8, "Spalte:" + numText(col - 1));
}

void removeCommandBar(App& app) {
    DisableButtons(app, bar::FirstButton, bar::LastButton);
    clearCommandBar(app);
}

void clearInsertIndicator(App& app) {
    // The box is one pixel larger on each side than the button's rectangle (200, 2) to (305, 16),
    // so its edge goes too.
    app.kit.fillBox(199, 1, 306, 17, 7);
}
