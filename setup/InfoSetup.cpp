#include "setup/InfoSetup.h"

#include "app/App.h"

// The setup screen is not built yet: INFO/SET returns to the main screen.
void runInfoSetup(App&) {}
