// The command bar of the entry editor: its buttons, the switches with F7/F8 and the mouse, the
// selected command with F9/F10, and the commands that leave the editor or stay in it.
#include <gtest/gtest.h>

#include <sstream>

#include "editor/CommandBar.h"
#include "tests/support/Buttons.h"
#include "tests/support/EntryScript.h"

namespace {

// A text row whose last word ends in the last column: with the word carry the word moves to
// the next row.
const std::string kCarryTest =
    "key Tab\nkey Tab\nkey Tab\ntype " + std::string(70, 'x') + " abcdefg\n";

// The button numbers in the order the trace defines them, from `from` on.
std::vector<int> definedButtons(const std::string& trace, size_t from) {
    std::vector<int> out;
    std::istringstream in(trace.substr(from));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("button ", 0) == 0) out.push_back(std::stoi(line.substr(7)));
    return out;
}

bool flashed(const std::string& trace, int button, const std::string& caption) {
    std::string line = "caption " + std::to_string(button) + " \"" + caption + "\"\n";
    return trace.find(line + line) != std::string::npos;
}

}  // namespace

TEST(EditorBar, BuiltInItsOrderWithItsCaptions) {
    DataDir d;
    auto r = play(d, toNewData());
    size_t from = r.trace.find("\"Thema: Neue Daten\"");
    ASSERT_NE(from, std::string::npos);
    std::vector<int> expected = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(definedButtons(r.trace, from), expected);
    for (const char* caption :
         {"caption 15 \"INSERT = ein\"", "caption 3 \"QUIT Edit\"",
          "caption 4 \"Daten übernehmen\"", "caption 7 \"AZ-Kontrolle\"", "caption 10 \"Lastword\"",
          "caption 11 \"Import\"", "caption 12 \"Blatt Drucken\"", "caption 5 \"AN\"",
          "caption 6 \"AUS\"", "caption 1 \"Zeile: 1\"", "caption 2 \"Spalte: 15\""})
        EXPECT_NE(r.trace.find(caption, from), std::string::npos) << caption;
    // Ins flips the indicator.
    auto ins = play(d, toNewData() + "key Ins\n");
    EXPECT_EQ(lastCaption(ins.trace, 15), "INSERT = aus");
}

TEST(EditorBar, SwitchesByKeyAndMouse) {
    struct Case {
        const char* name;
        std::string keys;  // in the Aktenzeichen field
        bool azCheck, lastword;
    } cases[] = {
        {"defaults", "", true, true},
        {"F8 flips Lastword", "key F8\n", true, false},
        {"a second F8 flips it back", "key F8\nkey F8\n", true, true},
        {"after F7, F8 flips AZ-Kontrolle", "key F7\nkey F8\n", false, true},
        {"F7 twice: F8 is on Lastword again", "key F7\nkey F7\nkey F8\n", true, false},
        {"click Lastword AUS", clickButton(commandBarButtons(), bar::LastwordOff), true, false},
        {"click Lastword AUS, then AN",
         clickButton(commandBarButtons(), bar::LastwordOff) +
             clickButton(commandBarButtons(), bar::LastwordOn),
         true, true},
        {"click AZ-Kontrolle AN when it is on", clickButton(commandBarButtons(), bar::AzCheckOn),
         true, true},
        {"click AZ-Kontrolle AUS", clickButton(commandBarButtons(), bar::AzCheckOff), false, true},
        {"clicks on the labels do nothing",
         clickButton(commandBarButtons(), bar::LastwordLabel) +
             clickButton(commandBarButtons(), bar::AzCheckLabel),
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, toNewData() + c.keys + "type A\n" + kCarryTest + "cells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.trace.find("Prüfe vorhandenes") != std::string::npos, c.azCheck);
        EXPECT_EQ(textRow(r, "end", 8), padded(c.lastword ? "abcdefg" : "", 78));
    }
}

TEST(EditorBar, Commands) {
    enum Outcome { Picker, MainScreen, Printed, Stays };
    struct Case {
        const char* name;
        std::string keys;
        Outcome outcome;
        int flashButton;  // the button flashed, 0 for none
    } cases[] = {
        {"Alt+U accepts", "key Alt+U\n", Picker, bar::Accept},
        {"a click accepts", clickButton(commandBarButtons(), bar::Accept), Picker, bar::Accept},
        {"F9 three times, F10 accepts without a flash", "key F9\nkey F9\nkey F9\nkey F10\n", Picker,
         0},
        {"F10 accepts at once", "key F10\n", Picker, 0},
        {"F9 twice, F10 prints without a flash", "key F9\nkey F9\nkey F10\n", Printed, 0},
        {"a click prints", clickButton(commandBarButtons(), bar::Print), Printed, bar::Print},
        {"F9, F10 is the import (Esc leaves its dialog)", "key F9\nkey F10\nkey Esc\n", Stays, 0},
        {"a click on Import", clickButton(commandBarButtons(), bar::Import) + "key Esc\n", Stays,
         bar::Import},
        {"a click quits", clickButton(commandBarButtons(), bar::Quit), MainScreen, bar::Quit},
        {"Esc quits", "key Esc\n", MainScreen, bar::Quit},
        {"a click on the status does nothing", clickButton(commandBarButtons(), bar::RowStatus),
         Stays, 0},
    };
    const std::string kPicker = "button 11 420 299 600 319 0";
    const std::string kMainMenu = "button 11 340 240 520 260 14";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, toNewData() + c.keys + "type Q\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.trace.find(kPicker) != std::string::npos, c.outcome == Picker);
        EXPECT_EQ(countOf(r.trace, kMainMenu), c.outcome == MainScreen ? 2 : 1);
        EXPECT_EQ(r.printed.empty(), c.outcome != Printed);
        if (c.outcome == Printed || c.outcome == Stays) {
            EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
        }
        EXPECT_EQ(flashed(r.trace, bar::Quit, "QUIT Edit"), c.flashButton == bar::Quit);
        EXPECT_EQ(flashed(r.trace, bar::Accept, "Daten übernehmen"), c.flashButton == bar::Accept);
        EXPECT_EQ(flashed(r.trace, bar::Import, "Import"), c.flashButton == bar::Import);
        EXPECT_EQ(flashed(r.trace, bar::Print, "Blatt Drucken"), c.flashButton == bar::Print);
    }
}

TEST(EditorBar, PrintButtonCaptionAfterTheBarIsBuilt) {
    DataDir d;
    // Selected, then passed on: both redraws say "Blatt drucken".
    auto r = play(d, toNewData() + "key F9\nkey F9\n");
    EXPECT_EQ(lastCaption(r.trace, 12), "Blatt drucken");
    auto away = play(d, toNewData() + "key F9\nkey F9\nkey F9\n");
    EXPECT_EQ(lastCaption(away.trace, 12), "Blatt drucken");
    EXPECT_EQ(lastCaption(away.trace, 4), "Daten übernehmen");
}

TEST(EditorBar, ImportInChangeModeIsRefusedWithAMessage) {
    DataDir d;
    d.addRecords(1, {{"AZ 1/95", "LG Bonn", "Kauf", ""}, {"AZ 2/95", "LG Bonn", "Miete", ""}});
    // Record 2, "Daten ändern", then Import by click and by F9/F10; the message is confirmed
    // each time and the editor goes on in the same field.
    auto r = play(d, std::string(kToMainMenu) + "key 1\nkey Right\nkey d\n" +
                         clickButton(commandBarButtons(), bar::Import) +
                         "key Enter\nkey F9\nkey F10\nkey Enter\ntype Q\nkey Alt+U\nkey Space\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(countOf(r.trace,
                      "text 110 210 1 \"Funktion nur bei\"\ntext 130 210 1 "
                      "\"Datenneueingabe\"\ntext 150 210 1 \"ausführbar.\""),
              2);
    // Accepting (the duplicate check reports the record itself: OK) writes the change in
    // place with its status line.
    EXPECT_NE(r.trace.find("print 24 20 0 \"Ändere 2. Satz in Verkehrsrecht\""), std::string::npos);
    EXPECT_EQ(r.file("JXKAAA.jxd").substr(60), formBytes("QAZ 2/95", 60));
}

TEST(EditorBar, ImportInNewDataAfterAChangeEndedByAnErrorIsNotRefused) {
    DataDir d;
    d.addRecords(1, {{"AZ 1/95", "LG Bonn", "Kauf", ""}});
    // "Daten ändern", then QUIT Edit: the record is read again and the read fails, so the
    // program goes back to the main screen without passing the viewer's command loop. The
    // entry of new data is no change: its Import must not be refused.
    auto r = play(d, std::string(kToMainMenu) + "key 1\nkey d\nfault read EIO 1 JXKAAA\n" +
                         "key Esc\nkey Enter\nfault clear\nkey n\n" +
                         clickButton(commandBarButtons(), bar::Import) + "key Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_NE(r.trace.find(" !!! FEHLER !!! Nr.: 57"), std::string::npos);
    size_t newData = r.trace.find("caption 0 \"Thema: Neue Daten\"");
    ASSERT_NE(newData, std::string::npos);
    EXPECT_EQ(r.trace.find("\"Funktion nur bei\"", newData), std::string::npos);
}
