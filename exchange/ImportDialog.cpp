#include "exchange/ImportDialog.h"

#include "app/App.h"

// The import is not built yet: "Import" returns to the editor.
void runImportDialog(App&) {}
