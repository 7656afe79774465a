// "Blatt Drucken" in the entry editor: the editor's sheet of the form as the screen shows it,
// and a printer that is not ready.
#include <gtest/gtest.h>

#include "editor/CommandBar.h"
#include "tests/support/Buttons.h"
#include "tests/support/EntryScript.h"

namespace {

const std::string kClickPrint = clickButton(commandBarButtons(), bar::Print);

std::string sheet(const std::string& az, const std::string& gericht, const std::string& stichwort,
                  const std::vector<std::string>& text) {
    std::string out = "JUDEX-Editorausdruck\r\n--------------------\r\n\r\n";
    out += padded(cp("Aktenzeichen: " + az), 78) + "\r\n";
    out += padded(cp("Gericht     : " + gericht), 78) + "\r\n";
    out += padded(cp("Stichwort   : " + stichwort), 78) + "\r\n";
    for (int k = 0; k < 15; ++k)
        out += padded(k < static_cast<int>(text.size()) ? cp(text[k]) : "", 78) + "\r\n";
    return out;
}

}  // namespace

TEST(PrintSheetEditor, EmptyForm) {
    DataDir d;
    auto r = play(d, toNewData() + kClickPrint);
    EXPECT_EQ(r.printed, sheet("", "", "", {}));
}

TEST(PrintSheetEditor, FullFormWithTheCursorCharacterAndAnUmlautInTheLastColumn) {
    // Every cell of every field written; each text row ends in "ü" at column 79. The cursor
    // ends on the last cell, whose character is printed, not the cursor mark.
    std::string az(60, 'A'), gericht = std::string(59, 'G') + "ä", stichwort(60, 'S');
    std::vector<std::string> text;
    std::string keys = "type " + az + "\nkey Tab\ntype " + gericht + "\nkey Tab\ntype " +
                       stichwort + "\nkey Tab\n";
    for (int k = 0; k < 15; ++k) {
        text.push_back(std::string(77, static_cast<char>('a' + k)) + "ü");
        keys += "type " + text.back() + "\n";
    }
    DataDir d;
    auto r = play(d, toNewData() + keys + kClickPrint);
    std::string expected = sheet(az, gericht, stichwort, text);
    EXPECT_EQ(r.printed, expected);
    EXPECT_EQ(static_cast<unsigned char>(r.printed[r.printed.size() - 3]), 0x81);
}

TEST(PrintSheetEditor, PrinterNotReadyResumesTheEditor) {
    DataDir d;
    PlayOptions noPrinter;
    noPrinter.printerUnavailable = true;
    auto r = play(d,
                  toNewData() + "key Tab\ntype G\n" + kClickPrint +
                      "cells box\nkey Enter\ntype H\n" + "cells end\nkey Esc\nkey Esc\n",
                  noPrinter);
    ASSERT_EQ(r.exitCode, 0);
    size_t box = r.trace.find("text 110 210 1 \" !!! FEHLER !!! Nr.: 27\"");
    ASSERT_NE(box, std::string::npos);
    EXPECT_NE(r.trace.find("text 130 210 1 \"Kein Papier im Drucker,\"", box), std::string::npos);
    // The cursor comes back where it was, and typing goes on in the same field.
    EXPECT_NE(r.trace.find("caption 2 \"Spalte: 16\"", box), std::string::npos);
    EXPECT_EQ(fieldRow(r, "end", 5), padded("GH", 60));
    EXPECT_TRUE(r.exists("working.tmp"));
}
