#include "setup/TitleRename.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "ui/ProgramFiles.h"

namespace {

namespace tp = title_panel;

constexpr Rect kPanel{415, 14, 605, 260};
// The panel's background is kept in the hidden part of the screen while it is open.
constexpr int kSavedX = 0, kSavedY = 350;

std::vector<int> titleNumbers() {
    std::vector<int> n;
    for (int b = tp::FirstTitle; b <= tp::LastTitle; ++b) n.push_back(b);
    return n;
}

std::vector<std::string> titles(const App& app) {
    std::vector<std::string> t;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) t.push_back(app.store.table.caption(r));
    return t;
}

void drawTitleButtons(App& app) {
    for (int i = 1; i <= RubrikTable::Rubriken; ++i)
        defineButton(
            app, {tp::FirstTitle + i - 1, titlePanelButton(i), 0, 1, app.store.table.caption(i)});
}

// Asks for the new title of Rubrik i. An empty input or ESC keeps the title; a title that the
// title file could not give back unchanged is refused with a beep.
void renameTitle(App& app, int i) {
    std::string old = app.store.table.caption(i);
    InputBar(app, 21, 2, 4, 10, 14, "Neuer Titel für "_cp + old);
    app.kit.GtMouseHide();
    std::string input = app.state.inputText;
    if (input == "\x1b") input.clear();
    if (input.empty()) return;
    if (!titleReadsBack(input)) {
        app.kit.beep();
        return;
    }
    app.store.table.setCaption(i, input);
    drawTitleButtons(app);
}

}  // namespace

Rect titlePanelButton(int i) {
    int y = 40 + 20 * (i - 1);
    return {420, y, 600, y + 15};
}

void runTitlePanel(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtCopyBlock(kPanel.x1, kPanel.y1, kPanel.x2, kPanel.y2, kSavedX, kSavedY);

    defineButton(app, {tp::Frame, kPanel, 0, 0, ""});
    k.GtSetStyle(13);
    k.GtText(25, 460, 1, 3, 8, "Titel ändern"_cp);
    drawTitleButtons(app);
    defineButton(app, {tp::Cancel, {420, 239, 600, 254}, 0, 1, "ABBRUCH"});
    std::optional<FocusRing> focus;
    focus.emplace(app, titleNumbers(), titles(app));
    focus->highlight();
    k.GtMouseShow();

    const KeyMap keys = [&focus](const Key& key) {
        if (key == Key::character(keys::Enter)) return focus->focus();
        if (key == Key::character(keys::Esc)) return tp::Cancel;
        if (key == Key::scanCode(keys::Down)) focus->step(+1);
        if (key == Key::scanCode(keys::Up)) focus->step(-1);
        return NoCommand;
    };
    auto accepts = [](int c) {
        return (c >= tp::FirstTitle && c <= tp::LastTitle) || c == tp::Cancel;
    };
    for (;;) {
        int choice = waitForCommand(app, accepts, keys);
        if (choice == tp::Cancel) break;
        int i = choice - tp::FirstTitle + 1;
        FlashButton(app, choice, app.store.table.caption(i));
        renameTitle(app, i);
        // The ring holds the captions it redraws: it takes the new ones, and keeps its place
        // (the focus does not follow the mouse).
        int place = focus->focus() - tp::FirstTitle;
        focus.emplace(app, titleNumbers(), titles(app), place);
        focus->highlight();
        k.GtMouseShow();
    }
    FlashButton(app, tp::Cancel, "ABBRUCH");
    DisableButtons(app, tp::FirstButton, tp::LastButton);
    k.GtMouseHide();
    k.GtCopyBlock(kSavedX, kSavedY, kSavedX + (kPanel.x2 - kPanel.x1),
                  kSavedY + (kPanel.y2 - kPanel.y1), kPanel.x1, kPanel.y1);
}
