// The ASCII exchange file: how a record is written, how lines and Rubrik items are read, and
// every hand-written file of the fixture folder read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/AsciiExchange.h"
#include "platform/DosError.h"
#include "tests/support/Play.h"

namespace fs = std::filesystem;

namespace {

std::string line78(const std::string& s) {
    std::string l = s;
    l.resize(78, ' ');
    return l;
}

std::string textOf(std::initializer_list<std::string> lines) {
    std::string t;
    for (const std::string& l : lines) t += line78(l);
    t.resize(1170, ' ');
    return t;
}

std::string written(int rubrik, const std::string& az, const std::string& text) {
    std::string out;
    appendAsciiRecord(out, rubrik, az, "LG Bonn", "Kauf", text);
    return out;
}

// The lines of a file as the reader gives them.
std::vector<std::string> linesOf(const std::string& bytes) {
    DataDir d;
    d.write("x.txt", bytes);
    AsciiLineReader in((d.path() / "x.txt").string());
    std::vector<std::string> lines;
    std::string l;
    while (in.line(l)) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(AsciiExchange, RecordLayout) {
    const std::string az60 = line78("AZ 1").substr(0, 60);
    const std::string g60 = line78("LG Bonn").substr(0, 60), s60 = line78("Kauf").substr(0, 60);
    const std::string head = az60 + "\r\n" + g60 + "\r\n" + s60 + "\r\n";
    struct Case {
        const char* name;
        int rubrik;
        std::string text, expected;
    } cases[] = {
        {"all lines blank: five lines", 5, std::string(1170, ' '), " 5\r\n" + head + "EOF\r\n"},
        {"bytes 0 count as blank", 5, std::string(1170, '\0'), " 5\r\n" + head + "EOF\r\n"},
        {"text only in line 3: lines 1 to 3 at full width", 10, textOf({"", "", "dritte"}),
         " 10\r\n" + head + line78("") + "\r\n" + line78("") + "\r\n" + line78("dritte") +
             "\r\nEOF\r\n"},
        {"bytes 26, 13, 10 and 0 in a field are written as blanks", 1,
         textOf({std::string("a\x1a"
                             "b\rc\nd\0e",
                             9)}),
         " 1\r\n" + head + line78("a b c d e") + "\r\nEOF\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.rubrik, "AZ 1", c.text), c.expected);
    }
}

TEST(AsciiExchange, LineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"a lone CR and a lone LF end a line", "a\rb\nc\r\n", {"a", "b", "c"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"a last line without a line end", "a\r\nb", {"a", "b"}},
        {"byte 26 ends the file",
         std::string("a\r\nb\x1a"
                     "c\r\n",
                     7),
         {"a", "b"}},
        {"byte 26 at the start of a line",
         std::string("a\r\n\x1a"
                     "b",
                     5),
         {"a"}},
        {"an empty file", "", {}},
        {"a line longer than any field is kept up to 4096 characters",
         std::string(5000000, 'x') + "\r\nb",
         {std::string(4096, 'x'), "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.bytes), c.lines);
    }
}

TEST(AsciiExchange, RubrikItems) {
    struct Case {
        const char* line;
        int rubrik;  // 0: a format error
    } cases[] = {
        {" 3", 3},  {"3", 3},   {"  10", 10}, {"10 ", 10},  {"3,Rest", 3}, {"\"4\"", 4},
        {"2.6", 3}, {" 11", 0}, {" 0", 0},    {"abc", 0},   {"", 0},       {" 0003", 0},
        {"-1", 0},  {"1x", 1},  {"10.4", 0},  {" 9.5", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(asciiRubrik(c.line), c.rubrik) << '"' << c.line << '"';
}

TEST(AsciiExchange, WrittenRecordsReadBack) {
    std::string file;
    std::string text = textOf({"erste", "", "dritte"});
    appendAsciiRecord(file, 7, "7 U 1/98", "OLG Celle", "Haftung", text);
    appendAsciiRecord(file, 10, "Notiz", "", "", std::string(1170, ' '));
    DataDir d;
    d.write("x.txt", file);
    AsciiLineReader in((d.path() / "x.txt").string());
    AsciiRecord rec;
    ASSERT_EQ(readAsciiRecord(in, rec), AsciiRead::Record);
    EXPECT_EQ(rec.rubrik, 7);
    Datensatz ds = rec.datensatz();
    EXPECT_EQ(ds.aktenzeichen, line78("7 U 1/98").substr(0, 60));
    EXPECT_EQ(ds.textRecord(), text);
    ASSERT_EQ(readAsciiRecord(in, rec), AsciiRead::Record);
    EXPECT_EQ(rec.rubrik, 10);
    EXPECT_EQ(rec.datensatz().textRecord(), std::string(1170, ' '));
    EXPECT_TRUE(in.atEnd());
}

// Every fixture, read as the import reads it: its records, its format errors, or the reading
// error of a file that ends inside a record.
TEST(AsciiExchange, Fixtures) {
    struct Case {
        const char* file;
        std::vector<int> outcome;  // per record: its Rubrik, or 0 for a format error
        bool endsInside = false;
    } cases[] = {
        {"good/zero-and-fifteen-lines.txt", {3, 10}},
        {"good/lf-line-ends.txt", {1, 2}},
        {"good/ctrl-z-end.txt", {5}},
        {"malformed/rubrik-11.txt", {0, 2}},
        {"malformed/rubrik-0.txt", {0, 2}},
        {"malformed/rubrik-no-digits.txt", {0, 2}},
        {"malformed/rubrik-four-characters.txt", {0, 2}},
        {"malformed/rubrik-empty.txt", {0, 2}},
        {"malformed/sixteen-lines.txt", {0, 4}},
        {"malformed/empty-line-after-end.txt", {6, 0}},
        {"malformed/ends-inside-record.txt", {7}, true},
    };
    const fs::path dir = fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "exchange";
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fs::exists(dir / c.file));
        ++seen;
        AsciiLineReader in((dir / c.file).string());
        AsciiRecord rec;
        std::vector<int> outcome;
        try {
            while (!in.atEnd()) {
                if (readAsciiRecord(in, rec) == AsciiRead::Record) {
                    outcome.push_back(rec.rubrik);
                } else {
                    outcome.push_back(0);
                    skipAsciiRecord(in);
                }
            }
            EXPECT_FALSE(c.endsInside);
        } catch (const DosError& e) {
            EXPECT_TRUE(c.endsInside);
            EXPECT_EQ(e.number(), 62);
        }
        EXPECT_EQ(outcome, c.outcome);
    }
    // Every fixture of the folder has its case.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, seen);
}
