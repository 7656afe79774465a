#include "store/TitleFile.h"

#include <initializer_list>

#include "platform/DosError.h"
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

std::array<std::string, RubrikTable::Rubriken> titlesFrom(ListReader& in) {
    std::array<std::string, RubrikTable::Rubriken> titles;
    for (auto& t : titles) t = in.text();
    return titles;
}

}  // namespace

bool titleReadsBack(const std::string& title) {
    try {
        return ListReader(titleItem(title) + "\r\n").text() == title;
    } catch (const DosError&) {
        return false;
    }
}

std::string titleFileContent(const RubrikTable& table, const TitleSettings& settings) {
    std::string out;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) out += titleItem(table.caption(r)) + "\r\n";
    out += fileNumText(settings.azCheck) + "\r\n";
    out += fileNumText(settings.lastword) + "\r\n";
    out += fileNumText(settings.switchFocus) + "\r\n";
    return out;
}

std::array<std::string, RubrikTable::Rubriken> readTitles(const std::string& content) {
    ListReader in(content);
    return titlesFrom(in);
}

void readTitleFile(const std::string& content, RubrikTable& table, TitleSettings& settings) {
    ListReader in(content);
    std::array<std::string, RubrikTable::Rubriken> titles = titlesFrom(in);
    TitleSettings s = settings;
    readSetting(in, {0, 1}, s.azCheck);
    readSetting(in, {0, 1}, s.lastword);
    readSetting(in, {7, 10}, s.switchFocus);
    // Everything was read: only now is anything taken over.
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) table.setCaption(r, titles[r - 1]);
    settings = s;
}
