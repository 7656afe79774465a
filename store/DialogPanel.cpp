/*
 * Draws the raised panels and command buttons of the dialogs and waits until one of the buttons is
 * chosen by mouse or key. Drawing goes through app.kit, later calls painting over earlier ones.
 */
#include "store/DialogPanel.h"

#include "app/App.h"
#include "app/Dialogs.h"

void drawPanel(App& app, int x1, int y1, int x2, int y2, int face, int shadowOffset) {
    Kit& k = app.kit;
    // The shadow comes first because the face then covers the part of it that lies under the
    // panel.
    if (shadowOffset > 0)
        k.fillBox(x1 - shadowOffset, y1 + shadowOffset, x2 - shadowOffset, y2 + shadowOffset, 8);
    k.fillBox(x1, y1, x2, y2, face);
    k.drawLine(x1, y1, x2, y1, 15);
    k.drawLine(x1, y1, x1, y2, 15);
    k.drawLine(x1, y2, x2, y2, 0);
    k.drawLine(x2, y1, x2, y2, 0);
    k.drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1, 8);
    k.drawLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1, 8);
}

void defineCommand(App& app, int x1, int y1, int x2, int y2, int number,
                   const std::string& caption) {
    Kit& k = app.kit;
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(x1, y1, x2, y2, 0, number);
    k.GtCaption(1, 3, 8, caption);
}

int waitForButton(App& app, std::initializer_list<int> buttons,
                  const std::function<int(unsigned char)>& keyFor) {
    for (;;) {
        PollResult p = pollInput(app);
        if (p.mouseDown) {
            for (int b : buttons)
                if (p.button == b) return b;
            // A press elsewhere ends this round, so a key from the same poll is dropped.
            continue;
        }
        if (p.key && !p.key->extended()) {
            if (int b = keyFor(p.key->ch)) return b;
        }
    }
}
