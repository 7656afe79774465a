// "Daten ändern" in the record viewer: the field ring, a change written in place, a change
// abandoned, and the duplicate check, which leaves out the record being changed.
#include <gtest/gtest.h>

#include "tests/support/EntryScript.h"
#include "tests/support/ViewerTestSupport.h"

using namespace viewertest;

namespace {

const char* kRubrikFiles[] = {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd", "JXKAAT.jxd"};

std::string recordOf(const std::string& file, int n, size_t length) {
    return file.substr((n - 1) * length, length);
}

}  // namespace

TEST(ViewerChange, SavedChangeKeepsItsNumberAndTouchesNothingElse) {
    DataDir d;
    addNumbered(d, 1, 4);
    writeTitlesAzCheckOff(d);
    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = d.read(kRubrikFiles[i]);

    // Record 2; the ring goes round all four fields back to the Aktenzeichen, which gets an
    // "X" in front; then "Neu " goes in front of the Gericht and Alt+U accepts.
    auto r = play(d, toViewer() +
                         "key Right\nkey d\nkey Tab\nkey Tab\nkey Tab\nkey Tab\ntype X\nkey Tab\n"
                         "type Neu \nkey Alt+U\ncells saved\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);

    std::string a = r.file("JXKAAA.jxd"), g = r.file("JXKAAG.jxd");
    EXPECT_EQ(recordOf(a, 2, 60), formBytes("XAZ 2/95", 60));
    EXPECT_EQ(recordOf(g, 2, 60), formBytes("Neu Gericht 2", 60));
    EXPECT_EQ(recordOf(r.file("JXKAAS.jxd"), 2, 60), formBytes("Stichwort 2", 60));
    std::string text = formBytes("Text 2", 78) + std::string(14 * 78, '\0');
    EXPECT_EQ(recordOf(r.file("JXKAAT.jxd"), 2, 1170), text);

    // The other records, and the lengths of all four files, are as they were.
    const size_t lengths[] = {60, 60, 60, 1170};
    for (int i = 0; i < 4; ++i) {
        std::string now = r.file(kRubrikFiles[i]);
        ASSERT_EQ(now.size(), before[i].size()) << kRubrikFiles[i];
        for (int n : {1, 3, 4})
            EXPECT_EQ(recordOf(now, n, lengths[i]), recordOf(before[i], n, lengths[i]))
                << kRubrikFiles[i] << " record " << n;
    }

    // The viewer shows the changed record under the same number and the same count.
    EXPECT_EQ(shownAktenzeichen(r, "saved"), "XAZ 2/95");
    EXPECT_EQ(captions(r.trace, 2, "Akt.:").back(), " 2");
    EXPECT_EQ(captions(r.trace, 1, "Ges.:").back(), " 4");
    // Back on the main screen the Rubrik's count is unchanged.
    EXPECT_NE(after(r.trace, "caption 0 \"Thema: Auswahl\"").find("caption 14 \" 4\""),
              std::string::npos);
}

TEST(ViewerChange, ChangeNotSavedLeavesAllFourFilesAsTheyWere) {
    struct Case {
        const char* name;
        std::string script;  // after the viewer shows record 1
        bool errorBox;
    } cases[] = {
        // The S write fails (the A and G writes of the record are done by then): the record
        // must come back whole and old, in all four files.
        {"a failed write",
         "key Right\nkey d\ntype X\nfault write EIO 3 JXKAA\nkey Alt+U\nkey Enter\nkey Esc\n",
         true},
        {"a full disk",
         "key Right\nkey d\ntype X\nfault write ENOSPC 4 JXKAA\nkey Alt+U\nkey Enter\nkey Esc\n",
         true},
        {"QUIT in the editor",
         "key Right\nkey d\ntype XYZ\nkey Tab\ntype Anders\ncells editing\nkey Esc\ncells back\n"
         "key Right\ncells paged\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        addNumbered(d, 1, 3);
        writeTitlesAzCheckOff(d);
        std::string before[4];
        for (int i = 0; i < 4; ++i) before[i] = d.read(kRubrikFiles[i]);
        auto r = play(d, toViewer() + c.script);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(has(r.trace, "FEHLER !!! Nr.:"), c.errorBox);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.file(kRubrikFiles[i]), before[i]) << kRubrikFiles[i];
        if (c.errorBox) continue;
        // QUIT shows the stored record again, and the viewer's bar is back and works.
        EXPECT_EQ(shownAktenzeichen(r, "editing"), "XYZAZ 2/95");
        EXPECT_EQ(shownAktenzeichen(r, "back"), "AZ 2/95");
        EXPECT_EQ(r.cellRow("back", 5).substr(15, 9), "Gericht 2");
        EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 3/95");
    }
}

TEST(ViewerChange, DuplicateCheckLeavesOutTheRecordBeingChanged) {
    {
        // Leaving the unchanged Aktenzeichen of record 2 reports nothing: the editor goes on to
        // the Gericht, and a letter typed next goes there (no dialog takes it as "Zeigen").
        DataDir d;
        addNumbered(d, 1, 3);
        std::string before = d.read("JXKAAA.jxd");
        auto r = play(d, toViewer() + "key Right\nkey d\nkey Tab\ntype z\ncells typed\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(countOf(r.trace, "\"AKTENZEICHEN VORHANDEN\""), 0);
        EXPECT_EQ(r.cellRow("typed", 5).substr(15, 10), "zGericht 2");
        EXPECT_EQ(r.file("JXKAAA.jxd"), before);
    }
    {
        // Stored duplicates elsewhere are still reported, in Rubrik order: record 4 of the same
        // Rubrik, and record 2 of another one (the same number as the record being changed).
        DataDir d;
        d.addRecords(1, {numbered(1), numbered(2), numbered(3), {"az 2 / 95", "G", "S", ""}});
        d.addRecords(3, {{"X", "", "", ""}, {"AZ2/95", "", "", ""}});
        auto r = play(d, toViewer() +
                             "key Right\nkey d\nkey Tab\nkey Space\nkey Space\ntype z\n"
                             "cells typed\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(countOf(r.trace, "\"AKTENZEICHEN VORHANDEN\""), 2);
        std::string first = after(r.trace, "\"in: Verkehrsrecht\"");
        EXPECT_NE(first.find("\"Datensatznr.: 4\""), std::string::npos);
        EXPECT_NE(after(r.trace, "\"in: Reiserecht\"").find("\"Datensatznr.: 2\""),
                  std::string::npos);
        EXPECT_LT(r.trace.find("\"in: Verkehrsrecht\""), r.trace.find("\"in: Reiserecht\""));
        EXPECT_EQ(countOf(r.trace, "\"in: Verkehrsrecht\""), 1);
        EXPECT_EQ(r.cellRow("typed", 5).substr(15, 10), "zGericht 2");
    }
}
