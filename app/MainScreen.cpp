#include "app/App.h"
#include "app/Dialogs.h"
#include "app/Screens.h"
#include "help/HelpViewer.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "search/SearchEntry.h"
#include "setup/InfoSetup.h"

namespace {

void drawMainScreen(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    const RubrikTable& table = app.store.table;

    clearRecordArea(app);
    k.GtMouseHide();
    s.newDataMode = 0;
    s.resultCode = 0;
    s.currentThema = 0;
    s.errorContext = 0;
    drawThemaCaption(app);

    k.GtDefineButton(20, 50, 619, 70, 0, 0);
    k.GtCaption(13, 3, 8, "DATENBANK  GERICHTSURTEILE   V 2.0 d");
    for (int n = 1; n <= 10; ++n) {
        int y = 90 + 30 * ((n - 1) / 2);
        int x = n % 2 == 1 ? 120 : 340;
        k.GtDefineButton(x, y, x + 180, y + 20, 0, n);
    }
    struct Fixed {
        int number, x1, y1, x2, y2, look;
        const char* caption;
    };
    static const Fixed fixed[] = {{11, 340, 240, 520, 260, 14, "Neue Daten eingeben"},
                                  {12, 120, 240, 200, 260, 0, "QUIT"},
                                  {13, 220, 240, 300, 260, 0, "INFO/SET"},
                                  {24, 120, 270, 200, 285, 0, "Liste"},
                                  {25, 220, 270, 300, 285, 0, "Hilfe"},
                                  {26, 340, 270, 420, 285, 0, "Suchen"},
                                  {27, 440, 270, 520, 285, 0, "Memo"}};
    for (const Fixed& f : fixed) {
        k.GtDefineButton(f.x1, f.y1, f.x2, f.y2, f.look, f.number);
        k.GtCaption(1, 3, 8, f.caption);
    }
    for (int n = 1; n <= 10; ++n) redrawButton(app, n, table.caption(n));
    highlightButton(app, s.menuFocus, table.caption(s.menuFocus));

    s.totalRecords = 0;
    for (int side = 0; side < 2; ++side) {
        for (int k5 = 0; k5 < 5; ++k5) {
            int r = 2 * k5 + 1 + side;
            int x = side == 0 ? 60 : 530;
            k.GtDefineButton(x, 93 + 30 * k5, x + 50, 106 + 30 * k5, 15, 14 + 5 * side + k5);
            k.GtCaption(3, 3, 8, numText(app.store.rubrikCount[r]));
            s.totalRecords += app.store.rubrikCount[r];
        }
    }
    k.GtDefineButton(320, 330, 632, 345, 0, 28);
    k.GtCaption(13, 3, 8,
                "Datenspeicher:" + numText(static_cast<double>(app.dos.freeMemoryBytes())));
    k.GtDefineButton(320, 310, 632, 325, 0, 28);
    k.GtCaption(13, 3, 8, "Gesamtdatensätze:"_cp + numText(s.totalRecords));
    k.GtMouseShow();
}

// The focus after a cursor key on the main menu (the Rubrik buttons in two columns).
int moveFocus(int focus, unsigned char scan) {
    switch (scan) {
        case keys::Down:
            focus += 2;
            if (focus == 11)
                focus = 1;
            else if (focus == 12)
                focus = 2;
            break;
        case keys::Up:
            focus -= 2;
            if (focus == -1)
                focus = 9;
            else if (focus == 0)
                focus = 10;
            break;
        case keys::Right:
            focus += 1;
            if (focus == 11) focus = 1;
            break;
        case keys::Left:
            focus -= 1;
            if (focus == 0) focus = 10;
            break;
        default:
            break;
    }
    return focus;
}

int actionForKey(App& app, const Key& key) {
    RunState& s = app.state;
    const RubrikTable& table = app.store.table;
    if (key.extended()) {
        app.kit.GtMouseHide();
        redrawButton(app, s.menuFocus, table.caption(s.menuFocus));
        s.menuFocus = moveFocus(s.menuFocus, key.scan);
        highlightButton(app, s.menuFocus, table.caption(s.menuFocus));
        app.kit.GtMouseShow();
        return -1;
    }
    unsigned char c = key.ch;
    if (c >= '1' && c <= '9') return c - '0';
    switch (c) {
        case keys::Enter:
            return s.menuFocus;
        case keys::Esc:
            return 100;  // ESC: QUIT without the dispatch's flash of button 12
        case 'H':
        case 'h':
            return 25;
        case 'I':
        case 'i':
            return 13;
        case 'M':
        case 'm':
            return 27;
        case 'N':
        case 'n':
            return 11;
        case 'L':
        case 'l':
            return 24;
        case 'S':
        case 's':
            return 26;
        default:
            return -1;
    }
}

// After the list or the search: show the chosen record, or rebuild the main screen.
Next afterListOrSearch(App& app) {
    if (app.state.resultCode == 99) {
        app.state.newDataMode = 0;
        return Next::EnterRubrikC;
    }
    return Next::MainScreen;
}

}  // namespace

Next mainScreen(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    drawMainScreen(app);
    k.setCloseAllowed(true);
    struct CloseGuard {
        Kit& k;
        ~CloseGuard() { k.setCloseAllowed(false); }
    } guard{k};
    for (;;) {
        int action = -1;
        PollResult p = pollInput(app);
        if (p.mouseDown) {
            action = p.button;
        } else if (p.key) {
            action = actionForKey(app, *p.key);
        }
        switch (action) {
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
            case 8:
            case 9:
            case 10:
                k.GtMouseHide();
                redrawButton(app, s.menuFocus, app.store.table.caption(s.menuFocus));
                s.menuFocus = action;
                FlashButton(app, action, app.store.table.caption(action));
                s.currentThema = action;
                return Next::EnterRubrikA;
            case 11:
                FlashButton(app, 11, "Neue Daten eingeben");
                s.newDataMode = 1;
                s.currentThema = 11;
                return Next::EnterRubrikA;
            case 12:
                FlashButton(app, 12, "QUIT");
                DisableButtons(app, 0, 27);
                return Next::EndProgram;
            case 100:
                FlashButton(app, 12, "QUIT");
                return Next::EndProgram;
            case 13:
                FlashButton(app, 13, "INFO/SET");
                DisableButtons(app, 0, 28);
                s.currentThema = 13;
                drawThemaCaption(app);
                k.GtMouseHide();
                clearStatusArea(app);
                runInfoSetup(app);
                return Next::MainScreen;
            case 24:
                FlashButton(app, 24, "Liste");
                if (s.totalRecords > 0) {
                    DisableButtons(app, 0, 28);
                    s.currentThema = 14;
                    s.workRubrik = 14;
                    drawThemaCaption(app);
                    runKeywordListFromMenu(app);
                    return afterListOrSearch(app);
                }
                break;
            case 25:
                FlashButton(app, 25, "Hilfe");
                if (helpAvailable(app)) return runHelpViewer(app);
                break;
            case 26:
            case 27:
                FlashButton(app, action, action == 26 ? "Suchen" : "Memo");
                if (action == 27 || s.totalRecords > 0) {
                    DisableButtons(app, 0, 28);
                    s.currentThema = 15;
                    s.workRubrik = 15;
                    s.searchMode = action == 26 ? 0 : 1;
                    drawThemaCaption(app);
                    runSearchFromMenu(app);
                    return afterListOrSearch(app);
                }
                break;
            default:
                break;
        }
    }
}
