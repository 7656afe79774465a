#include "exchange/ExportDialog.h"

#include "app/App.h"

// The export is not built yet: "Export" returns to the viewer.
void runExportDialog(App&) {}
