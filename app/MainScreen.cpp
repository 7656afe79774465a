/*
 * Draws the main menu and turns clicks and keys into the next step of the program. Drawing also
 * resets the run state and adds up the record counts, which later decide whether the list and the
 * search may start. Keys are mapped to the same numbers as the buttons, so one loop serves both.
 * Some commands run here and then ask for the main screen again, which redraws everything; others
 * hand a Next value back to App::run. The menu focus is kept in the run state and so survives the
 * redraw.
 */
#include "app/MainScreen.h"

#include "app/JournalNotice.h"
#include "app/Screens.h"
#include "form/RecordForm.h"
#include "help/HelpViewer.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "search/SearchEntry.h"
#include "setup/InfoSetup.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "ui/MainScreenButtons.h"

namespace mb = main_button;

std::span<const ButtonSpec> mainScreenCommands() {
    // In the order they are defined.
    static const ButtonSpec table[] = {
        {mb::NewData, {340, 240, 520, 260}, 14, 1, "Neue Daten eingeben"},
        {mb::Quit, {120, 240, 200, 260}, 0, 1, "QUIT"},
        {mb::InfoSet, {220, 240, 300, 260}, 0, 1, "INFO/SET"},
        {mb::Liste, {120, 270, 200, 285}, 0, 1, "Liste"},
        {mb::Hilfe, {220, 270, 300, 285}, 0, 1, "Hilfe"},
        {mb::Suchen, {340, 270, 420, 285}, 0, 1, "Suchen"},
        {mb::Memo, {440, 270, 520, 285}, 0, 1, "Memo"},
    };
    return table;
}

// Two buttons share a row, 30 pixels apart from the next. Rubrik 4 has (4 - 1) / 2 = 1, so y =
// 120, and being even it gets x = 340.
Rect rubrikButtonPlace(int rubrik) {
    int y = 90 + 30 * ((rubrik - 1) / 2);
    int x = rubrik % 2 == 1 ? 120 : 340;
    return {x, y, x + 180, y + 20};
}

namespace {

// The number must be one of the table's, since the result is used unchecked; EscQuit is not in it
// and borrows the caption of Quit.
const std::string& commandCaption(int number) {
    return findButton(mainScreenCommands(), number)->caption;
}

void drawMainScreen(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    const RubrikTable& table = app.store.table;

    clearRecordArea(app);
    k.GtMouseHide();
    // The state is reset before anything is drawn, so nothing from the last screen (new-data mode,
    // a chosen record, its error context) carries over. The Thema caption below reads
    // currentThema.
    s.newDataMode = on_off::Off;
    s.resultCode = result::Abort;
    s.currentThema = thema::MainMenu;
    s.errorContext = context::MainScreen;
    drawThemaCaption(app);

    k.GtDefineButton(20, 50, 619, 70, 0, mb::Title);
    k.GtCaption(13, 3, 8, "DATENBANK  GERICHTSURTEILE   V 2.0 d");
    for (int n = mb::FirstRubrik; n <= mb::LastRubrik; ++n) {
        Rect p = rubrikButtonPlace(n);
        k.GtDefineButton(p.x1, p.y1, p.x2, p.y2, 0, n);
    }
    defineButtons(app, mainScreenCommands());
    for (int n = mb::FirstRubrik; n <= mb::LastRubrik; ++n) redrawButton(app, n, table.caption(n));
    // Comes after the loop that draws all Rubrik buttons plain, which would wipe out the
    // highlight.
    highlightButton(app, s.menuFocus, table.caption(s.menuFocus));

    // Summed afresh on every draw, so counts are never added twice.
    s.totalRecords = RecordCount();
    for (int side = 0; side < 2; ++side) {
        for (int k5 = 0; k5 < 5; ++k5) {
            // The left column gets the odd Rubriken, the right one the even. For side = 1 and k5 =
            // 3, r = 8 and the count stands at y = 183, beside that Rubrik's button at 180. The
            // button numbers run down one column and then the other, unlike r.
            int r = 2 * k5 + 1 + side;
            int x = side == 0 ? 60 : 530;
            k.GtDefineButton(x, 93 + 30 * k5, x + 50, 106 + 30 * k5, 15,
                             mb::FirstCount + 5 * side + k5);
            k.GtCaption(3, 3, 8, app.store.rubrikCount[r].text());
            s.totalRecords += app.store.rubrikCount[r];
        }
    }
    k.GtDefineButton(320, 330, 632, 345, 0, mb::Status);
    k.GtCaption(13, 3, 8, "Datenspeicher:" + numText(app.dos.freeMemoryBytes()));
    k.GtDefineButton(320, 310, 632, 325, 0, mb::Status);
    k.GtCaption(13, 3, 8, "Gesamtdatensätze:"_cp + s.totalRecords.text());
    k.GtMouseShow();
}

// The focus after a cursor key on the main menu (the Rubrik buttons in two columns).
int moveFocus(int focus, unsigned char scan) {
    // Up and Down stay in their column: Down from 9 gives 11 and wraps to 1, Up from 2 gives 0 and
    // wraps to 10. Left and Right count through all ten, so Right from 2 goes to 3 on the next
    // row.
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

// Returns the number of the button a key stands for, or NoCommand. Cursor keys are dealt with here
// by moving the highlight.
int actionForKey(App& app, const Key& key) {
    RunState& s = app.state;
    const RubrikTable& table = app.store.table;
    // F1 opens the help, as H does: the key a desktop user tries first.
    if (key == Key::scanCode(keys::F1)) return mb::Hilfe;
    if (key.extended()) {
        app.kit.GtMouseHide();
        redrawButton(app, s.menuFocus, table.caption(s.menuFocus));
        s.menuFocus = moveFocus(s.menuFocus, key.scan);
        highlightButton(app, s.menuFocus, table.caption(s.menuFocus));
        app.kit.GtMouseShow();
        return NoCommand;
    }
    unsigned char c = key.ch;
    // The digits are the Rubrik numbers themselves; Rubrik 10 has no digit and is reached by
    // cursor keys or mouse.
    if (c >= '1' && c <= '9') return c - '0';
    switch (c) {
        case keys::Enter:
            return s.menuFocus;
        case keys::Esc:
            return mb::EscQuit;
        case 'H':
        case 'h':
            return mb::Hilfe;
        case 'I':
        case 'i':
            return mb::InfoSet;
        case 'M':
        case 'm':
            return mb::Memo;
        case 'N':
        case 'n':
            return mb::NewData;
        case 'L':
        case 'l':
            return mb::Liste;
        case 'S':
        case 's':
            return mb::Suchen;
        default:
            return NoCommand;
    }
}

// After the list or the search: show the chosen record, or rebuild the main screen.
Next afterListOrSearch(App& app) {
    // Entry C keeps the current record number, where the other entries set it back to 1 and would
    // lose the chosen record.
    if (app.state.resultCode == result::ShowChosen) {
        app.state.newDataMode = on_off::Off;
        return Next::EnterRubrikC;
    }
    return Next::MainScreen;
}

// The list, the search and the memo take the screen over from the main menu.
void enterListOrSearch(App& app, int marker) {
    RunState& s = app.state;
    DisableButtons(app, mb::Title, mb::Last);
    // Must be set before drawThemaCaption, which takes its text from it.
    s.currentThema = marker;
    s.workRubrik = marker;
    drawThemaCaption(app);
}

}  // namespace

// Returns only when a command leaves the menu. A failure raised in the loop passes through to
// App::run, which shows it and starts this screen again.
Next mainScreen(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    drawMainScreen(app);
    showJournalNotice(app);  // a journal set aside since start-up, before a Rubrik was opened
    k.setCloseAllowed(true);
    // Takes the permission to close back on every way out, a thrown error included.
    struct CloseGuard {
        Kit& k;
        ~CloseGuard() { k.setCloseAllowed(false); }
    } guard{k};
    const KeyMap keys = [&app](const Key& key) { return actionForKey(app, key); };
    for (;;) {
        // The memo file of a search, written in the background, that failed: its error box now.
        app.store.background.raiseFailure();
        int action = pollCommand(app, keys);
        // Rubrik buttons carry the Rubrik number, so the action serves directly as Thema and as
        // the new focus.
        if (action >= mb::FirstRubrik && action <= mb::LastRubrik) {
            k.GtMouseHide();
            redrawButton(app, s.menuFocus, app.store.table.caption(s.menuFocus));
            s.menuFocus = action;
            FlashButton(app, action, app.store.table.caption(action));
            s.currentThema = action;
            return Next::EnterRubrikA;
        }
        switch (action) {
            case mb::NewData:
                FlashButton(app, action, commandCaption(action));
                // This flag makes enterRubrik open the empty entry form instead of the viewer,
                // though the entry is the same as for a Rubrik.
                s.newDataMode = on_off::On;
                s.currentThema = thema::NewData;
                return Next::EnterRubrikA;
            case mb::Quit:
                FlashButton(app, action, commandCaption(action));
                DisableButtons(app, mb::Title, mb::Memo);
                return Next::EndProgram;
            case mb::EscQuit:
                FlashButton(app, mb::Quit, commandCaption(mb::Quit));
                return Next::EndProgram;
            case mb::InfoSet:
                FlashButton(app, action, commandCaption(action));
                DisableButtons(app, mb::Title, mb::Last);
                s.currentThema = thema::InfoSetup;
                drawThemaCaption(app);
                k.GtMouseHide();
                clearStatusArea(app);
                runInfoSetup(app);
                return Next::MainScreen;
            case mb::Liste:
                FlashButton(app, action, commandCaption(action));
                // With no records the button only flashes and the menu goes on polling.
                if (s.totalRecords.any()) {
                    enterListOrSearch(app, thema::KeywordList);
                    runKeywordListFromMenu(app);
                    return afterListOrSearch(app);
                }
                break;
            case mb::Hilfe:
                FlashButton(app, action, commandCaption(action));
                if (helpAvailable(app)) {
                    runHelpViewer(app);
                    return Next::MainScreen;
                }
                break;
            case mb::Suchen:
            case mb::Memo:
                FlashButton(app, action, commandCaption(action));
                // The memo is offered even with no records; the search only over some.
                if (action == mb::Memo || s.totalRecords.any()) {
                    enterListOrSearch(app, thema::Search);
                    // Both commands share one routine, and the mode tells it which was meant.
                    s.searchMode =
                        action == mb::Suchen ? search_mode::WordSearch : search_mode::Memo;
                    runSearchFromMenu(app);
                    return afterListOrSearch(app);
                }
                break;
            default:
                break;  // the title, the counts and the status bars do nothing
        }
    }
}
