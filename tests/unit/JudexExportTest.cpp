// judex-export in-process, where its pieces made side by side could part from reading the
// records one after the other: a read that fails in the middle of a Rubrik, and a file that
// another program cuts shorter while it is read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Faults.h"
#include "tests/support/Play.h"
#include "tests/support/StreamText.h"
#include "tools/judex-export/RecordExport.h"
#include "tools/judex-import/CsvReader.h"

namespace {

std::string exported(const DataDir& d, ExportFormat format, std::vector<UnreadableFile>& bad) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(exportDatabase(d.path().string() + "/", format, f, &bad));
    return readAndClose(f);
}

// The Aktenzeichen of every record of the output, read back as another program reads it: CSV
// by an RFC 4180 reader, JSON lines and the CSL-JSON array by a JSON parser (which throws on
// anything that is not JSON).
std::vector<std::string> readBack(const std::string& out, ExportFormat format) {
    std::vector<std::string> az;
    if (format == ExportFormat::Csv) {
        CsvReader in(out, ',');
        std::vector<std::string> fields;
        EXPECT_TRUE(in.next(fields));  // the header
        while (in.next(fields)) {
            EXPECT_EQ(fields.size(), 6u);
            az.push_back(fields.size() > 2 ? fields[2] : "");
        }
    } else if (format == ExportFormat::JsonLines) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            az.push_back(nlohmann::json::parse(line).at("Aktenzeichen").get<std::string>());
    } else {
        for (const auto& item : nlohmann::json::parse(out))
            az.push_back(item.value("number", std::string()));
    }
    return az;
}

}  // namespace

// The T file of Rubrik 1 fails at its second block of records, or is cut to nothing there by
// another program: the records read before, the first block's, stay in the output (whole, read
// back as they went out), as reading one record after the other leaves them, and the Rubriken
// after it go out whole. The Rubrik's failure is reported; a cut names the file that was cut.
TEST(JudexExport, ARubrikThatFailsPartWayKeepsTheRecordsReadBefore) {
    constexpr int kRecords = 3000, kFirstBlock = 2048;
    DataDir d;
    std::vector<DataDir::Record> records;
    for (int n = 1; n <= kRecords; ++n) records.push_back({"AZ " + std::to_string(n), "", "", ""});
    d.addRecords(1, records);
    d.addRecords(2, {{"zweite", "", "", ""}});
    std::vector<std::string> kept;
    for (int n = 1; n <= kFirstBlock; ++n) kept.push_back("AZ " + std::to_string(n));
    kept.push_back("zweite");
    struct Fault {
        const char* name;
        int err;
        int error;          // the error reported
        const char* named;  // the file named
    } faults[] = {
        {"a read error", EIO, 57, "JXKAAT.jxd"},
        {"the file cut to nothing", fault_kind::Cut, 62, "JXKAAT.jxd"},
    };
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::JsonLines, ExportFormat::Csl}) {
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

        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(fault.name) + ", format " +
                         std::to_string(static_cast<int>(format)));
            DataDir copy;  // a cut works on a copy: the next cases need the files whole
            for (char letter : {'A', 'G', 'S', 'T'})
                for (char r : {'A', 'B'}) {
                    std::string name = std::string("JXKA") + r + letter + ".jxd";
                    copy.write(name, d.read(name));
                }
            Faults::instance().add({FaultOp::Read, fault.err, 2, false, "JXKAAT"});
            std::vector<UnreadableFile> bad;
            std::string got = exported(copy, format, bad);
            Faults::instance().clear();
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(bad[0].error, fault.error) << bad[0].path;
            EXPECT_EQ(std::filesystem::path(bad[0].path).filename().string(), fault.named);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(readBack(got, format), kept);
        }
    }
}
