// judex-export in-process, where its pieces made side by side could part from reading the
// records one after the other: a read that fails in the middle of a Rubrik.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Faults.h"
#include "tests/support/Play.h"
#include "tests/support/StreamText.h"
#include "tools/judex-export/RecordExport.h"

namespace {

std::string exported(const DataDir& d, ExportFormat format, std::vector<UnreadableFile>& bad) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(exportDatabase(d.path().string() + "/", format, f, &bad));
    return readAndClose(f);
}

}  // namespace

// The T file of Rubrik 1 fails at its second block of records: the records read before, the
// first block's, stay in the output, as a reading one record after the other leaves them, and
// the Rubriken after it go out whole.
TEST(JudexExport, ARubrikThatFailsPartWayKeepsTheRecordsReadBefore) {
    constexpr int kRecords = 3000, kFirstBlock = 2048;
    DataDir d;
    std::vector<DataDir::Record> records;
    for (int n = 1; n <= kRecords; ++n) records.push_back({"AZ " + std::to_string(n), "", "", ""});
    d.addRecords(1, records);
    d.addRecords(2, {{"zweite", "", "", ""}});
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::JsonLines, ExportFormat::Csl}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<UnreadableFile> none;
        std::string whole = exported(d, format, none);
        EXPECT_TRUE(none.empty());
        // What reading one after the other keeps: everything but records 2049 to 3000.
        std::string first = "AZ " + std::to_string(kFirstBlock + 1) + "\"";
        std::string after = "zweite";
        size_t from = whole.rfind('\n', whole.find(first));
        size_t to = whole.rfind('\n', whole.find(after));
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        if (format == ExportFormat::Csv) {
            from -= 1;  // the rows end in "\r\n"
            to -= 1;
        }
        std::string expected = whole.substr(0, from) + whole.substr(to);

        Faults::instance().add({FaultOp::Read, EIO, 2, false, "JXKAAT"});
        std::vector<UnreadableFile> bad;
        std::string got = exported(d, format, bad);
        Faults::instance().clear();
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(got, expected);
    }
}
