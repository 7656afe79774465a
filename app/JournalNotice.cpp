/*
 * Shows a message box when the store reports a journal set aside, otherwise returns at once.
 */
#include "app/JournalNotice.h"

#include "ui/App.h"
#include "ui/Dialogs.h"

void showJournalNotice(App& app) {
    if (!app.store.takeJournalNotice()) return;
    MessageBox(app, 200, 150, "Ein Journal (jxjournl.dat)", "passt nicht zu diesen Dateien",
               "und wurde beiseitegelegt.");
}
