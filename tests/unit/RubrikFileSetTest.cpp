// The four files of a Rubrik: their names from the layout, and the tests for their presence,
// which take a file that cannot be opened for reading as a failure or, as the kit's file test
// does, as a missing file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "store/RubrikFileSet.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;

TEST(RubrikFileSet, NamesFromTheLayout) {
    RubrikTable table;
    RubrikFileSet files(table, "/data/", 3);
    EXPECT_EQ(files.rubrik(), 3);
    EXPECT_EQ(files.path(record_part::A), "/data/JXKACA.jxd");
    EXPECT_EQ(files.path(record_part::T), "/data/JXKACT.jxd");
    EXPECT_FALSE(files.isOpen());
}

TEST(RubrikFileSet, PresenceOfTheFourFiles) {
    struct Case {
        const char* name;
        bool gMissing, aDirectory;
        bool complete;         // as Unreadable::Missing has it
        bool throws;           // complete() as Unreadable::Fails has it
        int leftAfterRemoval;  // of the four names
    } cases[] = {
        {"all four", false, false, true, false, 0},
        {"G missing", true, false, false, false, 0},
        {"A a directory", false, true, false, true, 1},
    };
    Dos dos;
    RubrikTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.addRecords(1, {{"AZ", "G", "S", "T"}});
        if (c.gMissing) fs::remove(d.path() / "JXKAAG.jxd");
        if (c.aDirectory) {
            fs::remove(d.path() / "JXKAAA.jxd");
            fs::create_directory(d.path() / "JXKAAA.jxd");
        }
        RubrikFileSet files(table, d.path().string() + "/", 1);
        EXPECT_EQ(files.complete(dos, Unreadable::Missing), c.complete);
        EXPECT_TRUE(files.anyPresent(dos, Unreadable::Missing));
        if (c.throws) {
            EXPECT_THROW(files.complete(dos), DosError);
        } else {
            EXPECT_EQ(files.complete(dos), c.complete);
        }
        files.removePresent(dos, Unreadable::Missing);
        int left = 0;
        for (int p = 0; p < record_part::Count; ++p) left += fs::exists(files.path(p));
        EXPECT_EQ(left, c.leftAfterRemoval);
        EXPECT_FALSE(files.anyPresent(dos, Unreadable::Missing));
    }
}
