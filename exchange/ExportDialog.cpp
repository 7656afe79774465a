/*
 * Runs the modal export window over the record form and hands the chosen export to the engine. The
 * choices live in the shared RunState: mode and format start at fixed defaults, the window's
 * callbacks change them, and OK adds the target directory and file before one of three engine
 * calls reads them. A refused or empty target keeps the window open. After an export the window
 * closes first, then the form is redrawn with the record number the engine left in the store.
 */
#include "exchange/ExportDialog.h"

#include "exchange/ExchangeWindow.h"
#include "exchange/ExportEngine.h"
#include "form/RecordForm.h"
#include "platform/Cp437.h"
#include "setup/FileSelectBox.h"
#include "ui/App.h"
#include "ui/ErrorCleanup.h"

namespace {

namespace ew = exchange_window;

// The window's own labels.
enum : int { kMode = 20, kTarget = 22, kSource = 23 };
// The buttons of a choice, which exist only while it is open.
enum : int { kChoice1 = 14, kChoice2 = 15, kChoice3 = 16 };

// The export window over the form.
constexpr Rect kWindow{50, 60, 590, 265};
// The strip the three mode choices cover together, x 201 to 530, so clearing it removes them all
// before the chosen caption is written there.
constexpr Rect kModeLine{201, 116, 530, 130};

const ButtonSpec kButtons[] = {
    {ew::Cancel, {60, 242, 310, 257}, 0, 1, "Abbruch"},
    {ew::Ok, {335, 242, 585, 257}, 0, 1, "OK"},
    {kSource, {70, 70, 200, 85}, 0, 13, "Datenquelle:"},
    {kTarget, {70, 86, 200, 100}, 0, 13, "Datenziel  :"},
    {ew::Format, {70, 101, 200, 115}, 0, 1, "I/O-Format :"},
    {kMode, {70, 116, 200, 130}, 0, 1, "Export-Modus:"},
};

// The order is tied to the mode values: entry i stands for mode Selection - i, and modeCaption and
// chooseMode both count on it.
const ButtonSpec kModeChoices[] = {
    {kChoice1, {201, 116, 310, 130}, 0, 1, "Satzauswahl"},
    {kChoice2, {311, 116, 420, 130}, 0, 1, "Gesamtsätze"_cp},
    {kChoice3, {421, 116, 530, 130}, 0, 1, "Einzelsatz"},
};

// Valid only for modes from Selection down to Selection - 2; any other value would index outside
// the three entries.
std::string modeCaption(int mode) {
    return kModeChoices[export_mode::Selection - mode].caption;
}

void closeExportWindow(App& app) {
    closeExchangeWindow(app, kWindow, ew::FirstButton, ew::LastButton);
}

void chooseMode(App& app) {
    RunState& s = app.state;
    FlashButton(app, kMode, "Export-Modus:");
    defineButtons(app, kModeChoices);
    FocusRing ring(app, kModeChoices, export_mode::Selection - s.exportMode);
    ring.highlight();
    app.kit.GtMouseShow();
    int chosen = waitForCommand(
        app, [](int c) { return c >= kChoice1 && c <= kChoice3; },
        [&ring](const Key& key) {
            // Arrow keys only move the highlight and give no command, so the mode changes on Enter
            // or a choice button.
            if (key.extended()) {
                if (key.scan == keys::Right) ring.step(1);
                if (key.scan == keys::Left) ring.step(-1);
                return NoCommand;
            }
            return key.ch == keys::Enter ? ring.focus() : NoCommand;
        });
    const ButtonSpec* b = findButton(kModeChoices, chosen);
    FlashButton(app, chosen, b->caption);
    // Reverses the index used for the captions: kChoice2 is 15, 15 - 14 = 1, so the mode becomes
    // Selection - 1.
    s.exportMode = export_mode::Selection - (chosen - kChoice1);
    DisableButtons(app, kChoice1, kChoice3);
    clearValueLine(app, kModeLine);
    showValue(app, 121, modeCaption(s.exportMode));
}

// OK: the target, then the engine. False: the window stays open.
bool okPressed(App& app) {
    RunState& s = app.state;
    bool ascii = s.ioFormat == io_format::Ascii;
    FlashButton(app, ew::Ok, "OK");
    std::string path = ascii ? askPath(app, file_box::ModeSave, "Kompletter Pfad incl. Dateiname")
                             : askPath(app, file_box::ModePath, "Kompletter Pfad ohne Dateiname");
    // Returning before the state is touched keeps the previous exchangeDir and exchangeFile.
    if (path.empty()) return false;
    s.exchangeFile.clear();
    SplitPath target = exchangePath(path, ascii);
    s.exchangeDir = target.dir;
    s.exchangeFile = target.file;
    if (!showExchangePath(app, s.exchangeDir, s.exchangeFile, ascii, "Export")) return false;
    switch (s.exportMode) {
        case export_mode::SingleRecord:
            exportEinzelsatz(app);
            break;
        case export_mode::AllRecords:
            exportGesamtsaetze(app);
            break;
        default:
            exportSatzauswahl(app);
            break;
    }
    // The engine calls return nothing, so the window also closes when the user declined to write
    // over an existing target.
    return true;
}

// After the export: the record the viewer goes on with.
void showRecordAfter(App& app) {
    RecordStore& store = app.store;
    int mode = app.state.exportMode;
    // A single-record export does not move currentRecNo, so the form that comes back is still
    // right.
    if (mode == export_mode::SingleRecord) return;
    // The engine leaves currentRecNo one past the last record. A full export restarts at 1; a
    // range 3 to 7 goes on with 8, or with 7 if the set ends there.
    if (mode == export_mode::AllRecords) store.currentRecNo = 1;
    // A range that ended with the last record leaves the viewer on that record, not past the
    // last one it pages to.
    if (store.currentCount.rounded() < store.currentRecNo && store.currentCount.records() >= 1)
        store.currentRecNo = store.currentCount.records();
    clearRecordArea(app);
    drawFormLabels(app);
    store.readDatensatz(store.currentRecNo);
    showDatensatz(app);
}

}  // namespace

void runExportDialog(App& app) {
    RunState& s = app.state;
    s.exportMode = export_mode::SingleRecord;
    s.ioFormat = io_format::Own;
    s.errorContext = context::Export;
    // Registered before the window opens and held until the dialog returns, so an error in between
    // finds its cleanup.
    ErrorCleanup cleanup(app.errorCleanups, context::Export,
                         [&app] { closeExportDialogAfterError(app); });
    openExchangeWindow(app, kWindow, "DATEN EXPORTIEREN", kButtons);
    showValue(app, 75, app.store.dataDir);
    showValue(app, ew::FormatY, formatCaption(s.ioFormat));
    showValue(app, 121, modeCaption(s.exportMode));
    runExchangeWindow(app, {.window = kWindow,
                            .own = kMode,
                            .ownKey = 'E',
                            .chooseOwn = [&app] { chooseMode(app); },
                            .chooseFormat =
                                [&app] {
                                    chooseFormat(app, kChoice1);
                                    // The target typed for the other format no longer holds.
                                    clearValueLine(app, ew::PathLine);
                                },
                            .ok =
                                [&app] {
                                    if (!okPressed(app)) return false;
                                    // Closing puts the saved form background back, so it must come
                                    // before the new record is drawn, or it would cover it.
                                    closeExportWindow(app);
                                    showRecordAfter(app);
                                    return true;
                                },
                            .firstClosed = ew::FirstButton});
}

void closeExportDialogAfterError(App& app) {
    closeExchangeWindow(app, kWindow, ew::Ok, ew::Cancel);
    app.store.closeRubrik(app.store.second);
}
