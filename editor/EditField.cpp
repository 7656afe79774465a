/*
 * Runs one field of the record form from the first key to the way out. A loop polls mouse and
 * keyboard and passes each event to a handler, which edits the cells through the FieldEditor,
 * changes a switch or runs a command, and answers whether to stay or leave. The reason for leaving
 * goes to the caller in the run state's resultCode. Handlers that draw outside the field take the
 * cursor mark off first and, if the editor goes on, put it back. Failed imports and print-outs
 * come back to the same loop.
 */
#include "editor/EditField.h"

#include "editor/CommandBar.h"
#include "editor/FieldEditor.h"
#include "exchange/ImportDialog.h"
#include "form/PrintSheet.h"
#include "platform/Cp437.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "ui/ErrorHandler.h"

namespace {

// One call of the editor: the field, its command bar and the command that F10 runs.
class EntryEditor {
  public:
    // The field editor keeps references to the caller's row and col, so both must outlive this
    // object; the area is copied.
    EntryEditor(App& app, const FieldArea& area, int& row, int& col)
        : app_(app), field_(app, area, row, col), area_(area) {}

    void run();

  private:
    enum class Step { Stay, Leave };
    Step onKey(const Key& key);
    Step onClick(int button);
    Step quit();
    Step accept(bool flash);
    Step importRecords(bool flash);
    Step printSheet(bool flash);
    Step runSelected();
    Step leaveToNextField();
    // After a switch or focus change: the bar's state again, with the cursor.
    void refreshBar();

    App& app_;
    FieldEditor field_;
    FieldArea area_;
    int selectedAction_ = bar::Accept;
};

void EntryEditor::run() {
    Kit& k = app_.kit;
    buildCommandBar(app_, selectedAction_);
    // The first drawCursor must come before any key is handled: it fills the saved cell that
    // eraseCursor paints back.
    field_.drawCursor();
    for (;;) {
        try {
            Step step = memoryErrorsAsDosError([&] {
                // Repeated on each pass because refreshBar hides the mouse without showing it
                // again, and a failed print-out skips its own GtMouseShow.
                k.GtMouseShow();
                Poll p = pollOnce(app_);
                if (p.mouseDown && p.mouseButtons == 1) return onClick(p.button);
                if (p.keyRead) return onKey(p.key);
                return Step::Stay;
            });
            if (step == Step::Leave) break;
        } catch (const DosError& e) {
            // A failed print-out or import: the message, then the key loop again.
            if (resumePoint(app_.state.errorContext) != ResumeAt::Editor) throw;
            errorHandler(app_, e.number());
            // The failed command had already taken the cursor off and was cut short before it
            // could draw it again.
            field_.drawCursor();
        }
    }
    // Reached only by a normal way out. An error thrown on to the caller skips this, so the error
    // context is still the one in force when it happened.
    app_.state.errorContext = context::MainScreen;
    clearInsertIndicator(app_);
}

EntryEditor::Step EntryEditor::onClick(int button) {
    RunState& s = app_.state;
    switch (button) {
        case bar::Quit:
            return quit();
        case bar::Accept:
            return accept(true);
        case bar::Import:
            return importRecords(true);
        case bar::Print:
            return printSheet(true);
        case bar::AzCheckOn:
            // A click sets the state named on the button, so clicking AN twice leaves the switch
            // on; F8 toggles instead.
            s.azCheck = on_off::On;
            break;
        case bar::AzCheckOff:
            s.azCheck = on_off::Off;
            break;
        case bar::LastwordOn:
            s.lastword = on_off::On;
            break;
        case bar::LastwordOff:
            s.lastword = on_off::Off;
            break;
        default:
            return Step::Stay;  // labels, status and the field itself
    }
    refreshBar();
    return Step::Stay;
}

EntryEditor::Step EntryEditor::onKey(const Key& key) {
    RunState& s = app_.state;
    Kit& k = app_.kit;
    // Ctrl+V, Shift+Ins: the clipboard's text comes as typed keys, so word carry, the field
    // limits and Enter between the fields apply as to typing; but a pasted line that fills its
    // row ends there, as it was copied (no word carried, no empty row after it).
    const bool rowCompleted = field_.takeCompletedRow();
    if (key == keys::Paste) {
        k.typeClipboard();
        return Step::Stay;
    }
    if (!key.extended()) {
        switch (key.ch) {
            case keys::Backspace:
                field_.backspace();
                return Step::Stay;
            case keys::Tab:
                return leaveToNextField();
            case keys::Enter:
                if (!area_.multiRow()) return leaveToNextField();
                // completeRow has already put the cursor at the start of the next row, so the
                // pasted Enter that follows would leave an empty row. An Enter typed by hand still
                // moves on. The flag was fetched at the top for every key, so it holds for just
                // the one key after the full row.
                if (!(rowCompleted && k.lastKeyPasted())) field_.newLine();
                return Step::Stay;
            case keys::Esc:
                return quit();
            default: {
                // The line ends here if nothing follows in the paste or an Enter does. The
                // lastKeyPasted test is needed as well: with no paste pending there is no next key
                // either, and a typed character would pass for a line end and never carry a word.
                std::optional<Key> next = k.nextPastedKey();
                bool rowEndsHere =
                    k.lastKeyPasted() && (!next || *next == Key::character(keys::Enter));
                field_.typeCharacter(key.ch, rowEndsHere);
                return Step::Stay;
            }
        }
    }
    switch (key.scan) {
        case keys::AltU:
            return accept(true);
        case keys::F7:
            // The old label has to be drawn normal before the focus changes, since redrawBarState
            // touches only the label that has the focus now.
            drawButtonNormal(app_, s.switchFocus);
            s.switchFocus =
                s.switchFocus == bar::AzCheckLabel ? bar::LastwordLabel : bar::AzCheckLabel;
            refreshBar();
            return Step::Stay;
        case keys::F8:
            if (s.switchFocus == bar::AzCheckLabel)
                s.azCheck = s.azCheck ? on_off::Off : on_off::On;
            else
                s.lastword = s.lastword ? on_off::Off : on_off::On;
            refreshBar();
            return Step::Stay;
        case keys::F9:
            // Same order as for F7: first the old command in normal colours, then the step from
            // Accept to Import to Print and back to Accept.
            drawButtonNormal(app_, selectedAction_);
            selectedAction_ = selectedAction_ == bar::Accept   ? bar::Import
                              : selectedAction_ == bar::Import ? bar::Print
                                                               : bar::Accept;
            refreshBar();
            return Step::Stay;
        case keys::F10:
            return runSelected();
        case keys::Ins:
            field_.toggleInsertMode();
            showInsertMode(app_, field_.insertMode());
            return Step::Stay;
        case keys::Del:
            field_.deleteAtCursor();
            return Step::Stay;
        default:
            field_.cursorKey(key.scan);
            return Step::Stay;
    }
}

// The mouse stays hidden until the loop in run shows it again.
void EntryEditor::refreshBar() {
    app_.kit.GtMouseHide();
    field_.eraseCursor();
    redrawBarState(app_, selectedAction_);
    field_.drawCursor();
}

EntryEditor::Step EntryEditor::quit() {
    field_.eraseCursor();
    FlashButton(app_, bar::Quit, commandCaption(bar::Quit));
    // The insert indicator lies outside the range of buttons removed here; run clears it after the
    // loop.
    removeCommandBar(app_);
    app_.state.resultCode = result::Abort;
    return Step::Leave;
}

EntryEditor::Step EntryEditor::accept(bool flash) {
    field_.eraseCursor();
    if (flash) FlashButton(app_, bar::Accept, commandCaption(bar::Accept));
    removeCommandBar(app_);
    app_.state.resultCode = result::Accept;
    // Accepting ends change mode, which also lifts the block on importing; quitting leaves the
    // mode as it was.
    app_.state.changeMode = on_off::Off;
    return Step::Leave;
}

// The bar stays on the screen here, unlike with quit and accept; only the insert indicator is
// cleared, by run.
EntryEditor::Step EntryEditor::leaveToNextField() {
    field_.eraseCursor();
    app_.state.resultCode = result::NextField;
    return Step::Leave;
}

EntryEditor::Step EntryEditor::importRecords(bool flash) {
    field_.eraseCursor();
    if (flash) FlashButton(app_, bar::Import, commandCaption(bar::Import));
    // Set before the dialog starts, so that an error in it is matched to the editor and run
    // resumes its loop instead of passing the error on.
    app_.state.errorContext = context::EditorImport;
    if (app_.state.changeMode == on_off::On)
        MessageBox(app_, 200, 100, "Funktion nur bei", "Datenneueingabe", "ausführbar."_cp);
    else
        runImportDialog(app_);
    field_.drawCursor();
    return Step::Stay;
}

EntryEditor::Step EntryEditor::printSheet(bool flash) {
    field_.eraseCursor();
    if (flash) FlashButton(app_, bar::Print, commandCaption(bar::Print, true));
    app_.kit.GtMouseHide();
    // As with the import, the context must stand before the work that can fail.
    app_.state.errorContext = context::EditorPrint;
    printRecordSheet(app_, SheetVariant::Editor);
    app_.kit.GtMouseShow();
    field_.drawCursor();
    return Step::Stay;
}

// F10 runs the command without the flash that a click or Alt+U gives. The called method erases the
// cursor a second time, which only paints the same saved cell again.
EntryEditor::Step EntryEditor::runSelected() {
    field_.eraseCursor();
    switch (selectedAction_) {
        case bar::Import:
            return importRecords(false);
        case bar::Print:
            return printSheet(false);
        default:
            return accept(false);
    }
}

}  // namespace

void editField(App& app, int lastRow, int firstRow, int lastCol, int firstCol, int& cursorRow,
               int& cursorCol, int colour) {
    // The area takes last before first, for rows and for columns. All are plain ints, so a swapped
    // pair would still compile.
    EntryEditor editor(app, FieldArea{lastRow, firstRow, lastCol, firstCol, colour}, cursorRow,
                       cursorCol);
    editor.run();
}
