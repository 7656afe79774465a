#include "viewer/ViewerBar.h"

#include "app/App.h"
#include "app/Dialogs.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"

namespace {

struct ButtonPlace {
    int number, x1, y1, x2, y2;
};

// In the order they are defined.
constexpr ButtonPlace kButtons[] = {
    {1, 5, 2, 90, 16},        {2, 5, 17, 90, 31},       {3, 19, 327, 108, 345},
    {4, 248, 330, 375, 345},  {5, 388, 310, 503, 325},  {6, 388, 330, 438, 345},
    {7, 453, 330, 503, 345},  {8, 518, 330, 568, 345},  {9, 582, 330, 632, 345},
    {10, 131, 330, 240, 345}, {11, 131, 310, 240, 325}, {12, 248, 310, 375, 325},
    {13, 518, 310, 632, 325},
};

// Counters are engraved captions (style 13); commands use the plain style 1.
void drawCounter(App& app, int number, const std::string& caption) {
    app.kit.GtDrawButton(number);
    app.kit.GtCaption(13, 3, 8, caption);
}

}  // namespace

std::string viewerCaption(int command) {
    switch (command) {
        case viewer::Quit:
            return "QUIT Show";
        case viewer::Print:
            return "Blatt Drucken";
        case viewer::WordSearch:
            return "Wort suchen";
        case viewer::First:
            return "\x11\x11";
        case viewer::Previous:
            return "\x11";
        case viewer::Next:
            return "\x10";
        case viewer::Last:
            return "\x10\x10";
        case viewer::Memo:
            return "Memo";
        case viewer::Export:
            return "Export";
        case viewer::Keywords:
            return "Stichworte";
        case viewer::Change:
            return "Daten ändern"_cp;
        default:
            return {};
    }
}

void defineViewerButtons(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    for (const ButtonPlace& b : kButtons) {
        k.GtDefineButton(b.x1, b.y1, b.x2, b.y2, 0, b.number);
        if (b.number >= viewer::Quit) k.GtCaption(1, 3, 8, viewerCaption(b.number));
    }
}

void drawViewerCounters(App& app) {
    drawCounter(app, viewer::TotalCounter, "Ges.:" + numText(app.store.currentCount));
    drawRecordNumberCounter(app);
}

void restoreViewerCounters(App& app) {
    app.kit.GtMouseHide();
    for (int i = 0; i < 2; ++i) {
        const ButtonPlace& b = kButtons[i];
        app.kit.GtDefineButton(b.x1, b.y1, b.x2, b.y2, 0, b.number);
    }
    drawViewerCounters(app);
}

void drawRecordNumberCounter(App& app) {
    drawCounter(app, viewer::RecordCounter, "Akt.:" + numText(app.store.currentRecNo));
}

int viewerCommandForKey(const Key& key) {
    if (key.extended()) {
        switch (key.scan) {
            case keys::Left:
                return viewer::Previous;
            case keys::Right:
                return viewer::Next;
            case keys::Home:
                return viewer::First;
            case keys::End:
                return viewer::Last;
            default:
                return viewer::NoCommand;
        }
    }
    switch (key.ch) {
        case keys::Esc:
            return viewer::Quit;
        case 'B':
        case 'b':
            return viewer::Print;
        case 'W':
        case 'w':
            return viewer::WordSearch;
        case 'M':
        case 'm':
            return viewer::Memo;
        case 'E':
        case 'e':
            return viewer::Export;
        case 'S':
        case 's':
            return viewer::Keywords;
        case 'D':
        case 'd':
            return viewer::Change;
        default:
            return viewer::NoCommand;
    }
}
