#include "app/EndProgram.h"

#include "app/App.h"
#include "app/ProgramFiles.h"
#include "platform/TextFormat.h"

void endProgram(App& app) {
    RunState& s = app.state;
    app.kit.GtMouseHide();
    s.logEnd = logTime(app);
    std::string path = app.store.dataDir + kLogFile;
    app.dos.writeFileReplacing(
        path, quotedLine(s.logDate) + quotedLine(s.logStart) + quotedLine(s.logEnd));
    app.dos.setHidden(path);
    app.store.closeAll();
}
