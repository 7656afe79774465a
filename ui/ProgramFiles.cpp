#include "ui/ProgramFiles.h"

#include <array>
#include <climits>
#include <cstdio>

#include "platform/TextFormat.h"
#include "ui/App.h"

namespace {

// ioFormat and exportMode: every dialog that uses them sets them afresh, so any number is
// taken over (a number beyond an int keeps the old value).
void readAnyNumber(ListReader& in, int& value) {
    double v = in.number();
    if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
}

TitleSettings settingsOf(const RunState& s) {
    return {s.azCheck, s.lastword, s.switchFocus};
}

}  // namespace

std::string titleFileContent(const App& app) {
    return titleFileContent(app.store.table, settingsOf(app.state));
}

void readTitleFile(App& app) {
    TitleSettings settings = settingsOf(app.state);
    readTitleFile(app.dos.readFile(app.store.dataDir + kTitleFile), app.store.table, settings);
    app.state.azCheck = settings.azCheck;
    app.state.lastword = settings.lastword;
    app.state.switchFocus = settings.switchFocus;
}

void writeTitleFile(App& app) {
    app.dos.writeFileReplacing(app.store.dataDir + kTitleFile, titleFileContent(app));
}

void applySetupFile(App& app) {
    std::string path = app.store.dataDir + kSetupFile;
    ListReader in(app.dos.readFile(path));
    std::string dir = in.text();
    std::string file = in.text();
    in.text();  // a third text, not used
    int format = app.state.ioFormat, mode = app.state.exportMode;
    readAnyNumber(in, format);
    readAnyNumber(in, mode);
    std::array<std::string, 10> titles;
    for (auto& t : titles) t = in.text();
    app.state.exchangeDir = dir;
    app.state.exchangeFile = file;
    app.state.ioFormat = format;
    app.state.exportMode = mode;
    for (int r = 1; r <= 10; ++r) app.store.table.setCaption(r, titles[r - 1]);
    // The titles reach the title file before the setup file goes: a title file that cannot be
    // written leaves the setup file for the next start instead of losing it.
    writeTitleFile(app);
    app.dos.removeFile(path);
}

std::string logDate(App& app) {
    WallTime t = app.kit.wallTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return buf;
}

std::string logTime(App& app) {
    WallTime t = app.kit.wallTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}
