#include "app/ProgramFiles.h"

#include <array>
#include <cstdio>

#include "app/App.h"
#include "platform/TextFormat.h"

namespace {

// A title is written as it stands unless the list-input rule would not give it back: a title
// with a comma or leading blanks is written in quotes (when it holds no quote of its own).
std::string titleItem(const std::string& title) {
    bool needsQuotes = title.find(',') != std::string::npos ||
                       (!title.empty() && title[0] == ' ') || (!title.empty() && title[0] == '"');
    if (needsQuotes && title.find('"') == std::string::npos) return "\"" + title + "\"";
    return title;
}

int readSetting(ListReader& in, std::initializer_list<int> allowed) {
    double v = in.number();
    for (int a : allowed)
        if (v == a) return a;
    throw DosError(62, "setting out of range");
}

}  // namespace

std::string titleFileContent(const App& app) {
    std::string out;
    for (int r = 1; r <= 10; ++r) out += titleItem(app.store.table.caption(r)) + "\r\n";
    out += fileNumText(app.state.azCheck) + "\r\n";
    out += fileNumText(app.state.lastword) + "\r\n";
    out += fileNumText(app.state.switchFocus) + "\r\n";
    return out;
}

void readTitleFile(App& app) {
    ListReader in(app.dos.readFile(app.store.dataDir + kTitleFile));
    std::array<std::string, 10> titles;
    for (auto& t : titles) t = in.text();
    int az = readSetting(in, {0, 1});
    int lw = readSetting(in, {0, 1});
    int sf = readSetting(in, {7, 10});
    for (int r = 1; r <= 10; ++r) app.store.table.setCaption(r, titles[r - 1]);
    app.state.azCheck = az;
    app.state.lastword = lw;
    app.state.switchFocus = sf;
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
    int format = readSetting(in, {1, 2});
    int mode = readSetting(in, {1, 2, 3});
    std::array<std::string, 10> titles;
    for (auto& t : titles) t = in.text();
    app.state.exchangeDir = dir;
    app.state.exchangeFile = file;
    app.state.ioFormat = format;
    app.state.exportMode = mode;
    for (int r = 1; r <= 10; ++r) app.store.table.setCaption(r, titles[r - 1]);
    app.dos.removeFile(path);
    writeTitleFile(app);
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
