#include "app/EndProgram.h"

#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/ProgramFiles.h"

void endProgram(App& app) {
    RunState& s = app.state;
    app.kit.GtMouseHide();
    // The memo file of the last search is written whole before the program ends; a failure of
    // it is shown once the log is written.
    app.store.background.wait();
    s.logEnd = logTime(app);
    std::string path = app.store.dataDir + kLogFile;
    app.dos.writeFileReplacing(
        path, quotedLine(s.logDate) + quotedLine(s.logStart) + quotedLine(s.logEnd));
    app.dos.setHidden(path);
    app.store.closeAll();
    app.store.background.raiseFailure();
}
