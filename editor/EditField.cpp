#include "editor/EditField.h"

#include "app/App.h"

// Placeholder until the editor exists: the field is left at once as if quit.
void editField(App& app, int, int, int, int, int&, int&, int) { app.state.resultCode = 0; }
