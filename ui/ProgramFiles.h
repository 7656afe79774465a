#pragma once
// The program's own small text files in dataDir: the last-run log, the title file and the
// one-time setup file. All are CP437 with CR LF line ends, read by the list-input rule.

#include <string>

#include "store/TitleFile.h"

class App;

constexpr const char* kLogFile = "working.tmp";
constexpr const char* kSetupFile = "jxsetup.dat";
constexpr const char* kTitleFile = title_file::Name;
constexpr const char* kTitlePicture = "judex.pcx";
constexpr const char* kHelpFile = "judex.doc";

// The title file's thirteen lines for the current titles and editor settings.
std::string titleFileContent(const App& app);
// Reads the title file into the titles and the three editor settings; throws DosError 62 when
// it is too short or a setting is no number (nothing is taken over then). A setting outside its
// values keeps the value it has.
void readTitleFile(App& app);
// Writes the title file anew: beside it, flushed, then renamed over it, so that a failed write
// leaves the old file exactly as it was.
void writeTitleFile(App& app);
// Takes over the setup file's fifteen items, deletes it and writes the title file anew.
void applySetupFile(App& app);
// The date and time forms of the log.
std::string logDate(App& app);
std::string logTime(App& app);
