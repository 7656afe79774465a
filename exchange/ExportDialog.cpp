#include "exchange/ExportDialog.h"

#include <cmath>

#include "app/App.h"
#include "app/Dialogs.h"
#include "app/ErrorCleanup.h"
#include "exchange/ExchangePath.h"
#include "exchange/ExchangeWindow.h"
#include "exchange/ExportEngine.h"
#include "platform/Cp437.h"
#include "setup/FileSelectBox.h"
#include "store/RecordForm.h"

namespace {

// Buttons of the window; the choice buttons exist only while a choice is open.
enum : int {
    kChoice1 = 14,
    kChoice2 = 15,
    kChoice3 = 16,
    kMode = 20,
    kFormat = 21,
    kTarget = 22,
    kSource = 23,
    kOk = 24,
    kCancel = 25,
};

constexpr int kFirstButton = kChoice1, kLastButton = kCancel;
// The export window over the form; its background is kept in the hidden part of the screen
// (kSaved, at (0, 350)) and copied back over kWindow when the window closes or an error ends it.
constexpr Rect kWindow{50, 60, 590, 265};
constexpr Rect kSaved{0, 350, 540, 555};
constexpr Rect kTargetLine{201, 86, 530, 100}, kFormatLine{201, 101, 530, 115},
    kModeLine{201, 116, 530, 130};

const ButtonSpec kButtons[] = {
    {kCancel, {60, 242, 310, 257}, 0, 1, "Abbruch"},
    {kOk, {335, 242, 585, 257}, 0, 1, "OK"},
    {kSource, {70, 70, 200, 85}, 0, 13, "Datenquelle:"},
    {kTarget, {70, 86, 200, 100}, 0, 13, "Datenziel  :"},
    {kFormat, {70, 101, 200, 115}, 0, 1, "I/O-Format :"},
    {kMode, {70, 116, 200, 130}, 0, 1, "Export-Modus:"},
};

const ButtonSpec kModeChoices[] = {
    {kChoice1, {201, 116, 310, 130}, 0, 1, "Satzauswahl"},
    {kChoice2, {311, 116, 420, 130}, 0, 1, "Gesamtsätze"_cp},
    {kChoice3, {421, 116, 530, 130}, 0, 1, "Einzelsatz"},
};
const ButtonSpec kFormatChoices[] = {
    {kChoice1, {201, 101, 365, 115}, 0, 1, "ASCII-Text"},
    {kChoice2, {366, 101, 530, 115}, 0, 1, "JUDEX-Format"},
};

std::string modeCaption(int mode) {
    return kModeChoices[3 - mode].caption;
}
std::string formatCaption(int format) {
    return kFormatChoices[format - 1].caption;
}

void closeExportWindow(App& app) {
    DisableButtons(app, kFirstButton, kLastButton);
    app.kit.GtMouseHide();
    copyWindowBack(app, kSaved, kWindow);
}

void chooseMode(App& app) {
    RunState& s = app.state;
    FlashButton(app, kMode, "Export-Modus:");
    defineButtons(app, kModeChoices);
    FocusRing ring(app, kModeChoices, 3 - s.exportMode);
    ring.highlight();
    app.kit.GtMouseShow();
    int chosen = waitForCommand(
        app, [](int c) { return c >= kChoice1 && c <= kChoice3; },
        [&ring](const Key& key) {
            if (key.extended()) {
                if (key.scan == keys::Right) ring.step(1);
                if (key.scan == keys::Left) ring.step(-1);
                return NoCommand;
            }
            return key.ch == keys::Enter ? ring.focus() : NoCommand;
        });
    const ButtonSpec* b = findButton(kModeChoices, chosen);
    FlashButton(app, chosen, b->caption);
    s.exportMode = kChoice3 + 1 - chosen;
    DisableButtons(app, kChoice1, kChoice3);
    clearValueLine(app, kModeLine);
    showValue(app, 121, modeCaption(s.exportMode));
}

void chooseFormat(App& app) {
    RunState& s = app.state;
    FlashButton(app, kFormat, "I/O-Format :");
    defineButtons(app, kFormatChoices);
    FocusRing ring(app, kFormatChoices, s.ioFormat - 1);
    ring.highlight();
    app.kit.GtMouseShow();
    int chosen = waitForCommand(
        app, [](int c) { return c == kChoice1 || c == kChoice2; },
        [&](const Key& key) {
            if (key.extended()) {
                // Any two-byte key switches the format at once.
                ring.step(1);
                s.ioFormat = ring.focus() - kChoice1 + 1;
                return NoCommand;
            }
            return key.ch == keys::Enter ? ring.focus() : NoCommand;
        });
    s.ioFormat = chosen - kChoice1 + 1;
    DisableButtons(app, kChoice1, kChoice2);
    clearValueLine(app, kFormatLine);
    showValue(app, 106, formatCaption(s.ioFormat));
    clearValueLine(app, kTargetLine);
}

// OK: the target, then the engine. False: the window stays open.
bool okPressed(App& app) {
    RunState& s = app.state;
    bool ascii = s.ioFormat == io_format::Ascii;
    FlashButton(app, kOk, "OK");
    DisableButtons(app, kFirstButton, kLastButton);
    std::string path;
    if (s.useFileBox == on_off::On) {
        FileSelectBox(app, file_box::Layout, ascii ? file_box::ModeSave : file_box::ModePath);
        path = s.fileBoxResult;
    } else {
        InputBar(app, 21, 2, 4, 10, 14,
                 ascii ? "Kompletter Pfad incl. Dateiname" : "Kompletter Pfad ohne Dateiname");
        path = typedPath(s.inputText);
    }
    EnableButtons(app, kFirstButton, kLastButton);
    if (path.empty()) return false;
    s.exchangeFile.clear();
    if (ascii) {
        SplitPath split = splitFilePath(path);
        s.exchangeDir = split.dir;
        s.exchangeFile = split.file;
    } else {
        s.exchangeDir = asDirectory(path);
    }
    clearValueLine(app, kTargetLine);
    showValue(app, 91, s.exchangeDir + s.exchangeFile);
    if (ascii && s.exchangeFile.empty()) {
        MessageBox(app, 200, 100, "    Für den ASCII-Export"_cp, "     ist ein  Dateiname ",
                   "   zwingend Erforderlich !");
        return false;
    }
    switch (s.exportMode) {
        case 1:
            exportEinzelsatz(app);
            break;
        case 2:
            exportGesamtsaetze(app);
            break;
        default:
            exportSatzauswahl(app);
            break;
    }
    return true;
}

// After the export: the record the viewer goes on with.
void showRecordAfter(App& app) {
    RecordStore& store = app.store;
    int mode = app.state.exportMode;
    if (mode == 1) return;
    if (mode == 2) store.currentRecNo = 1;
    // A range that ended with the last record leaves the viewer on that record, not past it.
    if (store.currentRecNo > store.currentCount && store.currentCount >= 1)
        store.currentRecNo = std::floor(store.currentCount + 1e-6);
    clearRecordArea(app);
    drawFormLabels(app);
    store.readDatensatz(store.currentRecNo);
    showDatensatz(app);
}

}  // namespace

void runExportDialog(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    k.GtMouseHide();
    s.exportMode = 1;
    s.ioFormat = io_format::Own;
    s.errorContext = context::Export;
    ErrorCleanup cleanup(app.errorCleanups, context::Export,
                         [&app] { closeExportDialogAfterError(app); });
    const Rect& w = kWindow;
    k.GtCopyBlock(w.x1, w.y1, w.x2, w.y2, kSaved.x1, kSaved.y1);
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(55, 60, 590, 260, 0, kCancel);
    k.GtSetStyle(13);
    k.GtText(66, 439, 15, 3, 8, "DATEN EXPORTIEREN");
    k.GtText(65, 440, 0, 3, 8, "DATEN EXPORTIEREN");
    defineButtons(app, kButtons);
    showValue(app, 75, app.store.dataDir);
    showValue(app, 106, formatCaption(s.ioFormat));
    showValue(app, 121, modeCaption(s.exportMode));
    KeyMap keyMap = characterKeys([](unsigned char c) {
        switch (c) {
            case keys::Enter:
                return int{kOk};
            case keys::Esc:
                return int{kCancel};
            case 'I':
            case 'i':
                return int{kFormat};
            case 'E':
            case 'e':
                return int{kMode};
            default:
                return 0;
        }
    });
    for (;;) {
        k.GtMouseShow();
        int command = waitForCommand(
            app, [](int c) { return c == kMode || c == kFormat || c == kOk || c == kCancel; },
            keyMap);
        if (command == kMode) {
            chooseMode(app);
        } else if (command == kFormat) {
            chooseFormat(app);
        } else if (command == kOk) {
            if (!okPressed(app)) continue;
            closeExportWindow(app);
            showRecordAfter(app);
            return;
        } else {
            FlashButton(app, kCancel, "Abbruch");
            closeExportWindow(app);
            return;
        }
    }
}

void closeExportDialogAfterError(App& app) {
    DisableButtons(app, kOk, kCancel);
    app.kit.GtMouseHide();
    copyWindowBack(app, kSaved, kWindow);
    app.store.closeRubrik(app.store.second);
}
