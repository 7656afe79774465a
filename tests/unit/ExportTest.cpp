// The export dialog and engine: both formats and all three extents, round trips through the
// import, an existing target, a target that is the data directory, and a disk that fails in
// the middle of an export.
#include <gtest/gtest.h>

#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"

namespace fs = std::filesystem;

namespace {

std::vector<DataDir::Record> numbered(int n) {
    std::vector<DataDir::Record> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({"AZ " + std::to_string(i), "Gericht " + std::to_string(i), "Stw",
                       std::string("Text ") + std::to_string(i) + std::string(1, '\0') + "!"});
    return out;
}

const std::string kEnded = "text 252 210 1 \"      Datenexport beendet\"";

// The Aktenzeichen the viewer shows (row 4 of the form).
std::string shownAz(const PlayResult& r, const std::string& dump) {
    std::string row = fieldRow(r, dump, 4);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(Export, ExtentsAndFormats) {
    struct Case {
        const char* name;
        int mode;
        bool ascii;
        std::string range;  // typed first and last for Satzauswahl
        long records;       // exported
        std::string after;  // the record the viewer shows afterwards
    } cases[] = {
        {"Einzelsatz, own format", 1, false, "", 1, "AZ 2"},
        {"Einzelsatz, ASCII", 1, true, "", 1, "AZ 2"},
        {"Gesamtsätze, own format", 2, false, "", 5, "AZ 1"},
        {"Gesamtsätze, ASCII", 2, true, "", 5, "AZ 1"},
        {"Satzauswahl 3-3", 3, false, "type 3\nkey Enter\ntype 3\nkey Enter\n", 1, "AZ 4"},
        {"Satzauswahl ending with the last record stays on it", 3, true,
         "type 2\nkey Enter\ntype 5\nkey Enter\n", 4, "AZ 5"},
        {"Satzauswahl, last below first: nothing", 3, false,
         "type 4\nkey Enter\ntype 2\nkey Enter\n", 0, "AZ 2"},
        {"Satzauswahl, no number: nothing", 3, true, "type x\nkey Enter\n", 0, "AZ 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d, target;
        d.addRecords(1, numbered(5));
        std::string to = target.path().string() + (c.ascii ? "/out.txt" : "");
        // The viewer is on record 2 when Export is chosen.
        auto r =
            play(d, std::string(kTypedPaths) + "key 1\nkey Right\nkey e\n" +
                        exportChoices(c.mode, c.ascii, to) + c.range + "key Enter\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find(kEnded), std::string::npos);
        if (c.ascii) {
            std::string file = c.records ? slurpFile(target.path() / "out.txt") : "";
            EXPECT_EQ(countOf(file, "\r\nEOF\r\n"), c.records);
        } else {
            EXPECT_EQ(c.records ? recordsIn(target.path(), 1) : 0, c.records);
        }
        EXPECT_EQ(shownAz(r, "after"), c.after);
    }
}

// Export in one format, import into a fresh data directory: the same records. The ASCII file
// carries a blank where a field holds byte 0; the own format copies byte for byte.
TEST(Export, RoundTrips) {
    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "ASCII" : "own format");
        DataDir d, target, fresh;
        d.addRecords(1, numbered(3));
        std::string to = target.path().string() + (ascii ? "/rt.txt" : "/");
        auto r = play(d, toExportDialog() + exportChoices(2, ascii, to) + "key Enter\n");
        ASSERT_EQ(r.exitCode, 0);
        std::string from = ascii ? importAscii(to) : importOwn(to);
        auto back = play(fresh, from + "key Enter\n");
        ASSERT_EQ(back.exitCode, 0);
        for (char l : {'A', 'G', 'S', 'T'}) {
            std::string expected = d.read(rubrikFile(1, l));
            if (ascii)
                for (char& c : expected)
                    if (c == '\0') c = ' ';
            EXPECT_EQ(fresh.read(rubrikFile(1, l)), expected) << l;
        }
    }
}

TEST(Export, ExistingTargets) {
    struct Case {
        const char* name;
        bool ascii;
        const char* answer;
        long records;  // in the target afterwards
    } cases[] = {
        {"own format, <1> adds", false, "key Right\nkey Enter\n", 2},
        {"own format, <2> replaces", false, "key Right\nkey Right\nkey Enter\n", 1},
        {"own format, Esc writes nothing", false, "key Esc\n", 1},
        {"ASCII, <1> appends", true, "key Right\nkey Enter\n", 2},
        {"ASCII, <2> replaces", true, "key Right\nkey Right\nkey Enter\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d, target;
        d.addRecords(1, numbered(2));
        std::string to = target.path().string() + (c.ascii ? "/x.txt" : "/");
        std::string once = exportChoices(1, c.ascii, to) + "key Enter\n";
        auto r = play(d, toExportDialog() + once + "key e\n" + exportChoices(1, c.ascii, to) +
                             c.answer + "key Enter\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find(c.ascii ? "\"x.txt existiert\"" : "\"Verkehrsrecht existiert\""),
                  std::string::npos);
        if (c.ascii) {
            EXPECT_EQ(countOf(slurpFile(target.path() / "x.txt"), "EOF\r\n"), c.records);
        } else {
            EXPECT_EQ(recordsIn(target.path(), 1), c.records);
        }
    }
    // "<2>" on a set that lacks some of its files: the ones there go, then all four are written.
    DataDir d, target;
    d.addRecords(1, numbered(1));
    target.write(rubrikFile(1, 'T'), std::string(1170 * 3, 'x'));
    auto r = play(d, toExportDialog() + exportChoices(1, false, target.path().string()) +
                         "key Right\nkey Right\nkey Enter\nkey Enter\n");
    EXPECT_NE(r.trace.find("\"Verkehrsrecht existiert\""), std::string::npos);
    EXPECT_EQ(recordsIn(target.path(), 1), 1);
}

// The data directory is the source: an export into it would destroy what it exports.
TEST(Export, NeverIntoItsOwnSource) {
    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "ASCII over a record file" : "own format into the data directory");
        DataDir d;
        d.addRecords(1, numbered(3));
        std::string before = d.read(rubrikFile(1, 'A')) + d.read(rubrikFile(1, 'T'));
        std::string to =
            ascii ? (d.path() / rubrikFile(1, 'T')).string() : d.path().string() + "/./";
        auto r = play(d, toExportDialog() + exportChoices(2, ascii, to) +
                             "key Right\nkey Right\nkey Enter\nkey Enter\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("Übertragung abgebrochen."), std::string::npos);
        EXPECT_EQ(r.trace.find("existiert\""), std::string::npos);
        EXPECT_EQ(d.read(rubrikFile(1, 'A')) + d.read(rubrikFile(1, 'T')), before);
    }
}

TEST(Export, DialogChoices) {
    DataDir d;
    d.addRecords(1, numbered(2));
    // The mode choice wraps with the cursor keys; Esc in it does nothing.
    auto r = play(d, toExportDialog() + "key e\nkey Right\nkey Esc\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("text 121 210 0 \"Satzauswahl\""), std::string::npos);
    // An ASCII target without a file name keeps the window open and shows the target.
    auto a = play(d, toExportDialog() +
                         "key i\nkey Right\nkey Enter\nkey Enter\ntype /tmp/\n"
                         "key Enter\nkey Enter\nkey Esc\n");
    EXPECT_NE(a.trace.find("\"    Für den ASCII-Export\""), std::string::npos);
    EXPECT_NE(a.trace.find("text 91 210 0 \"/tmp/\""), std::string::npos);
    EXPECT_NE(a.trace.find("caption 25 \"Abbruch\"", a.trace.find("ASCII-Export")),
              std::string::npos);
}

// An ASCII path without any "/" cannot be split: the general error, the window closes and the
// viewer goes on with its record.
TEST(Export, AsciiPathWithoutDirectory) {
    DataDir d;
    d.addRecords(1, numbered(2));
    auto r = play(d, toExportDialog() + exportChoices(1, true, "out.txt") +
                         "key Enter\nkey Right\ncells after\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find("FEHLER !!! Nr.: 5\""), std::string::npos);
    EXPECT_EQ(shownAz(r, "after"), "AZ 2");
    EXPECT_FALSE(fs::exists(d.path() / "out.txt"));
}

TEST(Export, GesamtdatenlaengePastSixteenBits) {
    DataDir d, target;
    d.addRecords(1, numbered(30));
    auto r = play(d, toExportDialog() + exportChoices(2, true, target.path().string() + "/g.txt") +
                         "key Enter\n");
    EXPECT_NE(r.trace.find("\"Gesamtdatenlänge :  41700 Byte.\""), std::string::npos);
    EXPECT_NE(r.trace.find("\"Übertrage  30 Datensätze aus Verkehrsrecht.\""), std::string::npos);
}

// A disk that fails while an export writes: the target keeps only whole records, the four files
// of an own-format target in step; the error box shows and the viewer goes on.
TEST(Export, FaultInTheMiddleKeepsWholeRecords) {
    struct Case {
        bool ascii;
        const char* fault;
        long kept;
    } cases[] = {
        {false, "fault write ENOSPC 2 JXKAAT", 2048},
        {false, "fault write EIO 2 JXKAAG", 2048},
        // The source fails at its second block: what was read before is written.
        {false, "fault read EIO 3 JXKAAS", 2048},
        {true, "fault write ENOSPC 2 out.txt", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        DataDir d, target;
        std::vector<DataDir::Record> records = numbered(3000);
        for (DataDir::Record& rec : records) rec.text = std::string(1170, 't');
        d.addRecords(1, records);
        std::string to = target.path().string() + (c.ascii ? "/out.txt" : "/");
        auto r = play(d, std::string(c.fault) + "\n" + toExportDialog() +
                             exportChoices(2, c.ascii, to) + "key Enter\nkey Right\ncells after\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("FEHLER !!! Nr.:"), std::string::npos);
        if (c.ascii) {
            std::string file = slurpFile(target.path() / "out.txt");
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(file.substr(file.size() - 5), "EOF\r\n");
            EXPECT_EQ(file.find("AZ 1 "), 4u);
        } else {
            EXPECT_EQ(recordsIn(target.path(), 1), c.kept);
        }
        // The viewer goes on: paging works.
        EXPECT_FALSE(shownAz(r, "after").empty());
    }
}
