// The replacing writer: a write that fails anywhere in a large file keeps the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "tests/support/Play.h"

TEST(ReplacingWriter, AFailedWriteAnywhereKeepsTheOldFile) {
    const size_t big = ReplacingWriter::BufferBytes * 3 + 17;
    for (int failing : {1, 2, 4}) {
        DataDir d;
        d.write("m.tmp", "old");
        std::string path = (d.path() / "m.tmp").string();
        Faults::instance().clear();
        Faults::instance().add({FaultOp::Write, ENOSPC, failing, false, "m.tmp"});
        try {
            ReplacingWriter w(path);
            w.append(std::string(100, 'a'));
            w.append(std::string(big, 'b'));  // a large piece goes out a buffer at a time
            w.commit();
            ADD_FAILURE() << "write " << failing << " must fail";
        } catch (const DosError& e) {
            EXPECT_EQ(e.number(), 61);
        }
        Faults::instance().clear();
        EXPECT_EQ(d.read("m.tmp"), "old") << failing;
        EXPECT_FALSE(std::filesystem::exists(d.path() / "m.tmp.new")) << failing;
    }
    DataDir d;
    std::string path = (d.path() / "m.tmp").string();
    ReplacingWriter w(path);
    w.append("x");
    w.append(std::string(big, 'b'));
    w.append("y");
    w.commit();
    EXPECT_EQ(d.read("m.tmp"), "x" + std::string(big, 'b') + "y");
}
