/*
 * Shows a panel with a button for each Rubrik and one for ABBRUCH, and waits until one is chosen
 * by mouse or keyboard. The result is the number of the Rubrik, or 0 for ABBRUCH.
 */
#include "store/RubrikPicker.h"

#include "app/App.h"
#include "app/Dialogs.h"
#include "store/DialogPanel.h"

namespace {
constexpr int kAbbruch = 11;
// Rubrik 1 starts at 49 and Rubrik 10 at 274; ABBRUCH follows one step lower, at 299.
int buttonY(int rubrik) {
    return 49 + 25 * (rubrik - 1);
}
}  // namespace

int chooseRubrik(App& app) {
    Kit& k = app.kit;
    const RubrikTable& table = app.store.table;
    k.GtMouseHide();
    k.GtSaveArea(405, 44, 605, 334);
    drawPanel(app, 415, 44, 605, 324, 7, 10);
    for (int r = 1; r <= RubrikTable::Rubriken; ++r)
        defineCommand(app, 420, buttonY(r), 600, buttonY(r) + 20, r, table.caption(r));
    defineCommand(app, 420, 299, 600, 319, kAbbruch, "ABBRUCH");
    int focus = 1;
    highlightButton(app, focus, table.caption(focus));
    k.GtMouseShow();

    int choice = 0;
    // 0 stands for no choice yet, which is why ABBRUCH needs a number of its own until the return.
    while (choice == 0) {
        PollResult p = pollInput(app);
        if (p.mouseDown) {
            if (p.button >= 1 && p.button <= kAbbruch) choice = p.button;
            continue;
        }
        if (!p.key) continue;
        if (!p.key->extended()) {
            if (p.key->ch == keys::Enter) choice = focus;
            if (p.key->ch == keys::Esc) choice = kAbbruch;
            continue;
        }
        if (p.key->scan != keys::Up && p.key->scan != keys::Down) continue;
        k.GtMouseHide();
        redrawButton(app, focus, table.caption(focus));
        // The focus wraps from 1 up to the last Rubrik and back. It never lands on ABBRUCH, which
        // the keyboard reaches by Esc.
        if (p.key->scan == keys::Up)
            focus = focus == 1 ? RubrikTable::Rubriken : focus - 1;
        else
            focus = focus == RubrikTable::Rubriken ? 1 : focus + 1;
        highlightButton(app, focus, table.caption(focus));
        k.GtMouseShow();
    }
    // The press, in the normal colours, a tenth of a second each way.
    FlashButton(app, choice, choice == kAbbruch ? "ABBRUCH" : table.caption(choice));
    return choice == kAbbruch ? 0 : choice;
}
