// The block read of a record file and the replacing writer: bytes past the end, counted faults,
// and a write that fails part-way through a large file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "tests/support/Play.h"

// Each buffer starts full of 'x', so a byte that readBlock leaves untouched shows up as a
// mismatch. Reading 6 bytes at offset 2 of the 6-byte file must give "cdef" and two bytes 0, and a
// block wholly past the end must give zeros, not an error.
TEST(RecordFile, BlockReadFillsThePartPastTheEndWithZeros) {
    DataDir d;
    d.write("b.dat", "abcdef");
    RecordFile f;
    f.openReadOnly((d.path() / "b.dat").string(), 1);
    struct Case {
        int64_t offset;
        size_t length;
        std::string bytes;
    } cases[] = {{0, 6, "abcdef"},
                 {2, 6, std::string("cdef\0\0", 6)},
                 {6, 3, std::string(3, '\0')},
                 {100, 2, std::string(2, '\0')},
                 {0, 0, ""}};
    for (const Case& c : cases) {
        std::string into(c.length, 'x');
        f.readBlock(c.offset, into.data(), c.length);
        EXPECT_EQ(into, c.bytes) << c.offset;
    }
    Faults::instance().clear();
    // The count starts when the fault is added, so the reads of the loop above do not use it up:
    // the next read passes and the one after it fails.
    Faults::instance().add({FaultOp::Read, EIO, 2, false, "b.dat"});
    char buf[2];
    f.readBlock(0, buf, 2);
    try {
        f.readBlock(0, buf, 2);
        ADD_FAILURE() << "the second block read must fail";
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), 57);
    }
    Faults::instance().clear();
}

TEST(ReplacingWriter, AFailedWriteAnywhereKeepsTheOldFile) {
    // With the 100 bytes before it this makes three buffers and 117 bytes. At a buffer per write
    // at most, that takes four writes or more, so a fault on the fourth is still reached.
    const size_t big = ReplacingWriter::BufferBytes * 3 + 17;
    for (int failing : {1, 2, 4}) {
        DataDir d;
        d.write("m.tmp", "old");
        std::string path = (d.path() / "m.tmp").string();
        Faults::instance().clear();
        Faults::instance().add({FaultOp::Write, ENOSPC, failing, false, "m.tmp"});
        // The error may come out of append or of commit. Either way the writer is destroyed before
        // the handler runs, so the checks below see what it leaves behind.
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
    // This byte is followed by a piece larger than the buffer: it must reach the file before that
    // piece, and the "y" after it.
    w.append("x");
    w.append(std::string(big, 'b'));
    w.append("y");
    w.commit();
    EXPECT_EQ(d.read("m.tmp"), "x" + std::string(big, 'b') + "y");
}
