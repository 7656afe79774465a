#pragma once
// The title file of a data directory: the ten Rubrik titles and the three editor settings
// ("AZ-Kontrolle", "Lastword" and the switch that F8 flips), thirteen lines of CP437 with CR LF
// line ends, read by the list-input rule. The program, judex-export and judex-import read it alike.

#include <array>
#include <string>

#include "store/RubrikTable.h"

namespace title_file {
constexpr const char* Name = "jxtitel.dat";
}  // namespace title_file

// The three editor settings the title file holds after the titles.
struct TitleSettings {
    int azCheck = 1;       // 1 on, 0 off
    int lastword = 1;      // 1 on, 0 off
    int switchFocus = 10;  // the button F8 flips: 7 "AZ-Kontrolle", 10 "Lastword"
};

// Whether a title written to the title file reads back unchanged (a title that needs quotes and
// holds a quote of its own does not).
bool titleReadsBack(const std::string& title);
// The title file's thirteen lines for these titles and settings.
std::string titleFileContent(const RubrikTable& table, const TitleSettings& settings);
// The ten titles at the start of a title file; throws DosError 62 when there are fewer.
std::array<std::string, RubrikTable::Rubriken> readTitles(const std::string& content);
// The titles and the settings of a title file; throws DosError 62 when it is too short or a
// setting is no number (nothing is taken over then). A setting outside its values keeps the
// value it has in `settings`.
void readTitleFile(const std::string& content, RubrikTable& table, TitleSettings& settings);
