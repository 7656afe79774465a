// Files at start-up that are far too large, or no regular files at all (a FIFO, a link to a
// device): the program reads none of them into memory and waits for none of them; running out
// of memory shows error 7 wherever it happens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "editor/CommandBar.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "tests/support/Buttons.h"
#include "tests/support/EntryScript.h"
#include "tests/support/TraceQueries.h"
#include "tests/support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainScreen = "caption 0 \"Thema: Auswahl\"";

std::string boxOf(int number) {
    return "\" !!! FEHLER !!! Nr.: " + std::to_string(number) + "\"";
}

void sparse(const DataDir& d, const std::string& name, std::uintmax_t bytes) {
    d.write(name, "");
    fs::resize_file(d.path() / name, bytes);
}

}  // namespace

TEST(BoundedRead, HugeFilesAtStartUpAreBrokenNotRead) {
    struct Case {
        const char* name;
        const char* file;
        int box;  // 0: no error box (the picture counts as missing)
    } cases[] = {
        {"a 4 GiB title picture", "judex.pcx", 0},
        {"a 4 GiB title file", "jxtitel.dat", 62},
        {"a 4 GiB log", "working.tmp", 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        sparse(d, c.file, std::uintmax_t{4} << 30);
        auto start = std::chrono::steady_clock::now();
        auto r = play(d, std::string(kToMainMenu) + "key Enter\ncells main\n");
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_LT(seconds.count(), 10.0);
        if (c.box) {
            EXPECT_TRUE(has(r.trace, boxOf(c.box)));
            // The built-in titles stay; the program goes on to the main screen.
            EXPECT_TRUE(has(r.trace, "caption 1 \"Verkehrsrecht\""));
        } else {
            EXPECT_FALSE(has(r.trace, "FEHLER"));
        }
        EXPECT_TRUE(has(r.trace, kMainScreen));
    }
}

TEST(BoundedRead, AHugeHelpTextIsBrokenAtOnce) {
    DataDir d;
    sparse(d, "judex.doc", std::uintmax_t{4} << 30);
    auto start = std::chrono::steady_clock::now();
    auto r = play(d, std::string(kToMainMenu) + "key h\nkey Enter\nkey x\n");
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_LT(seconds.count(), 10.0);
    size_t box = r.trace.find(boxOf(62));
    ASSERT_NE(box, std::string::npos);
    EXPECT_TRUE(has(r.trace.substr(box), kMainScreen));
}

TEST(BoundedRead, ReadFileTakesUpToItsLimit) {
    DataDir d;
    d.write("ok.dat", std::string(100, 'x'));
    d.write("big.dat", std::string(101, 'x'));
    Dos dos;
    EXPECT_EQ(dos.readFile((d.path() / "ok.dat").string(), 100).size(), 100u);
    try {
        dos.readFile((d.path() / "big.dat").string(), 100);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), 62);
    }
}

TEST(BoundedRead, NoRegularFileIsOpenedOrWaitedFor) {
    struct Case {
        const char* name;
        std::function<void(const DataDir&)> make;
    } cases[] = {
        {"a FIFO as the A file",
         [](const DataDir& d) { ASSERT_EQ(::mkfifo((d.path() / "JXKAAA.jxd").c_str(), 0644), 0); }},
        {"a FIFO as the title picture",
         [](const DataDir& d) { ASSERT_EQ(::mkfifo((d.path() / "judex.pcx").c_str(), 0644), 0); }},
        {"the title picture a link to /dev/zero",
         [](const DataDir& d) { fs::create_symlink("/dev/zero", d.path() / "judex.pcx"); }},
        {"a FIFO as the log",
         [](const DataDir& d) {
             ASSERT_EQ(::mkfifo((d.path() / "working.tmp").c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        c.make(d);
        auto r = play(d, std::string(kToMainMenu) + "cells main\n");
        ASSERT_EQ(r.exitCode, 0);
        // Rubrik 1 counts 0 records; the picture and the log count as missing.
        EXPECT_EQ(lastCaption(r.trace, 14), " 0");
        EXPECT_FALSE(has(r.trace, "FEHLER"));
        EXPECT_TRUE(has(r.trace, kMainScreen));
    }
}

TEST(BoundedRead, SavingIntoARubrikWhoseFileIsAFifoShowsError75) {
    DataDir d;
    ASSERT_EQ(::mkfifo((d.path() / "JXKAAT.jxd").c_str(), 0644), 0);
    auto r = play(d, toNewData() + "type AZ 1/95\nkey Alt+U\nkey Enter\nkey Enter\ncells after\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(has(r.trace, boxOf(75)));
    EXPECT_TRUE(has(r.trace.substr(r.trace.find(boxOf(75))), kMainScreen));
    // Nothing was written into the other files of the Rubrik.
    for (const char* f : {"JXKAAA.jxd", "JXKAAG.jxd", "JXKAAS.jxd"})
        EXPECT_TRUE(!r.exists(f) || r.file(f).empty()) << f;
}

TEST(BoundedRead, OutOfMemoryShowsError7WhereverItHappens) {
    const std::string clickPrint = clickButton(commandBarButtons(), bar::Print);
    struct Case {
        const char* name;
        std::string script;
        std::string goesOn;  // what the trace shows after the box
    } cases[] = {
        // Start-up: reading the title file.
        {"start-up",
         "fault open bad_alloc 1 jxtitel.dat\n" + std::string(kToMainMenu) + "key Enter\n",
         kMainScreen},
        // The main screen: opening the Rubrik.
        {"main screen", std::string(kToMainMenu) + "fault open bad_alloc 1 JXKAAA\nkey 1\nkey x\n",
         kMainScreen},
        // The viewer: printing the record; it goes on and pages.
        {"viewer", viewertest::toViewer() + "fault print bad_alloc\nkey b\nkey x\nkey Right\n",
         "caption 2 \"Akt.: 2\""},
        // The editor: printing the sheet; the editor goes on with the next key.
        {"editor", toNewData() + "fault print bad_alloc\n" + clickPrint + "key x\ntype Q\n",
         "print 4 16 14 \"Q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        viewertest::addNumbered(d, 1, 3);
        if (c.name == std::string("start-up"))
            d.write("jxtitel.dat", "");  // read only after the fault is armed
        auto r = play(d, c.script);
        ASSERT_EQ(r.exitCode, 0);
        size_t box = r.trace.find(boxOf(7));
        ASSERT_NE(box, std::string::npos);
        EXPECT_TRUE(has(r.trace.substr(box), c.goesOn)) << c.goesOn;
    }
}
