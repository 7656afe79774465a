#include "help/HelpViewer.h"

#include "app/App.h"

// The help viewer is not built yet: "Hilfe" only flashes, as it does without a help file.
bool helpAvailable(App&) {
    return false;
}

void runHelpViewer(App&) {}
