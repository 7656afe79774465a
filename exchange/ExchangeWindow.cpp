/*
 * Draws and runs the window that import and export share. Opening it copies the covered screen
 * area to a hidden place, and closing copies it back, so the same rectangle must be passed to
 * both. In between, a loop waits for commands and hands the work to the callbacks supplied by the
 * caller. The chosen format lives in the application state, where the format choice reads and
 * changes it.
 */
#include "exchange/ExchangeWindow.h"

#include "platform/Cp437.h"
#include "setup/FileSelectBox.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

namespace ew = exchange_window;

namespace {

// The background of a window, the same size at (0, 350).
Rect savedBackground(const Rect& window) {
    // Only the size of the window counts: x from 201 to 530 is kept at 0 to 329. There is one such
    // place, so a second window opened meanwhile would overwrite the first one's background.
    return {0, 350, window.x2 - window.x1, 350 + window.y2 - window.y1};
}

}  // namespace

void openExchangeWindow(App& app, const Rect& window, const std::string& title,
                        std::span<const ButtonSpec> buttons) {
    Kit& k = app.kit;
    k.GtMouseHide();
    Rect saved = savedBackground(window);
    k.GtCopyBlock(window.x1, window.y1, window.x2, window.y2, saved.x1, saved.y1);
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(window.x1 + 5, window.y1, window.x2, window.y2 - 5, 0, ew::Cancel);
    k.GtSetStyle(13);
    // The light copy is drawn first, so the black title lies on top of it.
    k.GtText(ew::TitleY + 1, ew::TitleX - 1, 15, 3, 8, title);
    k.GtText(ew::TitleY, ew::TitleX, 0, 3, 8, title);
    defineButtons(app, buttons);
}

void closeExchangeWindow(App& app, const Rect& window, int firstButton, int lastButton) {
    DisableButtons(app, firstButton, lastButton);
    app.kit.GtMouseHide();
    copyWindowBack(app, window);
}

void copyWindowBack(App& app, const Rect& window) {
    Rect saved = savedBackground(window);
    app.kit.GtCopyBlock(saved.x1, saved.y1, saved.x2, saved.y2, window.x1, window.y1);
}

void clearValueLine(App& app, const Rect& line) {
    app.kit.GtMouseHide();
    app.kit.fillBox(line.x1, line.y1, line.x2, line.y2, 7);
}

void showValue(App& app, int y, const std::string& text) {
    // (530 - 210) / 8 = 40 characters fit on the line.
    constexpr size_t kValueChars = (ew::ValueEndX - ew::ValueX) / 8;
    // A path of 50 characters is shown as its first 3, five dots and its last 32, which makes 40
    // again.
    std::string shown =
        text.size() <= kValueChars
            ? text
            : text.substr(0, 3) + "....." + text.substr(text.size() - (kValueChars - 8));
    app.kit.GtText(y, ew::ValueX, 0, 3, 8, shown);
}

std::string formatCaption(int format) {
    return format == io_format::Ascii ? "ASCII-Text" : "JUDEX-Format";
}

int chooseFormat(App& app, int firstChoice) {
    RunState& s = app.state;
    const int ascii = firstChoice, own = firstChoice + 1;
    const ButtonSpec choices[] = {
        {ascii, {201, 101, 365, 115}, 0, 1, formatCaption(io_format::Ascii)},
        {own, {366, 101, 530, 115}, 0, 1, formatCaption(io_format::Own)},
    };
    auto formatOf = [&](int choice) { return choice == ascii ? io_format::Ascii : io_format::Own; };
    FlashButton(app, ew::Format, "I/O-Format :");
    defineButtons(app, choices);
    FocusRing ring(app, choices, s.ioFormat == io_format::Ascii ? 0 : 1);
    ring.highlight();
    app.kit.GtMouseShow();
    int chosen = waitForCommand(
        app, [&](int c) { return c == ascii || c == own; },
        [&](const Key& key) {
            if (key.extended()) {
                // Any two-byte key switches the format at once.
                ring.step(1);
                // The state follows the focus at once, before Enter confirms it.
                s.ioFormat = formatOf(ring.focus());
                return NoCommand;
            }
            return key.ch == keys::Enter ? ring.focus() : NoCommand;
        });
    // The accepted command decides, whatever format the ring stored last.
    s.ioFormat = formatOf(chosen);
    DisableButtons(app, ascii, own);
    clearValueLine(app, ew::FormatLine);
    showValue(app, ew::FormatY, formatCaption(s.ioFormat));
    return s.ioFormat;
}

std::string askPath(App& app, int boxMode, const std::string& prompt) {
    DisableButtons(app, ew::FirstButton, ew::LastButton);
    std::string path;
    if (app.state.useFileBox == on_off::On) {
        FileSelectBox(app, file_box::Layout, boxMode);
        path = app.state.fileBoxResult;
    } else {
        InputBar(app, 21, 2, 4, 10, 14, prompt);
        // Esc becomes an empty path here, which callers take as cancelled.
        path = typedPath(app.state.inputText);
    }
    EnableButtons(app, ew::FirstButton, ew::LastButton);
    return path;
}

SplitPath exchangePath(const std::string& path, bool ascii) {
    if (ascii) return splitFilePath(path);
    // In the own format the whole path is the directory, so no file name is split off.
    return {asDirectory(path), ""};
}

bool showExchangePath(App& app, const std::string& dir, const std::string& file, bool ascii,
                      const std::string& direction) {
    clearValueLine(app, ew::PathLine);
    // Shown before the check, so a path that is refused still stands on its line.
    showValue(app, ew::PathY, dir + file);
    if (!ascii || !file.empty()) return true;
    MessageBox(app, 200, 100, "    Für den ASCII-"_cp + direction, "     ist ein  Dateiname ",
               "   zwingend Erforderlich !");
    return false;
}

void runExchangeWindow(App& app, const ExchangeCommands& c) {
    // Holds for 'A' to 'Z' only: 'Q' gives 'q'.
    const char ownLower = static_cast<char>(c.ownKey - 'A' + 'a');
    KeyMap keyMap = characterKeys([&c, ownLower](unsigned char ch) {
        switch (ch) {
            case keys::Enter:
                return ew::Ok;
            case keys::Esc:
                return ew::Cancel;
            case 'I':
            case 'i':
                return ew::Format;
            default:
                // Reached after the fixed keys, so an own key 'I' would still choose the format.
                return ch == c.ownKey || ch == ownLower ? c.own : 0;
        }
    });
    for (;;) {
        // Needed on every pass, since clearing a value line hides the pointer.
        app.kit.GtMouseShow();
        int command = waitForCommand(
            app,
            [&c](int n) { return n == c.own || n == ew::Format || n == ew::Ok || n == ew::Cancel; },
            keyMap);
        if (command == c.own) {
            c.chooseOwn();
        } else if (command == ew::Format) {
            c.chooseFormat();
        } else if (command == ew::Ok) {
            // On true the loop just returns; the window is not closed here, so the callback has to
            // have done that. On false the window stays open for further commands.
            if (c.ok()) return;
        } else {
            FlashButton(app, ew::Cancel, "Abbruch");
            closeExchangeWindow(app, c.window, c.firstClosed, ew::Cancel);
            return;
        }
    }
}
