// The duplicate check of the Aktenzeichen: the compare key, every hit in Rubrik and record
// order, the answers of the dialog and of the stored-record window, and when it runs at all.
#include <gtest/gtest.h>

#include "form/DuplicateDialog.h"
#include "store/CompareKey.h"
#include "tests/support/Buttons.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"

TEST(DuplicateCheck, CompareKeyDropsBlanksAndUpperCases) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"1 BvR 12/95", "1bvr12/95", true},
        {"az 12 / 95", "AZ12/95", true},
        {std::string("AZ\0 1", 5), "az1", true},
        {"Äpfel 1 éñåç", "äpfel1ÉÑÅÇ", true},
        {"Straße 1", "STRASSE 1", false},
        {"ß", "SS", false},
        {"AZ 12", "AZ 13", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareKey(cp(c.a)) == compareKey(cp(c.b)), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(compareKey(cp("ab ü ß")), cp("ABÜß"));
}

namespace {

// Hits in Rubrik 1 (record 2) and Rubrik 3 (record 1); Rubrik 2 holds only near misses.
void addFixture(const DataDir& d) {
    d.addRecords(1, {{"AZ 3/99", "AG Bonn", "Kauf", "erster"},
                     {"AZ12/95", "LG Bonn", "Kauf", "gespeicherter Text"}});
    d.addRecords(2, {{"AZ 12/96", "", "", ""}, {"STRASSE 1", "", "", ""}});
    d.addRecords(3, {{"az 12 / 95", "AG Köln", "Reise", ""}});
}

const std::string kTypeDuplicate = "type Az 12/95\nkey Tab\n";
const std::string kDialog = "text 106 232 14 \"AKTENZEICHEN VORHANDEN\"";
const std::string kHit1 =
    "text 131 214 1 \"in: Verkehrsrecht\"\ntext 146 214 1 \"Datensatznr.: 2\"";
const std::string kHit2 = "text 131 214 1 \"in: Reiserecht\"\ntext 146 214 1 \"Datensatznr.: 1\"";
const std::string kWindow = "text 246 12 11 \"Aus: Verkehrsrecht  Satz-Nr.: 2\"";

}  // namespace

TEST(DuplicateCheck, AnswersOfTheDialogs) {
    struct Case {
        const char* name;
        std::string answers;
        int dialogs;    // small dialogs shown
        bool window;    // the stored record shown
        bool backToAz;  // cancelled: the editor is on the Aktenzeichen again
    } cases[] = {
        {"OK, OK", "key Space\nkey Space\n", 2, false, false},
        {"Cancel stops the scan", "key Esc\n", 1, false, true},
        {"Zeigen, then OK goes on", "key z\nkey Space\nkey Space\n", 2, true, false},
        {"Zeigen, then CANCEL stops", "key Z\nkey Esc\n", 1, true, true},
        {"other keys are ignored", "key x\nkey Enter\nkey Space\nkey Space\n", 2, false, false},
        {"mouse: Zeigen and OK, a click beside, OK",
         clickButton(duplicateHitButtons(), duplicate_dialog::Show) +
             clickButton(storedRecordButtons(), duplicate_dialog::Ok) + "click 100 100\n" +
             clickButton(duplicateHitButtons(), duplicate_dialog::Ok),
         2, true, false},
        {"mouse: Cancel", clickButton(duplicateHitButtons(), duplicate_dialog::Cancel), 1, false,
         true},
        {"mouse: Zeigen, CANCEL",
         clickButton(duplicateHitButtons(), duplicate_dialog::Show) +
             clickButton(storedRecordButtons(), duplicate_dialog::Show),
         1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        addFixture(d);
        auto r = play(d, toNewData() + kTypeDuplicate + c.answers + "type X\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("print 23 20 0 \"Prüfe vorhandenes Aktenzeichen\"\nprint 24 20 0 "
                               "\"Az12/95\""),
                  std::string::npos);
        EXPECT_EQ(countOf(r.trace, kDialog), c.dialogs);
        size_t first = r.trace.find(kHit1);
        EXPECT_NE(first, std::string::npos);
        if (c.dialogs == 2) {
            EXPECT_NE(r.trace.find(kHit2, first), std::string::npos);
        }
        EXPECT_EQ(countOf(r.trace, kWindow), c.window ? 1 : 0);
        if (c.window) {
            EXPECT_NE(r.trace.find("text 67 12 15 \"Aktenzeichen: AZ12/95"), std::string::npos);
            EXPECT_NE(r.trace.find("text 101 10 14 \"gespeicherter Text"), std::string::npos);
        }
        EXPECT_EQ(countOf(r.trace, "\nbeep\n"), c.dialogs);
        // The form is as it was under the dialogs; the X goes where the editor went on.
        EXPECT_EQ(fieldRow(r, "end", 4), padded(c.backToAz ? "XAz 12/95" : "Az 12/95", 60));
        EXPECT_EQ(fieldRow(r, "end", 5), padded(c.backToAz ? "" : "X", 60));
        EXPECT_EQ(r.cellRow("end", 23).find("Prüfe"), std::string::npos);
    }
}

TEST(DuplicateCheck, WhenItRuns) {
    struct Case {
        const char* name;
        std::string keys;
        int checks;  // "Prüfe" messages
        int dialogs;
    } cases[] = {
        {"an empty Aktenzeichen opens nothing", "type    \nkey Tab\n", 0, 0},
        {"Esc never checks", "type Az 12/95\nkey Esc\n", 0, 0},
        {"AZ-Kontrolle AUS", "key F7\nkey F8\ntype Az 12/95\nkey Tab\n", 0, 0},
        {"ß does not match SS", "type Straße 1\nkey Tab\n", 1, 0},
        {"accepting from the Gericht field checks nothing more",
         "type Az 12/95\nkey Tab\nkey Space\nkey Space\nkey Alt+U\nkey Esc\n", 1, 2},
        {"accepting from the Aktenzeichen field checks it",
         "type Az 12/95\nkey Alt+U\nkey Space\nkey Space\nkey Esc\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        addFixture(d);
        auto r = play(d, toNewData() + c.keys);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(countOf(r.trace, "Prüfe vorhandenes Aktenzeichen"), c.checks);
        EXPECT_EQ(countOf(r.trace, kDialog), c.dialogs);
    }
}

// A Rubrik whose A file cannot be read is an error, not a Rubrik without records; a missing one
// is. The check opens nothing for writing and creates no file.
TEST(DuplicateCheck, ReadsOnlyAndReportsUnreadableFiles) {
    DataDir d;
    addFixture(d);
    auto r = play(d, toNewData() + "fault open EIO every JXKABA\n" + kTypeDuplicate +
                         "key Enter\ntype X\ncells end\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("FEHLER !!! Nr.: 57"), std::string::npos);
    EXPECT_EQ(countOf(r.trace, kDialog), 0);

    DataDir fresh;
    fresh.addRecords(1, {{"AZ12/95", "", "", ""}});
    std::filesystem::remove(fresh.path() / "JXKAAS.jxd");
    auto ok = play(fresh, toNewData() + kTypeDuplicate + "key z\nkey Space\n");
    ASSERT_EQ(ok.exitCode, 0);
    EXPECT_EQ(countOf(ok.trace, kDialog), 1);
    for (const char* name : {"JXKAAS.jxd", "JXKABA.jxd", "JXKABG.jxd", "JXKAJT.jxd"})
        EXPECT_FALSE(std::filesystem::exists(fresh.path() / name)) << name;
}

// The key index follows every record the program writes: one saved a moment ago, one imported,
// and one changed in the viewer are found (or no longer found) at once.
TEST(DuplicateCheck, FindsWhatTheProgramJustWrote) {
    DataDir d;
    d.addRecords(2, {{"ALT 1", "", "", ""}});
    d.write("in.txt", " 3\r\nIMP 1\r\nG\r\nS\r\nEOF\r\n");
    // The check of the first record builds the index; it is saved into Rubrik 1, then a record
    // is imported into Rubrik 3; then both are typed again (each check answered with OK and
    // the save abandoned).
    std::string script = std::string(kTypedPaths) + "key n\ntype NEU 7\nkey Alt+U\nkey Enter\n" +
                         "click 185 336\nkey i\nkey Right\nkey Enter\nkey Enter\ntype " +
                         (d.path() / "in.txt").string() + "\nkey Enter\nkey Enter\n" +
                         "type neu7\nkey Alt+U\nkey Space\nkey Esc\n" +
                         "type imp1\nkey Alt+U\nkey Space\nkey Esc\n";
    auto r = play(d, script);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(
        r.trace.find("text 131 214 1 \"in: Verkehrsrecht\"\ntext 146 214 1 \"Datensatznr.: 1\""),
        std::string::npos);
    EXPECT_NE(r.trace.find("text 131 214 1 \"in: Reiserecht\"\ntext 146 214 1 \"Datensatznr.: 1\""),
              std::string::npos);
}
