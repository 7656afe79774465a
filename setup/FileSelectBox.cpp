#include "setup/FileSelectBox.h"

#include "app/App.h"

// The file-selection box is not built yet: it answers like "Abbruch".
void FileSelectBox(App& app, int, int) {
    app.state.fileBoxResult.clear();
}
