// "Blatt Drucken" in the record viewer: the 28-line sheet byte for byte, and a printer that is
// not ready.
#include <gtest/gtest.h>

#include "tests/support/ViewerTestSupport.h"

using namespace viewertest;

namespace {

std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

}  // namespace

TEST(ViewerPrint, SheetIsTheFormAsShownWithRubrikRecordAndProgramLines) {
    DataDir d;
    // Rubrik 5 (Mietrecht), record 2: a byte 0 inside the Gericht prints as a blank, and the
    // umlaut in the last text column is the 78th character of its line.
    std::string line1 = cp("Kündigung wegen Eigenbedarfs");
    std::string lastColumn = pad("Ende", 77) + cp("ü");
    d.addRecords(5, {{"5 C 1/90", "AG", "", ""},
                     {cp("67 S 12/95"), std::string("LG\0Berlin", 9), cp("Räumung"),
                      pad(line1, 78) + lastColumn}});
    auto r = play(d, std::string(kToMainMenu) + "key 5\nkey Right\nkey b\n");
    ASSERT_EQ(r.exitCode, 0);

    std::vector<std::string> lines = {"JUDEX-Datenausdruck",
                                      "-------------------",
                                      "",
                                      "Aktenzeichen: " + pad("67 S 12/95", 60) + "    ",
                                      "Gericht     : " + pad("LG Berlin", 60) + "    ",
                                      "Stichwort   : " + pad(cp("Räumung"), 60) + "    ",
                                      ""};
    lines.push_back(pad(line1, 78));
    lines.push_back(lastColumn);
    for (int k = 3; k <= 15; ++k) lines.push_back(std::string(78, ' '));
    for (const char* tail :
         {"", "", "", "Rubrik    : Mietrecht", "Datensatz :  2", "Programm  : JUDEX V2.0 d"})
        lines.push_back(tail);
    std::string expected;
    for (const auto& l : lines) expected += l + "\r\n";
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(r.printed, expected);
}

TEST(ViewerPrint, PrinterNotReadyShowsTheBoxAndTheViewerGoesOn) {
    DataDir d;
    addNumbered(d, 1, 3);
    PlayOptions noPrinter;
    noPrinter.printerUnavailable = true;
    // A click on a viewer button while the box is up is ignored and not passed on; the key
    // that confirms is consumed (it would page otherwise).
    auto r = play(d,
                  toViewer() + "key b\n" + kClickNext + "key Right\ncells back\nkey Right\n" +
                      "cells paged\n",
                  noPrinter);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("text 110 210 1 \" !!! FEHLER !!! Nr.: 27\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 130 210 1 \"Kein Papier im Drucker,\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 150 210 1 \"nicht eingeschaltet o.a.\""), std::string::npos);
    EXPECT_EQ(r.printed, "");
    // Still the viewer, on the same record; its files are open, so paging reads on.
    EXPECT_EQ(r.trace.find("Thema: Auswahl", r.trace.find("FEHLER")), std::string::npos);
    EXPECT_EQ(shownAktenzeichen(r, "back"), "AZ 1/95");
    EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 2/95");
    EXPECT_EQ(captions(r.trace, 2, "Akt.:").back(), " 2");
}

TEST(ViewerPrint, SentSheetIsAnnouncedInTheStatusAreaThenTheBarComesBack) {
    DataDir d;
    addNumbered(d, 1, 2);
    auto r = play(d, toViewer() + "cells before\nkey b\ncells after\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.printed.empty());
    EXPECT_NE(r.trace.find("print 24 20 0 \"Ausdruck an printer.txt gesendet\""), std::string::npos)
        << r.trace;
    for (int row = 22; row <= 25; ++row)
        EXPECT_EQ(r.cellRow("after", row), r.cellRow("before", row));
}
