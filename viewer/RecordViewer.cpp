#include "viewer/RecordViewer.h"

#include "exchange/ExportDialog.h"
#include "form/PrintSheet.h"
#include "form/RecordForm.h"
#include "search/SearchEntry.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/ErrorCleanup.h"
#include "ui/ErrorHandler.h"
#include "viewer/ChangeRing.h"
#include "viewer/CopyRecord.h"
#include "viewer/ResultDispatch.h"
#include "viewer/ViewerBar.h"

namespace {

// The buttons, the record currentRecNo and both counters, from the file.
void startAndRebuild(App& app) {
    defineViewerButtons(app);
    app.store.readDatensatz(app.store.currentRecNo);
    showDatensatz(app);
    app.kit.GtMouseHide();
    drawViewerCounters(app);
}

// The record number after a paging command. There is no wrap-around; a Rubrik whose text file
// is shorter than its count (files out of step after an interrupted write) may have a count
// below 1, and record numbers start at 1 whatever the count says. A text file that ends inside
// a record counts it as a fraction: the last record is the count rounded.
int64_t pagedRecordNumber(int command, int64_t recNo, const RecordCount& count) {
    switch (command) {
        case viewer::First:
            recNo = 1;
            break;
        case viewer::Previous:
            recNo = recNo - 1 <= 0 ? 1 : recNo - 1;
            break;
        case viewer::Next:
            recNo = count.below(recNo + 1) ? count.rounded() : recNo + 1;
            break;
        case viewer::Last:
            recNo = count.rounded();
            break;
        default:
            break;
    }
    return recNo < 1 ? 1 : recNo;
}

void page(App& app, int command) {
    RecordStore& store = app.store;
    FlashButton(app, command, viewerCaption(command));
    int64_t next = pagedRecordNumber(command, store.currentRecNo, store.currentCount);
    clearRecordArea(app);
    drawFormLabels(app);
    store.readDatensatz(next);
    // Only a record that could be read becomes the current one: after a failed read the
    // counter, the print-out and a change still name the record shown before.
    store.currentRecNo = next;
    showDatensatz(app);
    app.kit.GtMouseHide();
    drawRecordNumberCounter(app);
    app.kit.GtMouseShow();
}

void quit(App& app) {
    FlashButton(app, viewer::Quit, viewerCaption(viewer::Quit));
    DisableButtons(app, viewer::FirstButton, viewer::LastButton);
    app.state.errorContext = context::MainScreen;
    // Takes the button bar and the counters off the screen.
    clearCommandBar(app);
}

ViewerStep runCommand(App& app, int command) {
    RunState& s = app.state;
    switch (command) {
        case viewer::Quit:
            quit(app);
            return ViewerStep::Quit;
        case viewer::Print:
            FlashButton(app, command, viewerCaption(command));
            s.errorContext = context::Viewer;
            printRecordSheet(app, SheetVariant::Viewer);
            return ViewerStep::CommandLoop;
        case viewer::WordSearch:
        case viewer::Memo:
            FlashButton(app, command, viewerCaption(command));
            s.errorContext = context::Viewer;
            s.searchMode =
                command == viewer::WordSearch ? search_mode::WordSearch : search_mode::Memo;
            runSearchFromViewer(app);
            return dispatchResult(app);
        case viewer::Keywords:
            FlashButton(app, command, viewerCaption(command));
            s.errorContext = context::Viewer;
            runKeywordListFromViewer(app);
            return dispatchResult(app);
        case viewer::Export: {
            FlashButton(app, command, viewerCaption(command));
            // The export dialog keeps this context after it closes, until another command
            // sets one.
            s.errorContext = context::Export;
            // The engine's dialogs used the counters' numbers: they are defined and drawn anew,
            // after the export window, also when an error cuts the export short.
            ErrorCleanup counters(app.errorCleanups, context::Export,
                                  [&app] { restoreViewerCounters(app); });
            runExportDialog(app);
            restoreViewerCounters(app);
            return ViewerStep::CommandLoop;
        }
        case viewer::First:
        case viewer::Previous:
        case viewer::Next:
        case viewer::Last:
            page(app, command);
            return ViewerStep::CommandLoop;
        case viewer::Change:
            return changeRecord(app);
        default:
            return ViewerStep::CommandLoop;  // the counters, or no viewer button
    }
}

// Polls until a command leaves the loop. A mouse button that stays down repeats its command on
// every pass: the loop does not wait for the release.
ViewerStep commandLoop(App& app) {
    app.state.changeMode = on_off::Off;
    // Ctrl+C copies the record shown; it is no command of the bar.
    const KeyMap keyMap = [&app](const Key& key) -> int {
        if (key == keys::Copy) {
            copyShownRecord(app);
            return viewer::NoCommand;
        }
        return viewerCommandForKey(key);
    };
    for (;;) {
        if (app.store.background.failed()) {
            // The memo file of a search, written in the background, failed: its error box, and
            // the viewer goes on.
            app.state.errorContext = context::Viewer;
            app.store.background.raiseFailure();
        }
        app.kit.GtMouseShow();
        int command = pollCommand(app, keyMap);
        if (command < viewer::Quit || command > viewer::Change) continue;
        ViewerStep step = runCommand(app, command);
        if (step != ViewerStep::CommandLoop) return step;
    }
}

}  // namespace

void runRecordViewer(App& app) {
    ViewerStep step = ViewerStep::Rebuild;
    for (;;) {
        try {
            memoryErrorsAsDosError([&] {
                if (step == ViewerStep::Rebuild) startAndRebuild(app);
                step = commandLoop(app);
            });
            if (step == ViewerStep::Quit) return;
        } catch (const DosError& e) {
            // Errors under the contexts of the viewer's own commands come back here; all
            // others end the viewer and go on where their context says.
            if (resumePoint(app.state.errorContext) != ResumeAt::Viewer) {
                // The viewer ends here without its command loop starting again, which is what
                // clears the flag: a change the error broke off must not make a later entry of
                // new data look like a change (its Import would be refused).
                app.state.changeMode = on_off::Off;
                throw;
            }
            // The export's context outlives its window, but its clean-up does not: an error in a
            // later command has no window to close, and the export window's saved background,
            // an old copy of the form, is not put back over the record shown now.
            errorHandler(app, e.number());
            step = ViewerStep::CommandLoop;
        }
    }
}
