#include "viewer/RecordViewer.h"

#include "app/App.h"
#include "store/RecordForm.h"

// Placeholder until the viewer exists: shows the first record for a moment.
void runRecordViewer(App& app) {
    app.store.readDatensatz(app.store.currentRecNo);
    showDatensatz(app);
    app.kit.pause(500);
}
