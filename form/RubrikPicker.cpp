/*
 * Draws a column of buttons over the form and waits until a Rubrik or the cancel button is chosen
 * by key or mouse. One number serves as Rubrik, button and command, so the choice needs no
 * translation except for cancelling.
 */
#include "form/RubrikPicker.h"

#include <vector>

#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {
constexpr int kAbbruch = rubrik_picker::Abbruch;
}  // namespace

Rect rubrikPickerPlace(int number) {
    if (number == kAbbruch) return {420, 299, 600, 319};
    // Rubrik 1 starts at y 49 and Rubrik 10 at 274; the next step, 299, is where "ABBRUCH" stands.
    int y = 49 + 25 * (number - 1);
    return {420, y, 600, y + 20};
}

int chooseRubrik(App& app) {
    Kit& k = app.kit;
    const RubrikTable& table = app.store.table;
    k.GtMouseHide();
    k.GtSaveArea(405, 44, 605, 334);
    drawPanel(app, {415, 44, 605, 324}, 7, 10);
    std::vector<int> numbers;
    std::vector<std::string> captions;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        defineButton(app, {r, rubrikPickerPlace(r), 0, 1, table.caption(r)});
        numbers.push_back(r);
        captions.push_back(table.caption(r));
    }
    defineButton(app, {kAbbruch, rubrikPickerPlace(kAbbruch), 0, 1, "ABBRUCH"});
    // The ring holds the Rubriken alone, so the cursor keys do not reach "ABBRUCH"; Esc or the
    // mouse does.
    FocusRing ring(app, numbers, captions);
    ring.highlight();
    k.GtMouseShow();

    int choice = waitForCommand(
        app, [](int c) { return c >= 1 && c <= kAbbruch; },
        [&ring](const Key& key) {
            if (!key.extended()) {
                if (key.ch == keys::Enter) return ring.focus();
                return key.ch == keys::Esc ? kAbbruch : NoCommand;
            }
            // Moving the focus is not a choice: NoCommand keeps the wait going.
            if (key.scan == keys::Up) ring.step(-1);
            if (key.scan == keys::Down) ring.step(+1);
            return NoCommand;
        });
    // The press, in the normal colours, a tenth of a second each way.
    FlashButton(app, choice, choice == kAbbruch ? "ABBRUCH" : table.caption(choice));
    return choice == kAbbruch ? 0 : choice;
}
