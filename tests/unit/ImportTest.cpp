// The import: ASCII files and JUDEX-Format directories into the data directory, format errors,
// the duplicate query's answers, and a disk that fails in the middle.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/Dos.h"
#include "platform/TextFormat.h"
#include "store/Journal.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/FaultLoop.h"
#include "tests/support/TraceQueries.h"

namespace fs = std::filesystem;

namespace {

std::string path(const DataDir& d, const std::string& name) {
    return (d.path() / name).string();
}

const std::string kFormatError = "text 252 210 1 \"Datenformatfehler !\"";

std::string formatErrorAt(int lfdNr) {
    return kFormatError + "\ntext 272 210 1 \"im " + numText(lfdNr) + ". Datensatz\"";
}

}  // namespace

TEST(Import, AsciiFilesIntoTheDataDirectory) {
    struct Case {
        const char* fixture;
        std::vector<std::pair<int, long>> records;  // Rubrik, records it holds afterwards
        long count;
        std::vector<int> formatErrors;  // running numbers
    } cases[] = {
        {"good/zero-and-fifteen-lines.txt", {{3, 1}, {10, 1}}, 2, {}},
        {"good/lf-line-ends.txt", {{1, 1}, {2, 1}}, 2, {}},
        {"good/ctrl-z-end.txt", {{5, 1}, {7, 0}}, 1, {}},
        {"malformed/rubrik-11.txt", {{2, 1}}, 1, {1}},
        {"malformed/rubrik-four-characters.txt", {{2, 1}}, 1, {1}},
        {"malformed/sixteen-lines.txt", {{4, 1}}, 1, {1}},
        {"good/blank-lines-after-end.txt", {{6, 1}}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        DataDir d;
        d.write("in.txt", fixture(c.fixture));
        std::string answers;
        for (size_t i = 0; i < c.formatErrors.size(); ++i) answers += "key Enter\n";
        auto r = play(d, importAscii(path(d, "in.txt")) + answers + "key Enter\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        for (auto [rubrik, n] : c.records) EXPECT_EQ(recordsIn(d.path(), rubrik), n) << rubrik;
        EXPECT_NE(r.trace.find(importEnded(c.count)), std::string::npos);
        EXPECT_EQ(countOf(r.trace, kFormatError), static_cast<int>(c.formatErrors.size()));
        for (int n : c.formatErrors) EXPECT_NE(r.trace.find(formatErrorAt(n)), std::string::npos);
    }
}

TEST(Import, AsciiRecordsAsTheFilesHoldThem) {
    DataDir d;
    d.write("in.txt", fixture("good/zero-and-fifteen-lines.txt"));
    auto r = play(d, importAscii(path(d, "in.txt")) + "key Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(d.read(rubrikFile(3, 'A')), padded("3 U 17/94", 60));
    EXPECT_EQ(d.read(rubrikFile(3, 'G')), padded(cp("OLG München"), 60));
    EXPECT_EQ(d.read(rubrikFile(3, 'T')), std::string(1170, ' '));
    std::string t = d.read(rubrikFile(10, 'T'));
    ASSERT_EQ(t.size(), 1170u);
    EXPECT_EQ(t.substr(0, 78), padded("Zeile 1", 78));
    EXPECT_EQ(t.substr(14 * 78), padded("Zeile 15", 78));
}

// A UTF-8 exchange file (from a Linux editor, or with the byte-order mark and CR LF of a Windows
// program) comes into the record files as code page 437; what code page 437 lacks is stored as
// its substitute, and a box after the end box says how many characters that were. A file of
// code page 437 comes in as it is, with no such box.
TEST(Import, Utf8FileIsStoredAsCodePage437WithItsSubstitutesCounted) {
    struct Case {
        const char* fixture;
        std::string gericht, stichwort, text;
        const char* substitutedBox;  // none: nullptr
    } cases[] = {
        {"good/utf8-lf.txt", cp("OLG Düsseldorf"), cp("§ 8 StVO - Vorfahrt"),
         padded("\"Rechts vor links\" gilt auch hier...", 78) + padded("Schaden 1.200 EUR", 78),
         "text 272 210 1 \"      5 Zeichen ersetzt\""},
        {"good/utf8-bom-crlf.txt", cp("OLG Düsseldorf"), cp("§ 8 StVO - Vorfahrt"),
         padded("\"Rechts vor links\" gilt auch hier...", 78) + padded("Schaden 1.200 EUR", 78),
         "text 272 210 1 \"      5 Zeichen ersetzt\""},
        {"good/cp437-umlauts.txt", cp("OLG Düsseldorf"), cp("§ 8 StVO, Kläger, Straße"),
         std::string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        DataDir d;
        d.write("in.txt", fixture(c.fixture));
        // OK in the end box, and in the box of the substitutes.
        std::string boxes = c.substitutedBox ? "key Enter\nkey Enter\n" : "key Enter\n";
        auto r = play(d, importAscii(path(d, "in.txt")) + boxes + "type Q\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(d.read(rubrikFile(1, 'G')), padded(c.gericht, 60));
        EXPECT_EQ(d.read(rubrikFile(1, 'S')), padded(c.stichwort, 60));
        EXPECT_EQ(d.read(rubrikFile(1, 'T')), padded(c.text, 1170));
        std::string end = after(r.trace, "Datensätze importiert.");
        if (c.substitutedBox) {
            EXPECT_EQ(d.read(rubrikFile(6, 'S')), padded(cp("Mietminderung: Lärm"), 60));
            EXPECT_NE(end.find(c.substitutedBox), std::string::npos);
        } else {
            EXPECT_EQ(r.trace.find("Zeichen ersetzt"), std::string::npos);
        }
        // After the boxes the editor goes on where it was.
        EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
    }
}

// The box after the end box says what the end box does not: a file read as Windows-1252, the
// characters stored as substitutes, the fields cut to their width; one line alone in its middle.
TEST(Import, TheBoxAfterTheEndBoxSaysHowTheFileWasRead) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;  // of the box; none: no box
        std::string stichwort;           // of the record in Rubrik 5
    } cases[] = {
        {"Windows-1252",
         fixture("good/windows-1252-crlf.txt"),
         {"      Gelesen als Windows-1252", "      4 Zeichen ersetzt", ""},
         cp("Schönheitsreparaturen - Quotenabgeltung")},
        {"code page 437 of a DOS JUDEX",
         fixture("good/cp437-dos-judex.txt"),
         {},
         cp("Kündigung wegen Eigenbedarfs")},
        {"Windows-1252, only umlauts",
         " 5\r\nAZ\r\nG\r\nGr\xFC\xDF"
         "e\r\nEOF\r\n",
         {"", "      Gelesen als Windows-1252", ""},
         cp("Grüße")},
        {"fields cut",
         " 5\r\nAZ\r\nG\r\n" + std::string(61, 'w') + "\r\n" + std::string(79, 't') + "\r\nEOF\r\n",
         {"", "      2 Felder gekürzt", ""},
         std::string(60, 'w')},
        {"one field cut",
         " 5\r\nAZ\r\nG\r\nS\r\n" + std::string(79, 't') + "\r\nEOF\r\n",
         {"", "      1 Feld gekürzt", ""},
         "S"},
        {"all three",
         " 5\r\nAZ\r\nG\r\nM\xFCller \x96 " + std::string(60, 'w') + "\r\nEOF\r\n",
         {"      Gelesen als Windows-1252", "      1 Zeichen ersetzt", "      1 Feld gekürzt"},
         cp("Müller - ") + std::string(51, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir d;
        d.write("in.txt", c.bytes);
        std::string boxes = c.lines.empty() ? "key Enter\n" : "key Enter\nkey Enter\n";
        auto r = play(d, importAscii(path(d, "in.txt")) + boxes + "type Q\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(d.read(rubrikFile(5, 'S')), padded(c.stichwort, 60));
        std::string end = after(r.trace, "Datensätze importiert.");
        if (c.lines.empty()) {
            for (const char* word : {"Gelesen als", "Zeichen ersetzt", "gekürzt"})
                EXPECT_EQ(end.find(word), std::string::npos) << word;
        } else {
            size_t at = 0;
            for (int k = 0; k < 3; ++k) {
                std::string line = "text " + std::to_string(252 + 20 * k) + " 210 1 \"" +
                                   c.lines[static_cast<size_t>(k)] + "\"";
                at = end.find(line, at);
                EXPECT_NE(at, std::string::npos) << line;
            }
        }
        // After the boxes the editor goes on where it was.
        EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
    }
}

TEST(Import, AsciiFileErrors) {
    struct Case {
        const char* name;
        std::string typed, then;
        std::string expect;  // in the trace
        bool dialogStays;
    } cases[] = {
        {"no file name", "/tmp/", "key Enter\nkey Esc\n", "\"     ist ein  Dateiname \"", true},
        {"a file that is not there", "/nonexistent-dir/x.txt", "key Esc\n",
         "text 145 70 4 \"x.txt nicht gefunden\"", true},
        {"a path without any \"/\"", "x.txt", "key Enter\n", "FEHLER !!! Nr.: 5\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        auto r = play(d, importAscii(c.typed) + c.then);
        ASSERT_EQ(r.exitCode, 0);
        size_t at = r.trace.find(c.expect);
        ASSERT_NE(at, std::string::npos);
        // The dialog stayed open: Esc is its Abbruch.
        EXPECT_EQ(r.trace.find("caption 25 \"Abbruch\"", at) != std::string::npos, c.dialogStays);
    }
    DataDir d;
    d.write("in.txt", fixture("malformed/ends-inside-record.txt"));
    auto r = play(d, importAscii(path(d, "in.txt")) + "key Enter\n");
    EXPECT_NE(r.trace.find("FEHLER !!! Nr.: 62"), std::string::npos);
    EXPECT_EQ(recordsIn(d.path(), 7), 1);  // the whole record before it stays
}

TEST(Import, DuplicateQueryAnswers) {
    // Stored: "AZ 12/95" in Rubrik 1. The file: 3 records, the second a duplicate in other
    // spelling, planned for Rubrik 4; then a third.
    auto rec = [](int r, const std::string& az) {
        // Appended piece by piece: " " + std::to_string(r) is a false -Wrestrict of GCC 12.
        std::string out(" ");
        out += std::to_string(r);
        out += "\r\n" + az + "\r\nLG X\r\nStw\r\nEOF\r\n";
        return out;
    };
    std::string file = rec(2, "neu 1") + rec(4, "az 12 / 95") + rec(3, "neu 3");
    struct Case {
        const char* name;
        std::string keys;
        long r2, r3, r4, count;
    } cases[] = {
        {"Daten übernehmen (Enter)", "key Enter\n", 1, 1, 1, 3},
        {"Nächster Datensatz", "key Right\nkey Enter\n", 1, 1, 0, 2},
        {"Abbruch", "key Left\nkey Enter\n", 1, 0, 0, 1},
        {"Abbruch by mouse", "click 120 282\n", 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d;
        d.addRecords(1, {{"AZ12/95", "LG Bonn", "Kauf", ""}});
        d.write("in.txt", file);
        auto r = play(d, importAscii(path(d, "in.txt")) + c.keys + "key Enter\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.trace.find("text 173 70 4 \"AKTENZEICHEN VORHANDEN !\"\n"
                               "text 182 70 0 \"Vorhandene Daten in Verkehrsrecht\"\n"
                               "text 191 70 0 \"Aktenz.: AZ12/95"),
                  std::string::npos);
        EXPECT_NE(r.trace.find("text 225 70 1 \"Geplanter Import nach Familie & Soziales\"\n"
                               "text 234 70 1 \"Aktenz.: az 12 / 95"),
                  std::string::npos);
        EXPECT_EQ(recordsIn(d.path(), 2), c.r2);
        EXPECT_EQ(recordsIn(d.path(), 3), c.r3);
        EXPECT_EQ(recordsIn(d.path(), 4), c.r4);
        EXPECT_NE(r.trace.find(importEnded(c.count)), std::string::npos);
        // Before the query the first record is in the files already.
        EXPECT_EQ(recordsIn(d.path(), 1), 1);
    }
}

TEST(Import, DuplicatesWithinTheImportedFileAndTheRunningNumber) {
    // Records 1 and 3 have the same Aktenzeichen: the third is asked about although the first
    // was written by this import. "Nächster Datensatz" on it shows the fourth with number 3.
    std::string file;
    for (const char* az : {"X 1", "X 2", "x1", "X 4"})
        file += std::string(" 1\r\n") + az + "\r\nG\r\nS\r\nEOF\r\n";
    DataDir d;
    d.write("in.txt", file);
    auto r = play(d, importAscii(path(d, "in.txt")) + "key Right\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(countOf(r.trace, "AKTENZEICHEN VORHANDEN !"), 1);
    EXPECT_EQ(recordsIn(d.path(), 1), 3);
    EXPECT_EQ(lastCaption(r.trace, 25), " 3");
    EXPECT_NE(r.trace.find(importEnded(3)), std::string::npos);
}

TEST(Import, AzKontrolleOffImportsDuplicates) {
    DataDir d;
    d.addRecords(1, {{"AZ 1", "", "", ""}});
    d.write("in.txt", " 1\r\nAZ 1\r\nG\r\nS\r\nEOF\r\n");
    // "AUS" of AZ-Kontrolle in the editor's bar.
    auto r = play(d, std::string(kTypedPaths) +
                         "key n\nclick 607 336\nclick 185 336\nkey i\nkey Right\n"
                         "key Enter\nkey Enter\ntype " +
                         path(d, "in.txt") + "\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(countOf(r.trace, "AKTENZEICHEN VORHANDEN !"), 0);
    EXPECT_EQ(recordsIn(d.path(), 1), 2);
}

TEST(Import, OwnFormat) {
    DataDir src, d;
    src.addRecords(2, {{"A 1", "G 1", "S 1", std::string("T\0 1", 4)}, {"A 2", "", "", ""}});
    src.addRecords(5, {{"E 1", "", "", ""}});
    src.write(rubrikFile(6, 'A'), padded("incomplete", 60));  // no G, S, T: not present
    auto r = play(d, importOwn(src.path().string()) + "key Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    // Copied byte for byte, bytes 0 included; the source path typed without its final "/".
    for (char l : {'A', 'G', 'S', 'T'}) {
        EXPECT_EQ(d.read(rubrikFile(2, l)), src.read(rubrikFile(2, l))) << l;
        EXPECT_EQ(d.read(rubrikFile(5, l)), src.read(rubrikFile(5, l))) << l;
    }
    EXPECT_FALSE(fs::exists(d.path() / rubrikFile(6, 'A')));
    EXPECT_NE(r.trace.find("text 154 330 0 \" ...OK\""), std::string::npos);           // Rubrik 2
    EXPECT_NE(r.trace.find("text 190 330 4 \" nicht gefunden\""), std::string::npos);  // 6
    EXPECT_NE(r.trace.find("text 154 380 1 \" 2x..OK\""), std::string::npos);
    EXPECT_NE(r.trace.find(importEnded(3)), std::string::npos);

    DataDir empty, none;
    auto n = play(none, importOwn(empty.path().string()) + "key Esc\n");
    EXPECT_NE(n.trace.find("text 175 70 4 \"-> I/O Format ändern ?\""), std::string::npos);
}

// A source Rubrik with a file that cannot be opened for reading (here a directory in its place)
// is not found, as a missing file is; the import goes on with the others.
TEST(Import, OwnFormatRubrikWithAnUnreadableFileIsNotFound) {
    DataDir src, d;
    src.addRecords(2, {{"A 1", "G 1", "S 1", "T 1"}});
    src.addRecords(4, {{"D 1", "", "", ""}});
    fs::remove(src.path() / rubrikFile(4, 'T'));
    fs::create_directory(src.path() / rubrikFile(4, 'T'));
    auto r = play(d, importOwn(src.path().string() + "/") + "key Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(has(r.trace, "FEHLER"));
    EXPECT_NE(r.trace.find("text 172 330 4 \" nicht gefunden\""), std::string::npos);  // 4
    EXPECT_NE(r.trace.find("text 154 380 1 \" 1x..OK\""), std::string::npos);          // 2
    EXPECT_NE(r.trace.find(importEnded(1)), std::string::npos);
    EXPECT_FALSE(fs::exists(d.path() / rubrikFile(4, 'A')));
}

TEST(Import, CancelledPathReportsNoRecords) {
    DataDir d;
    auto r = play(d, toImportDialog() + "key Enter\nkey Esc\nkey Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(r.trace.find(importEnded(0)), std::string::npos);
}

TEST(Import, IntoAnotherDirectoryLeavesTheDataDirectoryAlone) {
    DataDir d, target;
    d.write("in.txt", fixture("good/lf-line-ends.txt"));
    auto r = play(d, toImportDialog() + "key z\ntype " + target.path().string() +
                         "\nkey Enter\nkey i\nkey Right\nkey Enter\nkey Enter\ntype " +
                         path(d, "in.txt") + "\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(recordsIn(target.path(), 1), 1);
    EXPECT_EQ(recordsIn(target.path(), 2), 1);
    EXPECT_FALSE(fs::exists(d.path() / rubrikFile(1, 'A')));
}

// A disk that fails while an import writes: the four files stay in step and keep every record
// written before the failure, and of the block being written as many as all four hold whole;
// the error box shows its number, the running number what was kept, and the editor goes on.
TEST(Import, FaultInTheMiddleKeepsTheFilesInStep) {
    // Record 2 has a format error: its message box comes after record 1 is written; the write
    // of records 3 and 4 then fails.
    std::string file = std::string(" 1\r\nAZ 1\r\nG\r\nS\r\nEOF\r\n") + " 99\r\nEOF\r\n" +
                       " 1\r\nAZ 3\r\nG\r\nS\r\nEOF\r\n" + " 1\r\nAZ 4\r\nG\r\nS\r\nEOF\r\n";
    struct Case {
        const char* fault;
        int box;
        long records;  // in the Rubrik afterwards: the old one, record 1, and those kept of 3, 4
    } cases[] = {
        // Nothing of the block reached the failing file, or it could not be made durable.
        {"write ENOSPC 2 JXKAAT", 61, 2},
        {"write EIO 2 JXKAAS", 57, 2},
        {"write EFBIG 2 JXKAAA", 61, 2},
        {"sync ENOSPC 2 JXKAAG", 61, 2},
        // Half of the block reached the failing file: its whole record is kept, in the files
        // before it and written to the files after it.
        {"write short 2 JXKAAT", 61, 3},
        {"write short 2 JXKAAA", 61, 3},
        {"write short 2 JXKAAG", 61, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        DataDir d;
        d.addRecords(1, {{"OLD", "", "", ""}});
        d.write("in.txt", file);
        auto r = play(d, std::string("fault ") + c.fault + "\n" + importAscii(path(d, "in.txt")) +
                             "key Enter\nkey Enter\ntype Q\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(errorBoxNumber(r.trace), c.box);
        EXPECT_EQ(recordsIn(d.path(), 1), c.records);
        expectRecordFilesInStep(snapshot(d.path()));
        std::string a = d.read(rubrikFile(1, 'A'));
        EXPECT_EQ(a.substr(0, 60), padded("OLD", 60));
        EXPECT_EQ(a.substr(60, 60), padded("AZ 1", 60));
        if (c.records == 3) {
            EXPECT_EQ(a.substr(120), padded("AZ 3", 60));
            EXPECT_EQ(d.read(rubrikFile(1, 'S')).substr(120), padded("S", 60));
        }
        // The running number shows the records this import kept, before the error box.
        std::string beforeBox = r.trace.substr(0, r.trace.find("!!! FEHLER !!!"));
        EXPECT_EQ(lastCaption(beforeBox, 25), shownNumber(c.records - 1));
        // The block's journal is closed: a restart takes nothing back.
        EXPECT_FALSE(r.exists(Journal::FileName));
        // The editor goes on where it was.
        EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
    }
}

namespace {

// Runs judex-play on `d` in a child whose files may grow to `limit` bytes at most (a quota, a
// file-size limit); SIGXFSZ is ignored, so a write beyond it fails as a full disk does. The
// trace comes back through a pipe, which the limit does not cover.
PlayResult playWithFileSizeLimit(const DataDir& d, const std::string& script, long limit) {
    PlayResult r;
    r.dir = d.path();
    fs::path out = d.path().parent_path() / (d.path().filename().string() + "-out");
    fs::create_directories(out);
    fs::path scriptFile = out / "limited.play";
    {
        std::ofstream f(scriptFile, std::ios::binary);
        f << script;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], 1);
        struct rlimit lim = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::signal(SIGXFSZ, SIG_IGN);
        ::execl(JUDEX_PLAY_PATH, JUDEX_PLAY_PATH, "--dir", d.path().c_str(), "--out", out.c_str(),
                "--trace", "/dev/stdout", scriptFile.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buf[65536];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) r.trace.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace

// An import that runs into a file-size limit keeps every record the four files can hold whole,
// the records of its last block included, and the running number then shows them.
TEST(Import, AFileSizeLimitKeepsWhatTheFilesCanHold) {
    struct Case {
        long records, room;  // records in the file; room for that many in the text file
    } cases[] = {{6, 4}, {3000, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, room for " + std::to_string(c.room));
        DataDir d;
        writeTitlesAzCheckOff(d);
        std::string file;
        for (long n = 1; n <= c.records; ++n)
            file += " 1\r\nAZ " + std::to_string(n) + "\r\nG\r\nS\r\nZeile\r\nEOF\r\n";
        d.write("in.txt", file);
        // Room for `room` text records and part of the next one.
        auto r = playWithFileSizeLimit(d, importAscii(path(d, "in.txt")) + "key Enter\n",
                                       c.room * 1170 + 600);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(errorBoxNumber(r.trace), 61);
        EXPECT_EQ(recordsIn(d.path(), 1), c.room);
        expectRecordFilesInStep(snapshot(d.path()));
        std::string a = d.read(rubrikFile(1, 'A'));
        EXPECT_EQ(a.substr(a.size() - 60), padded("AZ " + std::to_string(c.room), 60));
        std::string beforeBox = r.trace.substr(0, r.trace.find("!!! FEHLER !!!"));
        EXPECT_EQ(lastCaption(beforeBox, 25), shownNumber(c.room));
        Dos dos;
        EXPECT_EQ(Journal::recover(dos, d.path().string() + "/"), Journal::Recovery::None);
        EXPECT_EQ(recordsIn(d.path(), 1), c.room);
    }
}

// A source of the JUDEX-Format cut short the same way keeps what the files hold whole.
TEST(Import, OwnFormatKeepsWhatTheFilesHoldWhole) {
    DataDir src, d;
    std::vector<DataDir::Record> records;
    for (int n = 1; n <= 6; ++n) records.push_back({"AZ " + std::to_string(n), "G", "S", "T"});
    src.addRecords(3, records);
    src.addRecords(4, {{"Vier", "", "", ""}});
    writeTitlesAzCheckOff(d);
    // Rubrik 3's block: the text file takes half of it. Rubrik 4 comes no more.
    auto r = play(d, "fault write short 1 JXKACT\n" + importOwn(src.path().string()) +
                         "key Enter\ntype Q\ncells end\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(errorBoxNumber(r.trace), 61);
    EXPECT_EQ(recordsIn(d.path(), 3), 3);
    EXPECT_EQ(recordsIn(d.path(), 4), 0);
    expectRecordFilesInStep(snapshot(d.path()));
    EXPECT_EQ(d.read(rubrikFile(3, 'A')), src.read(rubrikFile(3, 'A')).substr(0, 180));
    EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
}

// Something that is no regular file as the ASCII source: the error box (75), nothing written,
// no wait for a FIFO's other end.
TEST(Import, AnAsciiSourceThatIsNoFileIsAnError) {
    DataDir d, elsewhere;
    fs::create_directory(elsewhere.path() / "verzeichnis");
    ASSERT_EQ(::mkfifo((elsewhere.path() / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", elsewhere.path() / "null");
    for (const char* name : {"verzeichnis", "fifo", "null"}) {
        SCOPED_TRACE(name);
        Files before = snapshot(d.path());
        auto r = play(d, importAscii(path(elsewhere, name)) + "key Enter\ntype Q\ncells end\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(errorBoxNumber(r.trace), 75);
        EXPECT_FALSE(has(r.trace, "Datenimport beendet"));
        EXPECT_TRUE(sameRecordFiles(snapshot(d.path()), before));
        EXPECT_FALSE(fs::exists(d.path() / rubrikFile(1, 'A')));
        EXPECT_EQ(fieldRow(r, "end", 4), padded("Q", 60));
    }
}

// The counts of the main screen follow an import into the data directory however its path was
// written (a link to it, "./" in it); an import elsewhere leaves them.
TEST(Import, MainScreenCountsFollowAnImportIntoTheDataDirectory) {
    struct Case {
        const char* name;
        bool viaLink;
        std::string suffix;
    } cases[] = {
        {"the data directory", false, ""},
        {"with ./ in it", false, "/./"},
        {"a link to it", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir d, other;
        d.write("in.txt", fixture("good/lf-line-ends.txt"));
        std::string target = d.path().string() + c.suffix;
        if (c.viaLink) {
            fs::create_directory_symlink(d.path(), other.path() / "link");
            target = (other.path() / "link").string();
        }
        auto r = play(d, toImportDialog() + "key z\ntype " + target +
                             "\nkey Enter\nkey i\nkey Right\nkey Enter\nkey Enter\ntype " +
                             path(d, "in.txt") + "\nkey Enter\nkey Enter\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(recordsIn(d.path(), 1), 1);
        EXPECT_NE(r.trace.find("Gesamtdatensätze: 2\""), std::string::npos);
    }
    DataDir d, elsewhere;
    d.write("in.txt", fixture("good/lf-line-ends.txt"));
    auto r = play(d, toImportDialog() + "key z\ntype " + elsewhere.path().string() +
                         "\nkey Enter\nkey i\nkey Right\nkey Enter\nkey Enter\ntype " +
                         path(d, "in.txt") + "\nkey Enter\nkey Enter\nkey Esc\n");
    EXPECT_EQ(recordsIn(elsewhere.path(), 1), 1);
    EXPECT_EQ(r.trace.find("Gesamtdatensätze: 2\""), std::string::npos);
}
