// The title picture: a data directory without judex.pcx shows the program's own picture; a
// broken picture file leaves the screen as it was, as before.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/Pcx.h"
#include "tests/support/Play.h"
#include "ui/TitlePicture.h"

namespace {

// The disclaimer over the title picture, as a PNG.
std::string startScreen(const DataDir& d) {
    auto r = play(d, "shot start\n");
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream in(r.out / "start.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(TitlePicture, BuiltInPictureIsAWholeScreenPicture) {
    auto img = decodePcx(builtInTitlePicture());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 640);
    EXPECT_EQ(img->height, 350);
}

TEST(TitlePicture, MissingFileShowsTheBuiltInPictureABrokenOneNone) {
    DataDir withFile, without, broken, empty;
    withFile.write("judex.pcx", builtInTitlePicture());
    broken.write("judex.pcx", std::string("\x0A\x05\x01", 3) + std::string(200, '\xFF'));
    std::string shown = startScreen(withFile);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(startScreen(without), shown);
    std::string brokenScreen = startScreen(broken);
    EXPECT_NE(brokenScreen, shown);
    // Today's behaviour for a file that is there but cannot be shown: the screen stays black
    // under the disclaimer, as with no picture at all before the built-in one existed.
    empty.write("judex.pcx", "");
    EXPECT_EQ(startScreen(empty), brokenScreen);
}
