// The file-selection box, reached through the import dialog: drives, directories, picked and
// typed names, the result in each mode, Abbruch and ESC, and the working directory put back.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"

namespace fs = std::filesystem;

namespace {

// Clicks into the box's lists: the entry at window position p of a list.
std::string clickDrive(int p) {
    return "click 200 " + std::to_string(129 + 9 * p) + "\n";
}
std::string clickDir(int p) {
    return "click 270 " + std::to_string(129 + 9 * p) + "\n";
}
std::string clickFile(int p) {
    return "click 380 " + std::to_string(129 + 9 * p) + "\n";
}
const std::string kOk = "click 416 252\n", kAbbruch = "click 220 252\n";
const std::string kNameInput = "click 378 231\n";

// The data directory: two subdirectories (one holding a file) and two files.
void addTree(const DataDir& d) {
    fs::create_directories(d.path() / "sub1");
    fs::create_directories(d.path() / "sub2");
    d.write("sub1/inner.txt", "x");
    d.write("a.txt", "x");
    d.write("b.txt", "x");
}

// "Ziel" of the import dialog through the box (mode 5): the target shown afterwards.
std::string shownTarget(const PlayResult& r) {
    const std::string tag = "text 121 210 0 \"";
    size_t at = r.trace.rfind(tag);
    if (at == std::string::npos) return {};
    at += tag.size();
    return r.trace.substr(at, r.trace.find('"', at) - at);
}

}  // namespace

TEST(FileSelectBox, DirectoriesAndDrivesForAPath) {
    DataDir d;
    addTree(d);
    const std::string dir = d.path().string() + "/";
    struct Case {
        const char* name;
        std::string clicks;
        std::string target;
    } cases[] = {
        {"OK at once: the working directory", kOk, dir},
        {"into a subdirectory", clickDir(1) + kOk, dir + "sub1/"},
        {"into it and back with ..", clickDir(1) + clickDir(0) + kOk, dir},
        {"a chosen file name is not returned in mode 5", clickFile(1) + kOk, dir},
        {"drive C: is the root", clickDrive(2) + kOk, "/"},
        {"drive A: has no disk: nothing changes", clickDrive(0) + kOk, dir},
        {"drive Z: does not exist", "click 226 190\nclick 226 190\n" + clickDrive(7) + kOk, dir},
        {"a click on a band edge does nothing", "click 270 134\n" + kOk, dir},
        {"Abbruch leaves the target", clickDir(1) + kAbbruch, dir},
        {"ESC leaves the target", clickDir(1) + "key Esc\n", dir},
        {"Enter is OK", clickDir(2) + "key Enter\n", dir + "sub2/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = play(d, toImportDialog(kWithFileBox) + "key z\n" + c.clicks + "key Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(shownTarget(r), shownValue(c.target));
    }
}

TEST(FileSelectBox, FileNamesForAnImport) {
    DataDir d;
    addTree(d);
    const std::string dir = d.path().string() + "/";
    struct Case {
        const char* name;
        std::string clicks;
        std::string source;  // shown at "Quelle:" after OK
    } cases[] = {
        {"a picked file", clickFile(1) + kOk, dir + "b.txt"},
        {"a name picked in one directory, then another directory", clickFile(0) + clickDir(1) + kOk,
         dir + "sub1/a.txt"},
        {"a typed name", kNameInput + "type neu.txt\nkey Enter\n" + kOk, dir + "neu.txt"},
        {"ESC in the name input keeps the name", clickFile(0) + kNameInput + "key Esc\n" + kOk,
         dir + "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = play(d, toImportDialog(kWithFileBox) + "key i\nkey Right\nkey Enter\nkey Enter\n" +
                             c.clicks + "key Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("text 91 210 0 \"" + shownValue(c.source) + "\""),
                  std::string::npos);
        EXPECT_NE(r.trace.find("text 250 300 4 \"LOAD\""), std::string::npos);
    }
    // OK without a name: the path alone, and the import asks for a file name.
    auto r = play(d, toImportDialog(kWithFileBox) + "key i\nkey Right\nkey Enter\nkey Enter\n" +
                         kOk + "key Enter\nkey Esc\n");
    EXPECT_NE(r.trace.find("text 91 210 0 \"" + shownValue(dir) + "\""), std::string::npos);
    EXPECT_NE(r.trace.find("\"    Für den ASCII-Import\""), std::string::npos);
}

TEST(FileSelectBox, ListsAndScrolling) {
    DataDir d;
    for (int i = 1; i <= 12; ++i) d.write((i < 10 ? "f0" : "f") + std::to_string(i) + ".txt", "x");
    fs::create_directories(d.path() / "dir");
    auto r =
        play(d, toImportDialog(kWithFileBox) + "key z\n" +
                    // down twice, up once, then up past the top (nothing)
                    "click 451 190\nclick 451 190\nclick 451 125\nclick 451 125\nclick 451 125\n" +
                    "click 451 157\n" + kOk + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    // ".." and the subdirectory; the files sorted, counted, eight shown.
    EXPECT_NE(r.trace.find("text 110 280 0 \" 1\"\ntext 110 375 0 \" 12\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 125 245 0 \"..\"\ntext 134 245 0 \"dir\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 125 340 0 \"f01.txt\""), std::string::npos);
    EXPECT_NE(r.trace.find("text 188 340 0 \"f08.txt\""), std::string::npos);
    EXPECT_EQ(r.trace.find("text 197 340"), std::string::npos);
    // Scrolled down by one entry a click: f03 at the top after two, f02 after one up; never
    // above f01.
    EXPECT_NE(r.trace.find("text 125 340 0 \"f03.txt\""), std::string::npos);
    EXPECT_EQ(countOf(r.trace, "text 125 340 0 \"f01.txt\""), 2);
    EXPECT_EQ(countOf(r.trace, "text 125 340 0 \"f02.txt\""), 2);
}

TEST(FileSelectBox, PutsTheWorkingDirectoryBack) {
    DataDir d;
    addTree(d);
    // Into sub1 and OK, then the box once more: it opens in the data directory again.
    auto r = play(d, toImportDialog(kWithFileBox) + "key z\n" + clickDir(1) + kOk + "key z\n" +
                         kOk + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(shownTarget(r), shownValue(d.path().string() + "/"));
    EXPECT_EQ(countOf(r.trace, "text 110 280 0 \" 2\""), 2);  // the data directory, twice
}
