// Data as found on a DOS machine: every file of the program is found whatever the case of its
// name, used under the name it has, never renamed; new files get the names of today; of two
// names that differ only in case the exact one wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/FileCase.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n != ".judex.lock") out.insert(n);
    }
    return out;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The records of Rubrik 1 and 5, a title file, a log and the title picture, every name passed
// through `rename`.
void dosData(const DataDir& d, std::string (*rename)(std::string)) {
    d.addRecords(1, {{"1 A 1/90", "AG Bonn", "Kauf", "Text eins"},
                     {"2 B 2/91", "LG Bonn", "Miete", "Text zwei"}});
    d.addRecords(5, {{"5 C 5/95", "AG Celle", "Lärm", "Text drei"}});
    d.write("jxtitel.dat",
            "Verkehr\r\nReise\r\nMiete\r\nAllgemein\r\nEigene Rubrik\r\nBank\r\nFamilie\r\n"
            "Haus\r\nBeruf\r\nTips\r\n 1 \r\n 1 \r\n 10 \r\n");
    d.write("working.tmp", "\"01-02-1996\"\r\n\"08:00:00\"\r\n\"09:30:00\"\r\n");
    for (const auto& n : names(d.path())) fs::rename(d.path() / n, d.path() / rename(n));
}

}  // namespace

TEST(FileCase, FindFileCasePrefersTheExactNameAndFindsOnlyFiles) {
    DataDir d;
    d.write("JXKAAA.JXD", "upper");
    d.write("JXKAAA.jxd", "exact");
    d.write("jxkaab.jxd", "lower");
    d.write("MÜLLER.TXT", "umlaut");
    fs::create_directory(d.path() / "EXPORT");
    std::string dir = d.path().string() + "/";
    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {
        {"JXKAAA.jxd", "JXKAAA.jxd"},  // exact
        {"jxkaaa.jxd", "JXKAAA.JXD"},  // two candidates: the first in byte order
        {"JXKAAB.jxd", "jxkaab.jxd"}, {"müller.txt", "MÜLLER.TXT"},  // the umlaut's upper case too
        {"export", "export"},          // a directory is not looked for
        {"JXKAAC.jxd", "JXKAAC.jxd"},  // nothing there: the name asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(findFileCase(dir + c.asked), dir + c.found);
    }
}

TEST(FileCase, DataDirectoryInUpperOrLowerCaseOpensAsFoundAndKeepsItsNames) {
    for (auto rename : {upper, lower}) {
        DataDir d;
        dosData(d, rename);
        auto before = names(d.path());
        // Start (the old log is shown), Rubrik 5, print its record, back, quit.
        auto r = play(d, "cells start\n" + std::string(kToMainMenu) +
                             "cells main\nkey 5\ncells viewer\nkey b\nkey Esc\nkey Esc\n");
        SCOPED_TRACE(*before.begin());
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.cellRow("start", 4).find("01-02-1996"), std::string::npos);
        EXPECT_NE(r.trace.find("\"Eigene Rubrik\""), std::string::npos) << "title file";
        EXPECT_NE(r.cellRow("viewer", 4).find("5 C 5/95"), std::string::npos);
        EXPECT_NE(r.printed.find("AG Celle"), std::string::npos);
        // The log was written anew, under the name it had; nothing else appeared.
        EXPECT_EQ(names(d.path()), before);
        EXPECT_EQ(d.read(rename("working.tmp")).substr(0, 12), "\"01-05-2026\"");
    }
}

TEST(FileCase, NewRecordsGoToTheFileFoundOrToANewFileOfTodaysName) {
    DataDir d;
    dosData(d, upper);
    // A new record for Rubrik 1 (found as JXKAAA.JXD ...) and one for Rubrik 2 (no files).
    auto r =
        play(d, std::string(kToMainMenu) +
                    "key n\ntype 9 Z 9/99\nkey Enter\ntype OLG\nkey Enter\ntype Neu\n"
                    "key Alt+U\nkey Enter\nkey Esc\n"
                    "key n\ntype 8 Y 8/98\nkey Alt+U\nkey Down\nkey Enter\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.trace;
    EXPECT_EQ(fs::file_size(d.path() / "JXKAAA.JXD"), 3u * 60);
    EXPECT_FALSE(r.exists("JXKAAA.jxd"));
    EXPECT_TRUE(r.exists("JXKABA.jxd")) << "a new Rubrik's files get today's names";

    // A change in the viewer writes over the record in the file found.
    auto c =
        play(d, std::string(kToMainMenu) + "key 1\nkey d\ntype X\nkey Alt+U\nkey Esc\nkey Esc\n");
    ASSERT_EQ(c.exitCode, 0) << c.trace;
    // (the form reads its blank cells back as bytes 0)
    EXPECT_EQ(d.read("JXKAAA.JXD").substr(0, 9), std::string("X1") + '\0' + "A" + '\0' + "1/90");
    EXPECT_FALSE(r.exists("JXKAAA.jxd"));
}

TEST(FileCase, SetupFileInUpperCaseIsTakenOverAndRemoved) {
    DataDir d;
    dosData(d, upper);
    d.write("JXSETUP.DAT",
            "\"/tmp\",\"x.txt\",\"\",1,1,Eins,Zwei,Drei,Vier,Fünf,Sechs,Sieben,Acht,Neun,Zehn\r\n");
    auto r = play(d, std::string(kToMainMenu) + "cells main\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("\"Sieben\""), std::string::npos);
    EXPECT_FALSE(r.exists("JXSETUP.DAT"));
    EXPECT_NE(d.read("JXTITEL.DAT").find("Sieben"), std::string::npos);
    EXPECT_FALSE(r.exists("jxtitel.dat"));
}

// An exchange directory in the program's own format, copied from a DOS disk.
TEST(FileCase, OwnFormatExchangeDirectoryInUpperCase) {
    DataDir src, d;
    src.addRecords(2, {{"A 1", "G 1", "S 1", "T 1"}, {"A 2", "", "", ""}});
    for (const auto& n : names(src.path())) fs::rename(src.path() / n, src.path() / upper(n));
    auto r = play(d, importOwn(src.path().string()) + "key Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(recordsIn(d.path(), 2), 2) << "imported from JXKABA.JXD ...";

    // An export appends to the upper-case files there, under their names.
    DataDir viewer, target;
    viewer.addRecords(1, {{"X 1", "G", "S", "T"}});
    target.addRecords(1, {{"Y 1", "G", "S", "T"}});
    for (const auto& n : names(target.path()))
        fs::rename(target.path() / n, target.path() / upper(n));
    // The set is there: "<1> = Daten hinzufügen".
    auto e = play(viewer, toExportDialog() + exportChoices(1, false, target.path().string()) +
                              "key Right\nkey Enter\nkey Enter\n");
    ASSERT_EQ(e.exitCode, 0);
    EXPECT_NE(e.trace.find("\"Verkehrsrecht existiert\""), std::string::npos);
    EXPECT_EQ(fs::file_size(target.path() / "JXKAAA.JXD"), 2u * 60);
    EXPECT_EQ(fs::file_size(target.path() / "JXKAAT.JXD"), 2u * 1170);
    EXPECT_EQ(names(target.path()).size(), 4u) << "no file of today's name beside them";
}
