#include <gtest/gtest.h>

#include "Play.h"

TEST(StartUp, FirstRunWritesTheLogAtQuit) {
    DataDir d;
    auto r = play(d, std::string(kToMainMenu) + "cells main\nwait 5000\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.file("working.tmp"), "\"01-05-2026\"\r\n\"09:00:00\"\r\n\"09:00:05\"\r\n");
    EXPECT_EQ(r.cellRow("main", 4).find("Letzter"), std::string::npos);
}
