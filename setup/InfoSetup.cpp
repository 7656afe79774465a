#include "setup/InfoSetup.h"

#include <string>

#include "form/RecordForm.h"
#include "platform/Cp437.h"
#include "setup/TitleRename.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/ProgramFiles.h"

namespace {

namespace ib = info_setup;

const ButtonSpec kButtons[] = {
    {ib::Quit, {19, 327, 108, 345}, 0, 1, "QUIT INFO"},
    {ib::Titles, {400, 330, 520, 346}, 0, 1, "Titel"},
    {ib::Load, {530, 310, 630, 326}, 0, 13, "S E T U P"},
    {ib::Load, {530, 330, 560, 346}, 0, 1, "L"},
    {ib::Save, {565, 330, 595, 346}, 0, 1, "S"},
    {ib::Reset, {600, 330, 630, 346}, 0, 1, "R"},
};

constexpr Rect kClearedOnQuit[] = {{19, 327, 108, 345}, {130, 310, 632, 346}, {5, 2, 90, 31}};

// The caption of a command button: the last row of the table with its number (the label
// "S E T U P" gives its number to "L").
const std::string& caption(int number) {
    const ButtonSpec* found = nullptr;
    for (const ButtonSpec& b : kButtons)
        if (b.number == number) found = &b;
    return found->caption;
}

int commandForKey(unsigned char c) {
    switch (c) {
        case keys::Esc:
            return ib::Quit;
        case 'T':
        case 't':
            return ib::Titles;
        case 'L':
        case 'l':
            return ib::Load;
        case 'S':
        case 's':
            return ib::Save;
        case 'R':
        case 'r':
            return ib::Reset;
        default:
            return 0;
    }
}

void drawInfoLines(App& app) {
    // The free space of the file system the data directory lives on, in KB.
    int64_t freeKB = app.dos.freeSpaceKB(app.store.dataDir);
    app.kit.GtText(
        40, 15, 14, 3, 8,
        "Freie Speicherkapazität          :"_cp + " " + std::to_string(freeKB) + " Kbyte");
    app.kit.GtText(50, 15, 14, 3, 8,
                   "Aktueller Pfad                   :" + std::string(" ") + app.store.dataDir);
}

// "R": the built-in titles and settings, as at a start without a title file.
void resetToBuiltIn(App& app) {
    RunState& s = app.state;
    app.store.table.loadDefaults();
    s.azCheck = on_off::On;
    s.lastword = on_off::On;
    s.switchFocus = 10;
    s.exportMode = export_mode::SingleRecord;
    s.menuFocus = 1;
}

}  // namespace

std::span<const ButtonSpec> infoSetupButtons() {
    return kButtons;
}

void runInfoSetup(App& app) {
    Kit& k = app.kit;
    clearRecordArea(app);
    k.GtMouseHide();
    drawInfoLines(app);
    defineButtons(app, kButtons);

    const KeyMap keys = characterKeys(commandForKey);
    for (;;) {
        k.GtMouseShow();
        int choice =
            waitForCommand(app, {ib::Quit, ib::Titles, ib::Load, ib::Save, ib::Reset}, keys);
        FlashButton(app, choice, caption(choice));
        switch (choice) {
            case ib::Quit:
                DisableButtons(app, 0, ib::Last);
                k.GtMouseHide();
                // The bar reaches a pixel further left and down than the command bars of the
                // viewer and the editor.
                for (const Rect& r : kClearedOnQuit) k.fillBox(r.x1, r.y1, r.x2, r.y2, 7);
                return;
            case ib::Titles:
                runTitlePanel(app);
                break;
            case ib::Load:
                // Without a title file "L" does nothing; a broken one fails with error 62 and
                // takes over nothing.
                if (k.GtDosService(2, app.store.dataDir + kTitleFile) == 0) {
                    k.GtMouseHide();
                    readTitleFile(app);
                }
                break;
            case ib::Save:
                k.GtMouseHide();
                writeTitleFile(app);
                break;
            case ib::Reset:
                k.GtMouseHide();
                resetToBuiltIn(app);
                break;
        }
    }
}
