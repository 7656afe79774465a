// Closing the window: on the main menu it ends the program as QUIT does; on any other screen it
// is refused with a beep and a flash of that screen's QUIT button, and the screen goes on as it
// was.
#include <gtest/gtest.h>

#include "tests/support/Play.h"

namespace {

// What the trace shows from the close request on.
std::string afterClose(const PlayResult& r) {
    auto at = r.trace.find("beep\n");
    return at == std::string::npos ? std::string() : r.trace.substr(at);
}

}  // namespace

TEST(WindowClose, RefusedOffTheMainMenuWithABeepAndTheScreensQuitButtonFlashing) {
    struct Case {
        const char* screen;
        std::string toScreen;
        const char* flash;  // the flashed button's caption line, or nullptr for none
    };
    const Case cases[] = {
        {"viewer", std::string(kToMainMenu) + "key 1\n", "caption 3 \"QUIT Show\"\n"},
        {"entry editor", std::string(kToMainMenu) + "key n\ntype Abc\n",
         "caption 3 \"QUIT Edit\"\n"},
        {"disclaimer (no QUIT button)", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        DataDir d;
        d.addRecords(1, {{"1 A 1/90", "AG", "Kauf", "Text"}});
        auto r = play(d, c.toScreen + "cells before\nclose\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        std::string tail = afterClose(r);
        ASSERT_FALSE(tail.empty()) << "no beep";
        if (c.flash) {
            EXPECT_EQ(tail.substr(5, 2 * std::string(c.flash).size()),
                      std::string(c.flash) + c.flash);
        } else {
            EXPECT_EQ(tail, "beep\n");
        }
        EXPECT_EQ(r.cells("after"), r.cells("before"));
        EXPECT_FALSE(r.exists("working.tmp")) << "the program did not end";
    }
}

TEST(WindowClose, OnTheMainMenuEndsTheProgramWithTheLog) {
    DataDir d;
    auto r = play(d, std::string(kToMainMenu) + "close\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.exists("working.tmp"));
    EXPECT_EQ(r.trace.find("beep"), std::string::npos);
}

TEST(WindowClose, RefusedCloseLeavesTheTypedTextAndTheKeysThatFollow) {
    DataDir d;
    auto r = play(d, std::string(kToMainMenu) + "key n\ntype Ab\nclose\ntype c\ncells typed\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.cellRow("typed", 4).substr(15, 3), "Abc");
}
