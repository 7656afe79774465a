// No leftover patches: the messages in the status rows and the dialogs of the program leave the
// screen as it was once they are gone, down to the last pixel row.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/Play.h"
#include "tests/support/Shot.h"

namespace {

struct Scene {
    const char* what;
    std::string toScreen;  // from the start to the screen shot as "before"
    std::string action;    // what shows the message or dialog and takes it away again
    // The rectangles that must be as before (the rest may show new counts and the free
    // memory, which changes from one screen to the next).
    std::vector<std::array<int, 4>> same;
};

// Rubrik 1 with one record.
void oneRecord(const DataDir& d) {
    d.addRecords(1, {{"1 A 1/90", "AG Bonn", "Kauf", "Text"}});
}

const std::string kNewRecord =
    "key n\ntype 7 X 1/99\nkey Tab\ntype AG\nkey Tab\ntype Wort\nkey Tab\ntype Text\n"
    "key Alt+U\nkey Enter\n";

// The main screen but its free-memory figure, which changes from one build of the screen to the
// next.
const std::vector<std::array<int, 4>> kMainScreen = {
    {0, 0, 639, 329}, {0, 343, 639, 349}, {0, 330, 319, 342}};

}  // namespace

TEST(LeftoverPatch, StatusRowsAndDialogsLeaveTheScreenAsItWas) {
    const Scene scenes[] = {
        // "Daten werden gespeichert" in text row 25: its cells reach down to y 349.
        {"saving a new record, on the main screen",
         std::string(kToMainMenu),
         kNewRecord + "key Esc\n",
         {{0, 342, 639, 349}, {0, 300, 530, 333}}},
        {"saving a new record, in the viewer",
         std::string(kToMainMenu) + "key 1\n",
         "key Esc\n" + kNewRecord + "key Esc\nkey 1\n",
         {{0, 300, 639, 349}}},
        // The duplicate check's message in rows 23 and 24, then the duplicate window.
        {"duplicate check",
         std::string(kToMainMenu),
         "key n\ntype 1 A 1/90\nkey Tab\nkey Space\nkey Esc\n",
         {{0, 342, 639, 349}, {0, 300, 639, 333}}},
        {"printing from the viewer",
         std::string(kToMainMenu) + "key 1\n",
         "key b\n",
         {{0, 0, 639, 349}}},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.what);
        DataDir d;
        oneRecord(d);
        auto r = play(d, s.toScreen + "shot before\n" + s.action + "shot after\n");
        ASSERT_EQ(r.exitCode, 0);
        Shot before = readShot((r.out / "before.png").string());
        Shot after = readShot((r.out / "after.png").string());
        ASSERT_EQ(before.width, 640);
        for (const auto& [x1, y1, x2, y2] : s.same) {
            auto rows = differingRows(before, after, x1, y1, x2, y2);
            std::string all;
            for (const auto& row : rows) all += row + "\n";
            EXPECT_TRUE(rows.empty()) << all;
        }
    }
}
