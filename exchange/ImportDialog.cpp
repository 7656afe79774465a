#include "exchange/ImportDialog.h"

#include "app/App.h"
#include "app/Dialogs.h"
#include "exchange/ExchangePath.h"
#include "exchange/ExchangeWindow.h"
#include "exchange/ImportRun.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "setup/FileSelectBox.h"

namespace {

enum : int {
    kAscii = 16,  // the format choices: numbers no button of the editor's bar uses
    kOwn = 17,
    kTarget = 20,
    kFormat = 21,
    kSource = 22,
    kOk = 24,
    kCancel = 25,
};
// The range of buttons the dialog takes out of the hit test while the file box or the input
// bar is open, and the ranges it disables when it closes.
constexpr int kFirstButton = 14, kLastButton = 25, kLastAfterOwnImport = 50;
constexpr Rect kSourceLine{201, 86, 530, 100}, kFormatLine{201, 101, 530, 115},
    kTargetLine{201, 116, 530, 131}, kInside{65, 135, 585, 264};

const ButtonSpec kButtons[] = {
    {kCancel, {60, 265, 310, 280}, 0, 1, "Abbruch"},
    {kOk, {335, 265, 585, 280}, 0, 1, "OK"},
    {kSource, {70, 86, 200, 100}, 0, 13, "Quelle:"},
    {kFormat, {70, 101, 200, 115}, 0, 1, "I/O-Format :"},
    {kTarget, {70, 116, 200, 131}, 0, 1, "Ziel  :"},
};
const ButtonSpec kFormats[] = {
    {kAscii, {201, 101, 365, 115}, 0, 1, "ASCII-Text"},
    {kOwn, {366, 101, 530, 115}, 0, 1, "JUDEX-Format"},
};

struct Dialog {
    App& app;
    std::string sourceDir, sourceFile, targetDir;
};

void setFormat(App& app, int format) {
    app.state.ioFormat = format;
    app.state.errorContext = format == io_format::Ascii ? context::ImportAscii : context::ImportOwn;
}

std::string formatCaption(int format) {
    return kFormats[format == io_format::Ascii ? 0 : 1].caption;
}

// A path from the file box or the input bar; empty when cancelled.
std::string askPath(App& app, int boxMode, const std::string& prompt) {
    DisableButtons(app, kFirstButton, kLastButton);
    std::string path;
    if (app.state.useFileBox == on_off::On) {
        FileSelectBox(app, file_box::Layout, boxMode);
        path = app.state.fileBoxResult;
    } else {
        InputBar(app, 21, 2, 4, 10, 14, prompt);
        path = typedPath(app.state.inputText);
    }
    EnableButtons(app, kFirstButton, kLastButton);
    return path;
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

void chooseFormat(Dialog& d) {
    App& app = d.app;
    RunState& s = app.state;
    FlashButton(app, kFormat, "I/O-Format :");
    defineButtons(app, kFormats);
    FocusRing ring(app, kFormats, s.ioFormat == io_format::Ascii ? 0 : 1);
    ring.highlight();
    app.kit.GtMouseShow();
    int chosen = waitForCommand(
        app, [](int c) { return c == kAscii || c == kOwn; },
        [&](const Key& key) {
            if (key.extended()) {
                ring.step(1);
                s.ioFormat = ring.focus() == kAscii ? io_format::Ascii : io_format::Own;
                return NoCommand;
            }
            return key.ch == keys::Enter ? ring.focus() : NoCommand;
        });
    setFormat(app, chosen == kAscii ? io_format::Ascii : io_format::Own);
    DisableButtons(app, kAscii, kOwn);
    clearValueLine(app, kFormatLine);
    showValue(app, 106, formatCaption(s.ioFormat));
}

void endImport(App& app, const ImportCount& count, bool ascii) {
    MessageBox(app, 200, 242, "      Datenimport beendet",
               std::string(9, ' ') + numText(static_cast<double>(count.records)),
               "      Datensätze importiert."_cp);
    // Characters of a UTF-8 file that code page 437 lacks were stored as substitutes.
    if (count.substituted > 0)
        MessageBox(app, 200, 242, "",
                   std::string(5, ' ') + numText(static_cast<double>(count.substituted)) +
                       " Zeichen ersetzt",
                   "");
    DisableButtons(app, kOk, ascii ? kCancel : kLastAfterOwnImport);
    app.kit.GtMouseHide();
    copyWindowBack(app, import_dialog::Saved, import_dialog::Window);
}

// OK: the source, then the import. None: the dialog goes on.
ImportOutcome okPressed(Dialog& d) {
    App& app = d.app;
    bool ascii = app.state.ioFormat == io_format::Ascii;
    FlashButton(app, kOk, "OK");
    std::string path = ascii ? askPath(app, file_box::ModeOpen, "Kompletter Pfad incl. Dateiname")
                             : askPath(app, file_box::ModePath, "Kompletter Pfad ohne Dateiname");
    if (path.empty()) return ImportCount{};
    if (ascii) {
        SplitPath split = splitFilePath(path);
        d.sourceDir = split.dir;
        d.sourceFile = split.file;
    } else {
        d.sourceDir = asDirectory(path);
        d.sourceFile.clear();
    }
    clearValueLine(app, kSourceLine);
    showValue(app, 91, d.sourceDir + d.sourceFile);
    if (ascii && d.sourceFile.empty()) {
        MessageBox(app, 200, 100, "    Für den ASCII-Import"_cp, "     ist ein  Dateiname ",
                   "   zwingend Erforderlich !");
        return std::nullopt;
    }
    clearValueLine(app, kInside);
    app.kit.GtText(135, 70, 0, 3, 8, "Überprüfe Datenträger auf Inhalt"_cp);
    return ascii ? importAscii(app, d.sourceDir, d.sourceFile, d.targetDir)
                 : importOwnFormat(app, d.sourceDir, d.targetDir);
}

}  // namespace

void runImportDialog(App& app) {
    Kit& k = app.kit;
    Dialog d{app, {}, {}, app.store.dataDir};
    setFormat(app, io_format::Own);
    k.GtMouseHide();
    const Rect& w = import_dialog::Window;
    k.GtCopyBlock(w.x1, w.y1, w.x2, w.y2, import_dialog::Saved.x1, import_dialog::Saved.y1);
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(55, 60, 590, 290, 0, kCancel);
    k.GtSetStyle(13);
    k.GtText(66, 439, 15, 3, 8, "DATEN IMPORTIEREN");
    k.GtText(65, 440, 0, 3, 8, "DATEN IMPORTIEREN");
    defineButtons(app, kButtons);
    k.GtSetStyle(13);
    showValue(app, 91, "");
    showValue(app, 106, formatCaption(app.state.ioFormat));
    showValue(app, 121, d.targetDir);
    KeyMap keyMap = characterKeys([](unsigned char c) {
        switch (c) {
            case keys::Enter:
                return int{kOk};
            case keys::Esc:
                return int{kCancel};
            case 'Z':
            case 'z':
                return int{kTarget};
            case 'I':
            case 'i':
                return int{kFormat};
            default:
                return 0;
        }
    });
    for (;;) {
        k.GtMouseShow();
        int command = waitForCommand(
            app, [](int c) { return c == kTarget || c == kFormat || c == kOk || c == kCancel; },
            keyMap);
        if (command == kTarget) {
            chooseTarget(d);
        } else if (command == kFormat) {
            chooseFormat(d);
        } else if (command == kOk) {
            bool ascii = app.state.ioFormat == io_format::Ascii;
            if (ImportOutcome n = okPressed(d)) {
                endImport(app, *n, ascii);
                return;
            }
        } else {
            FlashButton(app, kCancel, "Abbruch");
            DisableButtons(app, kTarget, kCancel);
            k.GtMouseHide();
            copyWindowBack(app, import_dialog::Saved, import_dialog::Window);
            return;
        }
    }
}
