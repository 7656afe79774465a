#include "exchange/ImportDialog.h"

#include <string>
#include <vector>

#include "exchange/ExchangeWindow.h"
#include "exchange/ImportRun.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "setup/FileSelectBox.h"
#include "ui/App.h"
#include "ui/Dialogs.h"
#include "ui/ErrorCleanup.h"

namespace {

namespace ew = exchange_window;

enum : int {
    kAscii = 16,  // the format choices, 16 and 17: numbers no button of the editor's bar uses
    kTarget = 20,
    kSource = 22,
};
// The last button an own-format import leaves defined: its per-Rubrik boxes.
constexpr int kLastAfterOwnImport = 50;
// The dialog's window over the form.
constexpr Rect kWindow{50, 60, 590, 295};
constexpr Rect kTargetLine{201, 116, 530, 131}, kInside{65, 135, 585, 264};

const ButtonSpec kButtons[] = {
    {ew::Cancel, {60, 265, 310, 280}, 0, 1, "Abbruch"},
    {ew::Ok, {335, 265, 585, 280}, 0, 1, "OK"},
    {kSource, {70, 86, 200, 100}, 0, 13, "Quelle:"},
    {ew::Format, {70, 101, 200, 115}, 0, 1, "I/O-Format :"},
    {kTarget, {70, 116, 200, 131}, 0, 1, "Ziel  :"},
};

int contextFor(int format) {
    return format == io_format::Ascii ? context::ImportAscii : context::ImportOwn;
}

ErrorCleanup::Steps closeAfterError(App& app, int errorContext) {
    return [&app, errorContext] { closeImportDialogAfterError(app, errorContext); };
}

struct Dialog {
    App& app;
    ErrorCleanup cleanup;  // for the context of the chosen format
    std::string sourceDir, sourceFile, targetDir;
};

void setFormat(Dialog& d, int format) {
    RunState& s = d.app.state;
    s.ioFormat = format;
    s.errorContext = contextFor(format);
    d.cleanup.rebind(s.errorContext, closeAfterError(d.app, s.errorContext));
}

void chooseTarget(Dialog& d) {
    App& app = d.app;
    FlashButton(app, kTarget, "Ziel  :");
    std::string path = askPath(app, file_box::ModePath, "Eingabe Zielpfad ohne Dateinamen");
    app.kit.GtMouseHide();
    if (!path.empty()) d.targetDir = asDirectory(path);
    clearValueLine(app, kTargetLine);
    showValue(app, 121, d.targetDir);
}

void endImport(App& app, const ImportCount& count, bool ascii) {
    MessageBox(app, 200, 242, "      Datenimport beendet",
               std::string(9, ' ') + numText(count.records), "      Datensätze importiert."_cp);
    // What the end box does not say, in a box after it: a file read as Windows-1252, the
    // characters that code page 437 lacks and were stored as substitutes, the fields cut to
    // their width. One line alone stands in the middle of the box.
    std::vector<std::string> lines;
    const std::string indent(5, ' ');
    if (count.encoding == text_encoding::Encoding::Windows1252)
        lines.push_back(indent + " Gelesen als " + text_encoding::name(count.encoding));
    if (count.substituted > 0)
        lines.push_back(indent + numText(count.substituted) + " Zeichen ersetzt");
    if (count.cut > 0)
        lines.push_back(indent + numText(count.cut) +
                        (count.cut == 1 ? " Feld gekürzt"_cp : " Felder gekürzt"_cp));
    if (lines.size() == 1) lines.insert(lines.begin(), "");
    if (!lines.empty()) {
        lines.resize(3);
        MessageBox(app, 200, 242, lines[0], lines[1], lines[2]);
    }
    closeExchangeWindow(app, kWindow, ew::Ok, ascii ? ew::Cancel : kLastAfterOwnImport);
}

// OK: the source, then the import. None: the dialog goes on.
ImportOutcome okPressed(Dialog& d) {
    App& app = d.app;
    bool ascii = app.state.ioFormat == io_format::Ascii;
    FlashButton(app, ew::Ok, "OK");
    std::string path = ascii ? askPath(app, file_box::ModeOpen, "Kompletter Pfad incl. Dateiname")
                             : askPath(app, file_box::ModePath, "Kompletter Pfad ohne Dateiname");
    if (path.empty()) return ImportCount{};
    SplitPath source = exchangePath(path, ascii);
    d.sourceDir = source.dir;
    d.sourceFile = source.file;
    if (!showExchangePath(app, d.sourceDir, d.sourceFile, ascii, "Import")) return std::nullopt;
    clearValueLine(app, kInside);
    app.kit.GtText(135, 70, 0, 3, 8, "Überprüfe Datenträger auf Inhalt"_cp);
    return ascii ? importAscii(app, d.sourceDir, d.sourceFile, d.targetDir)
                 : importOwnFormat(app, d.sourceDir, d.targetDir);
}

}  // namespace

void runImportDialog(App& app) {
    int own = contextFor(io_format::Own);
    Dialog d{app,
             ErrorCleanup(app.errorCleanups, own, closeAfterError(app, own)),
             {},
             {},
             app.store.dataDir};
    setFormat(d, io_format::Own);
    openExchangeWindow(app, kWindow, "DATEN IMPORTIEREN", kButtons);
    app.kit.GtSetStyle(13);
    showValue(app, ew::PathY, "");
    showValue(app, ew::FormatY, formatCaption(app.state.ioFormat));
    showValue(app, 121, d.targetDir);
    runExchangeWindow(app, {.window = kWindow,
                            .own = kTarget,
                            .ownKey = 'Z',
                            .chooseOwn = [&d] { chooseTarget(d); },
                            .chooseFormat = [&d] { setFormat(d, chooseFormat(d.app, kAscii)); },
                            .ok =
                                [&d] {
                                    bool ascii = d.app.state.ioFormat == io_format::Ascii;
                                    ImportOutcome n = okPressed(d);
                                    if (n) endImport(d.app, *n, ascii);
                                    return n.has_value();
                                },
                            .firstClosed = kTarget});
}

void closeImportDialogAfterError(App& app, int errorContext) {
    if (errorContext == context::ImportOwn) {
        // With the areas saved over the dialog since it opened.
        closeWindow(app, ew::Ok, ew::Cancel);
    } else {
        DisableButtons(app, ew::Ok, ew::Cancel);
        app.kit.GtMouseHide();
    }
    // The dialog is still on the screen over the form, whose cells are the record the editor
    // saves: its saved background goes back.
    copyWindowBack(app, kWindow);
}
