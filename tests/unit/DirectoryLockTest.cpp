// One JUDEX per data directory: a second start on a directory that one has open says so in its
// window and on stderr and ends without touching the directory; a lock left by a killed JUDEX
// does not block.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/DirectoryLock.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(DirectoryLock, SecondStartShowsTheMessageAndTouchesNothing) {
    DataDir d;
    d.addRecords(1, {{"1 A 1/90", "AG", "Kauf", "Text"}});
    d.write("jxsetup.dat", "\"/tmp\",\"x.txt\",\"\",1,1,A,B,C,D,E,F,G,H,I,J\r\n");
    DirectoryLock first;
    ASSERT_TRUE(first.acquire(d.path().string()));
    auto before = names(d.path());

    auto r = play(d, "key Enter\n" + std::string(kToMainMenu) + "key Esc\n");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.trace.find("\"Dieses Datenverzeichnis ist\""), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("\"JUDEX geöffnet !\""), std::string::npos);
    // The setup file is still there (a start would take it over and delete it), no log.
    EXPECT_EQ(names(d.path()), before);

    // Closing the window ends it as well.
    auto closed = play(d, "close\nkey Enter\n");
    EXPECT_EQ(closed.exitCode, 3);

    first.release();
    auto free = play(d, std::string(kToMainMenu) + "key Esc\n");
    EXPECT_EQ(free.exitCode, 0);
    EXPECT_TRUE(free.exists("working.tmp"));
    EXPECT_FALSE(free.exists("jxsetup.dat"));
}

TEST(DirectoryLock, MessageOnStderrOfASecondProcess) {
    DataDir d;
    DirectoryLock first;
    ASSERT_TRUE(first.acquire(d.path().string()));
    fs::path err = d.path().parent_path() / (d.path().filename().string() + "-stderr");
    std::string cmd = std::string("echo 'key Enter' | '") + JUDEX_PLAY_PATH + "' --dir '" +
                      d.path().string() + "' - 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    fs::remove(err);
    EXPECT_NE(text.find("ist schon in einem anderen JUDEX geöffnet"), std::string::npos) << text;
    EXPECT_NE(text.find(d.path().string()), std::string::npos) << text;
}

TEST(DirectoryLock, LockOfAKilledProcessDoesNotBlock) {
    DataDir d;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DirectoryLock lock;
        bool taken = lock.acquire(d.path().string());
        char c = taken ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(c, 'y');
    DirectoryLock second;
    EXPECT_FALSE(second.acquire(d.path().string())) << "held by the running child";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(second.acquire(d.path().string()));
}

TEST(DirectoryLock, ReadOnlyDirectoryIsLockedThroughTheDirectoryItself) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    DataDir d;
    fs::permissions(d.path(), fs::perms(0555));
    DirectoryLock first, second;
    EXPECT_TRUE(first.acquire(d.path().string()));
    EXPECT_FALSE(second.acquire(d.path().string()));
    EXPECT_FALSE(fs::exists(d.path() / DirectoryLock::FileName));
    fs::permissions(d.path(), fs::perms(0755));
}

// The lock does not hang on the lock file alone: removing it while JUDEX runs, or finding a link
// in its place, still keeps a second JUDEX out, and a link is never followed.
TEST(DirectoryLock, ARemovedOrLinkedLockFileStillKeepsASecondOneOut) {
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a file elsewhere" : "removed while running");
        DataDir d, elsewhere;
        fs::path lockFile = d.path() / DirectoryLock::FileName;
        if (linked) fs::create_symlink(elsewhere.path() / "victim", lockFile);
        DirectoryLock first;
        ASSERT_TRUE(first.acquire(d.path().string()));
        if (!linked) fs::remove(lockFile);
        DirectoryLock second;
        EXPECT_FALSE(second.acquire(d.path().string()));
        auto r = play(d, "key Enter\n");
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_FALSE(fs::exists(elsewhere.path() / "victim"));
        first.release();
        EXPECT_TRUE(second.acquire(d.path().string()));
    }
}
