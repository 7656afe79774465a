#include "app/WayOut.h"

#include "ui/App.h"
#include "ui/Dialogs.h"

void showTheWayOut(App& app) {
    Kit& k = app.kit;
    for (int n = 0; n <= 99; ++n) {
        const Kit::Button& b = k.button(n);
        if (!b.active || b.caption.rfind("QUIT", 0) != 0) continue;
        // A QUIT button that has the focus flashes in the colours of the focus.
        bool focused = k.screen().at(b.x1 + 2, b.y1 + 2) == 14;
        if (focused)
            k.GtSetColours(6, 14, 15, 0);
        else
            k.GtSetColours(8, 7, 15, 0);
        FlashButton(app, n, b.caption);
        return;
    }
}
