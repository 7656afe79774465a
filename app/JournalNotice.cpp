#include "app/JournalNotice.h"

#include "app/App.h"
#include "app/Dialogs.h"

void showJournalNotice(App& app) {
    if (!app.store.takeJournalNotice()) return;
    MessageBox(app, 200, 150, "Ein Journal (jxjournl.dat)", "passt nicht zu diesen Dateien",
               "und wurde beiseitegelegt.");
}
