#include "help/HelpViewer.h"

#include "help/HelpText.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "ui/ErrorCleanup.h"
#include "ui/MainScreenButtons.h"
#include "ui/ProgramFiles.h"

namespace {

constexpr int kNext = 97;  // "Weiter = TASTE"
constexpr int kEsc = 98;
constexpr int kPage = 99;  // the page box
// The viewer's buttons, the range it takes out of the hit test when it ends.
constexpr int kFirstButton = kNext, kLastButton = kPage;

const ButtonSpec kPageButtons[] = {
    {kEsc, {60, 272, 160, 287}, 0, 1, "ESC"},
    {kNext, {400, 272, 600, 287}, 0, 1, "Weiter = TASTE"},
};

// The text lines of a page: from y 45 every 9 pixels while y stays at most 260 (24 lines).
constexpr int kFirstLineY = 45, kLineStep = 9, kLastLineY = 260, kTextX = 15;
constexpr int kAfterEndMarker = 0;

void drawPage(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtSetColourScheme(1);
    k.GtDefineButton(10, 40, 630, 290, 15, kPage);
    k.GtSetStyle(13);
    // The buttons in colour scheme 4, not the toolkit's normal colours.
    k.GtSetColourScheme(4);
    for (const ButtonSpec& b : kPageButtons) {
        k.GtDefineButton(b.place.x1, b.place.y1, b.place.x2, b.place.y2, b.look, b.number);
        k.GtCaption(b.style, 3, 8, b.caption);
    }
}

// Draws the lines of one page; returns the y of the next line, or kAfterEndMarker once the end
// marker has been shown (as "TEXTENDE").
int drawLines(App& app, HelpText& text) {
    int y = kFirstLineY;
    for (;;) {
        std::string line = text.nextLine();
        if (line == help_text::EndMarker) {
            app.kit.GtText(y, kTextX, 14, 3, 8, "TEXTENDE");
            return kAfterEndMarker;
        }
        app.kit.GtText(y, kTextX, 14, 3, 8, line);
        y += kLineStep;
        if (y > kLastLineY) return y;
    }
}

}  // namespace

bool helpAvailable(App& app) {
    return app.kit.GtDosService(2, app.store.dataDir + kHelpFile) == 0;
}

void runHelpViewer(App& app) {
    app.state.errorContext = context::Help;
    ErrorCleanup cleanup(app.errorCleanups, context::Help,
                         [&app] { closeHelpViewerAfterError(app); });
    // The file stays open while the pages are shown; an error unwinds through here and closes it.
    HelpText text(app.store.dataDir + kHelpFile);
    DisableButtons(app, main_button::Title, main_button::Last);
    // ESC leaves, any other key turns the page.
    const KeyMap keys = [](const Key& key) {
        return key == Key::character(keys::Esc) ? kEsc : kNext;
    };
    for (;;) {
        drawPage(app);
        int y = drawLines(app, text);
        app.kit.GtMouseShow();
        int choice = waitForCommand(app, {kNext, kEsc}, keys);
        FlashButton(app, choice, findButton(kPageButtons, choice)->caption);
        if (choice == kEsc || y == kAfterEndMarker) {
            DisableButtons(app, kFirstButton, kLastButton);
            text.close();
            return;
        }
    }
}

void closeHelpViewerAfterError(App& app) {
    DisableButtons(app, kFirstButton, kLastButton);
}
