// The ASCII exchange file: how a record is written, how lines and Rubrik items are read, and
// every hand-written file of the fixture folder read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {

using text_encoding::Encoding;

// The records of an exchange file as the import reads them, and how it was read.
struct ReadBack {
    Encoding encoding = Encoding::Cp437;
    bool utf8 = false;
    std::vector<AsciiRecord> records;
};
ReadBack readBack(const std::string& bytes) {
    DataDir d;
    d.write("x.txt", bytes);
    AsciiLineReader in((d.path() / "x.txt").string());
    ReadBack out;
    out.encoding = in.encoding();
    out.utf8 = out.encoding == Encoding::Utf8;
    AsciiRecord rec;
    while (in.recordsLeft()) {
        EXPECT_EQ(readAsciiRecord(in, rec), AsciiRead::Record);
        out.records.push_back(rec);
    }
    return out;
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// A UTF-8 file is converted into code page 437 through the table of substitutes; a code page 437
// file is read as it is. Field widths count the converted bytes.
TEST(AsciiExchange, Utf8FilesAreConvertedAndCp437FilesReadAsTheyAre) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        int rubrik;
        std::string gericht, stichwort, text1;
        int64_t substituted;
        int64_t cut = 0;
    } cases[] = {
        {"UTF-8 umlauts and the section sign, LF",
         " 1\nAZ 1\nOLG D\xC3\xBCsseldorf\n\xC2\xA7 8 StVO\nEOF\n", true, 1, "OLG D\x81sseldorf",
         "\x15 8 StVO", "", 0},
        {"a byte-order mark, CR LF and substitutes",
         "\xEF\xBB\xBF 6\r\nWEG 3/24\r\nAG M\xC3\xBCnchen\r\nMiete \xE2\x80\x93 L\xC3\xA4rm\r\n"
         "\xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\xA6 50 \xE2\x82\xAC\xC2\xA0netto\r\nEOF\r\n",
         true, 6, "AG M\x81nchen", "Miete - L\x84rm", "\"Zitat\" ... 50 EUR netto", 6},
        {"a byte-order mark and ASCII only", "\xEF\xBB\xBF 2\r\nAZ\r\nG\r\nS\r\nEOF\r\n", true, 2,
         "G", "S", "", 0},
        {"code page 437 umlauts as they are",
         " 1\r\nAZ 1\r\nOLG D\x81sseldorf\r\n\x15 8 StVO, Kl\x84ger\r\nEOF\r\n", false, 1,
         "OLG D\x81sseldorf", "\x15 8 StVO, Kl\x84ger", "", 0},
        {"code page 437 box characters", " 3\r\nAZ\r\n\xC9\xCD\xBB\r\nS\r\n\xC8\xCD\xBC\r\nEOF\r\n",
         false, 3, "\xC9\xCD\xBB", "S", "\xC8\xCD\xBC", 0},
        // UTF-8 up to the second record, which holds one byte of code page 437 (ü): the whole
        // file is code page 437, the first record's bytes included.
        {"UTF-8, then a code page 437 byte",
         " 1\r\nAZ 1\r\nOLG D\xC3\xBCsseldorf\r\nS\r\nEOF\r\n 1\r\nAZ "
         "2\r\nM\x81nchen\r\nS\r\nEOF\r\n",
         false, 1, "OLG D\xC3\xBCsseldorf", "S", "", 0},
        // 61 umlauts are 122 bytes of UTF-8 and 61 of code page 437: the field keeps 60 of
        // them. Of 30 euro signs in a text line, 26 fit into its 78 bytes as "EUR": only they
        // count as substituted.
        {"widths count the converted bytes",
         " 1\r\nAZ\r\n" + repeated("\xC3\xA4", 61) + "\r\nS\r\n" + repeated("\xE2\x82\xAC", 30) +
             "\r\nEOF\r\n",
         true, 1, std::string(60, '\x84'), "S", repeated("EUR", 26), 26, 2},
        // Blanks past the width are no cut.
        {"blanks past the width",
         " 1\r\nAZ\r\n\xC3\xA4" + std::string(70, ' ') + "\r\nS\r\nEOF\r\n", true, 1,
         "\x84" + std::string(59, ' '), "S", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBack got = readBack(c.bytes);
        EXPECT_EQ(got.utf8, c.utf8);
        ASSERT_GE(got.records.size(), 1u);
        const AsciiRecord& r = got.records[0];
        EXPECT_EQ(r.rubrik, c.rubrik);
        EXPECT_EQ(r.gericht, c.gericht);
        EXPECT_EQ(r.stichwort, c.stichwort);
        EXPECT_EQ(r.text[0], c.text1);
        EXPECT_EQ(r.substituted, c.substituted);
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.datensatz().gericht, (c.gericht + std::string(60, ' ')).substr(0, 60));
    }
}

// The encoding is decided on the whole file before the first record, also when the file is
// larger than one block of the reader (1 MiB) and a character is cut by the block's end.
TEST(AsciiExchange, EncodingIsDecidedOnTheWholeFile) {
    const std::string filler = " 1\r\nAZ\r\nG\r\nS\r\nEOF\r\n";
    const std::string first = " 1\r\nAZ\r\nD\xC3\xBCsseldorf\r\nS\r\nEOF\r\n";
    std::string big = first;
    while (big.size() < (1u << 20) - 60) big += filler;
    // The next record's Gericht puts the two bytes of "ü" on both sides of the block's end.
    const std::string head = " 1\r\nAZ\r\n";
    size_t xs = (1u << 20) - 1 - big.size() - head.size();
    big += head + std::string(xs, 'x') + "\xC3\xBC\r\nS\r\nEOF\r\n";
    ASSERT_EQ(big.substr((1u << 20) - 1, 2), "\xC3\xBC");
    big += repeated(filler, 100);

    ReadBack utf8 = readBack(big);
    EXPECT_TRUE(utf8.utf8);
    EXPECT_EQ(utf8.records.front().gericht, "D\x81sseldorf");
    const AsciiRecord& cut = utf8.records[utf8.records.size() - 101];
    EXPECT_EQ(cut.gericht, std::string(xs, 'x') + "\x81");

    // One byte of code page 437 far behind the first block: code page 437 from the start.
    ReadBack cp437 = readBack(big + " 1\r\nAZ\r\nM\x81nchen\r\nS\r\nEOF\r\n");
    EXPECT_FALSE(cp437.utf8);
    EXPECT_EQ(cp437.records.front().gericht, "D\xC3\xBCsseldorf");
    EXPECT_EQ(cp437.records.back().gericht, "M\x81nchen");

    // Behind a byte 26 nothing counts: the file ends there.
    std::string ended = first + "\x1a\x81";
    EXPECT_TRUE(readBack(ended).utf8);

    // A byte-order mark before a large file: no part of the first line.
    ReadBack marked = readBack("\xEF\xBB\xBF" + repeated(filler, 60000));
    EXPECT_TRUE(marked.utf8);
    ASSERT_EQ(marked.records.size(), 60000u);
    EXPECT_EQ(marked.records.front().rubrik, 1);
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
        {"good/utf8-lf.txt", {1, 6}},
        {"good/utf8-bom-crlf.txt", {1, 6}},
        {"good/cp437-umlauts.txt", {1}},
        {"good/cp437-dos-judex.txt", {5}},
        {"good/windows-1252-crlf.txt", {5}},
        {"good/long-fields.txt", {1}},
        {"good/blank-lines-after-end.txt", {6}},
        {"malformed/rubrik-11.txt", {0, 2}},
        {"malformed/rubrik-0.txt", {0, 2}},
        {"malformed/rubrik-no-digits.txt", {0, 2}},
        {"malformed/rubrik-four-characters.txt", {0, 2}},
        {"malformed/rubrik-empty.txt", {0, 2}},
        {"malformed/sixteen-lines.txt", {0, 4}},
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
            while (in.recordsLeft()) {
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

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "exchange" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A file from a German Windows is read as Windows-1252, what code page 437 lacks as its
// substitute; an export of a DOS JUDEX, box characters and all, stays code page 437.
TEST(AsciiExchange, Windows1252AndCodePage437FilesAreToldApart) {
    ReadBack windows = readBack(fixture("good/windows-1252-crlf.txt"));
    EXPECT_EQ(windows.encoding, Encoding::Windows1252);
    ASSERT_EQ(windows.records.size(), 1u);
    const AsciiRecord& w = windows.records[0];
    EXPECT_EQ(w.stichwort, cp("Schönheitsreparaturen - Quotenabgeltung"));
    EXPECT_EQ(w.text[0], cp("§ 307 BGB: \"Quotenabgeltungsklauseln\" sind unwirksam."));
    EXPECT_EQ(w.text[1], cp("Der Mieter muss über 300 EUR nicht zahlen."));
    EXPECT_EQ(w.substituted, 4);

    ReadBack dos = readBack(fixture("good/cp437-dos-judex.txt"));
    EXPECT_EQ(dos.encoding, Encoding::Cp437);
    ASSERT_EQ(dos.records.size(), 1u);
    const Datensatz d = dos.records[0].datensatz();
    EXPECT_EQ(d.gericht.substr(0, 13), cp("LG Düsseldorf"));
    EXPECT_EQ(d.text[0].substr(0, 26), cp("Widerspruch nach § 574 BGB"));
    EXPECT_EQ(d.text[1].substr(0, 40), std::string(40, '\xC4'));
    EXPECT_EQ(dos.records[0].substituted, 0);

    EXPECT_EQ(readBack(fixture("good/lf-line-ends.txt")).encoding, Encoding::Cp437);  // ASCII
}

// A field or text line longer than its width is cut; the record counts the ones that lost more
// than blanks.
TEST(AsciiExchange, FieldsCutToTheirWidthAreCounted) {
    ReadBack got = readBack(fixture("good/long-fields.txt"));
    ASSERT_EQ(got.records.size(), 1u);
    const AsciiRecord& r = got.records[0];
    EXPECT_EQ(r.cut, 2);  // the Aktenzeichen and text line 1; not the blanks after the others
    Datensatz d = r.datensatz();
    EXPECT_EQ(d.aktenzeichen, "AZ " + std::string(57, 'x'));
    EXPECT_EQ(d.text[0], std::string(78, 'a'));
}

// Blank lines after the last record's "EOF" (an editor leaves them) are no record; between two
// records an empty line is still the Rubrik line of a record, a format error.
TEST(AsciiExchange, BlankLinesAfterTheLastRecordAreNoRecord) {
    const std::string one = " 6\r\n6 C 2/97\r\nAG Kiel\r\nMiete\r\nText\r\nEOF\r\n";
    const std::string two = " 2\nAZ\nG\nS\nEOF\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> outcome;  // per record: its Rubrik, or 0 for a format error
    } cases[] = {
        {"an empty line", one + "\r\n", {6}},
        {"blanks, tabs and empty lines", one + "   \r\n\t\n\r\n\n  ", {6}},
        {"blank lines, then byte 26", one + "\r\n\x1a" + two, {6}},
        {"blank lines past the reader's block", one + std::string(3 << 20, ' '), {6}},
        {"an empty line between records", one + "\r\n" + two, {6, 0}},
        {"blank lines, then more", one + std::string(3 << 20, '\n') + two, {6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.write("x.txt", c.bytes);
        AsciiLineReader in((d.path() / "x.txt").string());
        AsciiRecord rec;
        std::vector<int> outcome;
        while (in.recordsLeft()) {
            if (readAsciiRecord(in, rec) == AsciiRead::Record) {
                outcome.push_back(rec.rubrik);
            } else {
                outcome.push_back(0);
                skipAsciiRecord(in);
            }
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}
