// The shipped help text: its file form (CP437, CR LF, pages of 24 lines, the end marker), its
// agreement with its source, a contents page that names every page, and the keys it names,
// checked against the keys the program takes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/Cp437.h"
#include "tests/support/EntryScript.h"
#include "tests/support/Play.h"
#include "viewer/ViewerBar.h"

namespace {

std::string slurp(const std::string& relative) {
    std::ifstream in(std::string(JUDEX_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The help text as UTF-8 lines, without the end marker and what follows it.
std::vector<std::string> helpLines() {
    std::string doc = slurp("data/demo/judex.doc");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < doc.size()) {
        size_t end = doc.find("\r\n", at);
        if (end == std::string::npos) end = doc.size();
        std::string line = doc.substr(at, end - at);
        if (line == "jxdocend") break;
        lines.push_back(cp437::toUtf8(line));
        at = end + 2;
    }
    return lines;
}

constexpr int kPageLines = 24;
// The text starts at x 15 and the page box ends at x 630: 76 characters of 8 pixels fit in.
constexpr size_t kBoxColumns = 76;

// The lines of page p (from 1).
std::vector<std::string> page(const std::vector<std::string>& lines, int p) {
    auto from = lines.begin() + std::min<size_t>(lines.size(), (p - 1) * kPageLines);
    auto to = lines.begin() + std::min<size_t>(lines.size(), p * kPageLines);
    return {from, to};
}

// The page whose heading line contains `heading`.
std::vector<std::string> pageAbout(const std::vector<std::string>& lines,
                                   const std::string& heading) {
    for (int p = 1; (p - 1) * kPageLines < static_cast<int>(lines.size()); ++p)
        if (page(lines, p)[0].find(heading) != std::string::npos) return page(lines, p);
    ADD_FAILURE() << "no page " << heading;
    return {};
}

// Whether the page lists `key` in its key table: "  KEY   description" with the description
// containing `meaning`.
bool listsKey(const std::vector<std::string>& page, const std::string& key,
              const std::string& meaning) {
    for (const std::string& line : page) {
        if (line.rfind("  " + key + "  ", 0) != 0) continue;
        if (line.find(meaning, key.size() + 2) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(HelpText, FileFormOfTheShippedText) {
    std::string doc = slurp("data/demo/judex.doc");
    ASSERT_FALSE(doc.empty());
    // Every line ends with CR LF, the last one is the marker, nothing follows it.
    EXPECT_EQ(doc.substr(doc.size() - 10), "jxdocend\r\n");
    for (size_t i = 0; i < doc.size(); ++i) {
        unsigned char c = doc[i];
        if (c == '\r') {
            EXPECT_EQ(doc[i + 1], '\n') << "at byte " << i;
        } else if (c == '\n') {
            EXPECT_EQ(doc[i - 1], '\r') << "at byte " << i;
        } else {
            EXPECT_GE(c, 32) << "control byte at " << i;
        }
    }
    auto lines = helpLines();
    // Whole pages, the marker on the last one.
    EXPECT_EQ(lines.size() % kPageLines, kPageLines - 1u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(cp437::decodeUtf8(lines[i]).size(), kBoxColumns) << "line " << i + 1;
        EXPECT_EQ(lines[i].find('\t'), std::string::npos);
    }
}

TEST(HelpText, AgreesWithItsSource) {
    // help/judex-doc.txt is the text to edit; scripts/helptext.sh writes data/demo/judex.doc.
    std::string source = slurp("help/judex-doc.txt");
    std::string expected;
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) expected += cp437::fromUtf8(line) + "\r\n";
    EXPECT_TRUE(expected == slurp("data/demo/judex.doc"))
        << "data/demo/judex.doc is out of date: run scripts/helptext.sh";
}

TEST(HelpText, ContentsPageNamesEveryPageInOrder) {
    auto lines = helpLines();
    int pages = static_cast<int>((lines.size() + kPageLines - 1) / kPageLines);
    auto contents = page(lines, 1);
    std::string all;
    for (const std::string& l : contents) all += l + "\n";
    std::regex heading(R"(^(\d+)  (.+)$)");
    for (int p = 2; p <= pages; ++p) {
        std::smatch m;
        std::string first = page(lines, p)[0];
        ASSERT_TRUE(std::regex_match(first, m, heading)) << first;
        EXPECT_EQ(std::stoi(m[1]), p);
        // The contents page shows the number and the title (upper case on the page itself).
        std::regex entry("(^| )" + std::to_string(p) + "  [^ ]");
        EXPECT_TRUE(std::regex_search(all, entry)) << "page " << p << " is not in the contents";
        EXPECT_EQ(page(lines, p)[1].substr(0, 10), "==========");
    }
}

TEST(HelpText, ViewerKeysAreTheViewersKeys) {
    auto viewerPage = pageAbout(helpLines(), "EINE RUBRIK ANSEHEN");
    struct Case {
        const char* key;
        Key code;
        int command;
        const char* meaning;
    } cases[] = {
        {"Pfeil links", Key::scanCode(keys::Left), viewer::Previous, "vorheriger"},
        {"Pfeil rechts", Key::scanCode(keys::Right), viewer::Next, "nächster"},
        {"Pos1", Key::scanCode(keys::Home), viewer::First, "erster"},
        {"Ende", Key::scanCode(keys::End), viewer::Last, "letzter"},
        {"B", Key::character('b'), viewer::Print, "Blatt Drucken"},
        {"W", Key::character('w'), viewer::WordSearch, "Wort suchen"},
        {"S", Key::character('s'), viewer::Keywords, "Stichworte"},
        {"M", Key::character('m'), viewer::Memo, "Memo"},
        {"E", Key::character('e'), viewer::Export, "Export"},
        {"D", Key::character('d'), viewer::Change, "Daten ändern"},
        {"ESC", Key::character(keys::Esc), viewer::Quit, "QUIT Show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(listsKey(viewerPage, c.key, c.meaning));
        EXPECT_EQ(viewerCommandForKey(c.code), c.command);
        if (!c.code.extended()) {  // letters in either case
            Key upper = Key::character(static_cast<unsigned char>(std::toupper(c.code.ch)));
            EXPECT_EQ(viewerCommandForKey(upper), c.command);
        }
    }
    // Ctrl+C copies the record shown; the viewer's loop takes it before its command keys.
    EXPECT_TRUE(listsKey(viewerPage, "Strg+C", "Zwischenablage"));
    EXPECT_EQ(keys::Copy, (Key{3, 0x2E}));
    // Exactly these keys: the page lists no other.
    int listed = 0;
    for (const std::string& line : viewerPage)
        if (std::regex_search(line, std::regex("^  [^ ].*  +[^ ]"))) ++listed;
    EXPECT_EQ(listed, static_cast<int>(std::size(cases)) + 1);
}

TEST(HelpText, MainMenuKeysAreTheMenusKeys) {
    auto menuPage = pageAbout(helpLines(), "DAS HAUPTMENÜ");
    struct Case {
        const char* key;
        const char* meaning;
        std::string press;
        const char* thema;  // the Thema caption the key leads to ("" none)
    } cases[] = {
        {"1 bis 9", "Rubrik 1 bis 9", "key 3\n", "Thema: Reiserecht"},
        {"Enter", "markierte Rubrik", "key Left\nkey Enter\n", "Thema: Tips & Notizen"},
        {"N", "Neue Daten", "key n\n", "Thema: Neue Daten"},
        {"I", "INFO/SET", "key I\n", "Thema: Information & Setup"},
        {"S", "Suchen", "key s\n", "Thema: Textsuche"},
        {"M", "Memo", "key m\n", "Thema: Textsuche"},
        {"L", "Liste", "key l\n", "Thema: Stichwortinfo"},
        {"H, F1", "Hilfe", "key h\n", ""},
        {"H, F1", "Hilfe", "key F1\n", ""},
        {"ESC", "QUIT", "key Esc\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(listsKey(menuPage, c.key, c.meaning));
        DataDir d;
        d.addRecords(1, {{"1 AZ", "AG", "Miete", "Text"}});
        d.write("judex.doc", "Hilfe\r\njxdocend\r\n");
        auto r = play(d, std::string(kToMainMenu) + c.press + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        if (*c.thema) {
            EXPECT_NE(r.trace.find(c.thema), std::string::npos);
        }
        if (std::string(c.key) == "H, F1") {
            EXPECT_NE(r.trace.find("text 45 15 14 \"Hilfe\""), std::string::npos);
        }
        if (std::string(c.key) == "ESC") {
            EXPECT_TRUE(r.exists("working.tmp"));
        }
    }
    EXPECT_TRUE(listsKey(menuPage, "Pfeiltasten", "Markierung"));
}

TEST(HelpText, EditorKeysAreTheEditorsKeys) {
    auto lines = helpLines();
    auto barPage = pageAbout(lines, "BEFEHLSLEISTE UND F-TASTEN");
    auto fieldPage = pageAbout(lines, "TASTEN IM TEXTFELD");
    // The effect of each key, seen in the entry editor.
    const std::string kMainMenu = "button 11 340 240 520 260 14";
    const std::string kPicker = "button 11 420 299 600 319 0";
    struct Case {
        const char* key;
        const char* meaning;
        std::string press;
        std::function<bool(const PlayResult&)> effect;
    } cases[] = {
        {"ESC", "QUIT Edit", "key Esc\n",
         [&](const PlayResult& r) {
             return r.trace.rfind(kMainMenu) > r.trace.find("Neue Daten");
         }},
        {"Alt+U", "Daten übernehmen", "key Alt+U\n",
         [&](const PlayResult& r) { return r.trace.find(kPicker) != std::string::npos; }},
        {"F7", "Schalter wählen", "key F7\nkey F8\n",  // F8 then flips AZ-Kontrolle
         [](const PlayResult& r) {
             return r.trace.find("Prüfe vorhandenes") == std::string::npos;
         }},
        {"F8", "Schalter umlegen", "key F8\nkey F7\nkey F8\nkey F8\n",  // AZ-Kontrolle stays on
         [](const PlayResult& r) {
             return r.trace.find("Prüfe vorhandenes") != std::string::npos;
         }},
        {"F9", "nächsten Befehl", "key F9\nkey F9\nkey F10\n",
         [](const PlayResult& r) { return !r.printed.empty(); }},
        {"F10", "Befehl ausführen", "key F10\n",
         [&](const PlayResult& r) { return r.trace.find(kPicker) != std::string::npos; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(listsKey(barPage, c.key, c.meaning));
        DataDir d;
        auto r = play(d, toNewData() + "type 1 AZ\n" + c.press + "key Tab\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_TRUE(c.effect(r));
    }
    // The keys of the text field.
    struct FieldCase {
        const char* key;
        const char* meaning;
        std::string press;
        const char* fieldAfter;  // the Aktenzeichen row after typing "abc" and the key
    } fieldCases[] = {
        {"Einfg", "Einfügen ein/aus", "key Ins\ntype X\n", "Xbc"},
        {"Rück", "links der Schreibmarke", "key Right\nkey Right\nkey Right\nkey Backspace\n",
         "ab"},
        {"Entf", "unter der Schreibmarke", "key Del\n", "bc"},
        {"Pos1", "Anfang des Feldes", "key End\nkey Home\ntype X\n", "Xabc"},
        {"Pfeiltasten", "bewegen", "key Right\ntype X\n", "aXbc"},
    };
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(listsKey(fieldPage, c.key, c.meaning));
        DataDir d;
        // "abc", then the cursor back to the first cell with Home.
        auto r = play(d, toNewData() + "type abc\nkey Home\n" + c.press + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        std::string field = fieldRow(r, "end", 4);
        EXPECT_EQ(field.substr(0, field.find_last_not_of(' ') + 1), c.fieldAfter);
    }
    for (const char* key : {"Ende", "Enter", "Tab"}) EXPECT_TRUE(listsKey(fieldPage, key, " "));
}
