#include "app/ProgramFiles.h"

#include <array>
#include <climits>
#include <cstdio>

#include "app/App.h"
#include "platform/TextFormat.h"

namespace {

// A title is written as it stands unless the list-input rule would not give it back: a title
// with a comma, leading or trailing blanks or a leading quote is written in quotes (when it holds
// no quote of its own).
std::string titleItem(const std::string& title) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    bool needsQuotes = title.find(',') != std::string::npos ||
                       (!title.empty() && (blank(title.front()) || blank(title.back()))) ||
                       (!title.empty() && title[0] == '"');
    if (needsQuotes && title.find('"') == std::string::npos) return "\"" + title + "\"";
    return title;
}

// An editor setting: a number is required (a garbled one fails the read), but a value outside
// the allowed ones keeps the setting as it is.
void readSetting(ListReader& in, std::initializer_list<int> allowed, int& setting) {
    double v = in.number();
    for (int a : allowed)
        if (v == a) setting = a;
}

// ioFormat and exportMode: every dialog that uses them sets them afresh, so any number is
// taken over (a number beyond an int keeps the old value).
void readAnyNumber(ListReader& in, int& value) {
    double v = in.number();
    if (v >= INT_MIN && v <= INT_MAX) value = static_cast<int>(v);
}

}  // namespace

bool titleReadsBack(const std::string& title) {
    try {
        return ListReader(titleItem(title) + "\r\n").text() == title;
    } catch (const DosError&) {
        return false;
    }
}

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
    RunState s = app.state;
    readSetting(in, {0, 1}, s.azCheck);
    readSetting(in, {0, 1}, s.lastword);
    readSetting(in, {7, 10}, s.switchFocus);
    // Everything was read: only now is anything taken over.
    for (int r = 1; r <= 10; ++r) app.store.table.setCaption(r, titles[r - 1]);
    app.state.azCheck = s.azCheck;
    app.state.lastword = s.lastword;
    app.state.switchFocus = s.switchFocus;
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
