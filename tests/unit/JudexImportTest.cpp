// judex-import in-process: its records are the ones the program's ASCII export and import give,
// whatever dialect of CSV or JSON lines brings them; a bad input writes nothing and names the
// line; AZ-Kontrolle leaves out what is stored or came earlier; the lock keeps it off a directory
// in use; a write that fails or a stop at any file operation leaves the first records, whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/DirectoryLock.h"
#include "platform/Dos.h"
#include "platform/Faults.h"
#include "store/Journal.h"
#include "store/TitleFile.h"
#include "store/WordCarry.h"
#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/StreamText.h"
#include "tools/judex-export/RecordExport.h"
#include "tools/judex-import/DirectoryImport.h"

namespace fs = std::filesystem;

namespace {

struct ImportRun {
    int status = -1;
    std::string messages;
    ImportCounts counts;
};

// The checked records kept for writing (the default) or, with `reread`, read again.
ImportRun runImport(const std::string& input, const fs::path& dir,
                    InputFormat format = InputFormat::Csv, bool reread = false,
                    std::optional<text_encoding::Encoding> encoding = std::nullopt) {
    std::FILE* f = std::tmpfile();
    ImportRequest request;
    if (reread) request.keptBytes = 0;
    request.input = input;
    request.format = format;
    request.encoding = encoding;
    request.inputName = "in.csv";
    request.dir = dir.string();
    ImportRun run;
    run.status = importRecords(request, f, &run.counts);
    run.messages = readAndClose(f);
    return run;
}

std::string exported(const DataDir& d, ExportFormat format) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(exportDatabase(d.path().string() + "/", format, f));
    return readAndClose(f);
}

std::string csvFixture(const std::string& name) {
    return slurpFile(fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures" / "csv" / name);
}

// The files of a directory but the lock file (which taking the lock creates), by name.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != DirectoryLock::FileName)
            files[e.path().filename().string()] = slurpFile(e.path());
    return files;
}

std::string textOf(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += padded(l, 78);
    return t;
}

const char* kHeader = "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n";

std::string csvRow(const std::string& rubrik, const std::string& az, const std::string& text = "") {
    return rubrik + ",," + '"' + az + "\",\"LG\",\"Stichwort\",\"" + text + "\"\r\n";
}

// The summary line; with records left out, the lines that name them follow it.
std::string summary(long imported, long skipped, const std::vector<std::string>& named = {}) {
    std::string s = std::to_string(imported) +
                    (imported == 1 ? " Datensatz importiert, " : " Datensätze importiert, ") +
                    std::to_string(skipped) + " übersprungen (AZ vorhanden)" +
                    (named.empty() ? "\n" : ":\n");
    for (const std::string& line : named) s += "  " + line + "\n";
    return s;
}

}  // namespace

// judex-export and judex-import give the record files that the program's ASCII export and import
// of the same records give: blank-padded fields and lines, bytes 0 and the bytes 10, 13 and 26
// as blanks, every other code page 437 byte as it was.
TEST(JudexImport, RoundTripGivesTheFilesOfTheAsciiExchange) {
    std::string lines15;
    for (int k = 0; k < 15; ++k) lines15 += std::string(78, static_cast<char>('a' + k));
    DataDir d;
    d.addRecords(
        1, {
               {"1 \"A\" 1/90, neu", cp("AG München") + std::string(2, '\0'), cp("Kauf; Rücktritt"),
                textOf({"Erste Zeile   ", "", cp("Dritte § 433 BGB äöüß ÄÖÜ"), "", ""})},
               {"", "", "", ""},
               {std::string("2\0B 2/91", 8), "=SUMME(A1)", "Tab\tStop",
                textOf({"\"Zitat\"", "Ende\\"})},
               {cp("  eingerückt"), "Zeile\nUmbruch\rEnde\x1A", cp("═╗ ☺⌂"), lines15},
               {std::string(60, 'A'), "BGH", cp("geschützt") + "\xFF" + "Leer",
                textOf({"a", "   ", "b"})},
           });
    // The program's way: the ASCII export of Rubrik 1 imported into a fresh data directory.
    DataDir target, viaAscii;
    std::string file = (target.path() / "rt.txt").string();
    ASSERT_EQ(play(d, toExportDialog() + exportChoices(2, true, file) + "key Enter\n").exitCode, 0);
    ASSERT_EQ(play(viaAscii, importAscii(file) + "key Enter\n").exitCode, 0);
    ASSERT_EQ(recordsIn(viaAscii.path(), 1), 5);

    for (auto [format, reread] : {std::pair{ExportFormat::Csv, false},
                                  {ExportFormat::Csv, true},
                                  {ExportFormat::JsonLines, false}}) {
        bool csv = format == ExportFormat::Csv;
        SCOPED_TRACE(std::string(csv ? "CSV" : "JSON lines") + (reread ? ", read again" : ""));
        DataDir fresh;
        ImportRun run = runImport(exported(d, format), fresh.path(),
                                  csv ? InputFormat::Csv : InputFormat::JsonLines, reread);
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        EXPECT_EQ(run.messages, summary(5, 0));
        for (char l : {'A', 'G', 'S', 'T'}) {
            std::string expected = viaAscii.read(rubrikFile(1, l));
            // The no-break space (0xFF) is a blank in the one table of substitutes.
            for (char& c : expected)
                if (c == '\xFF') c = ' ';
            EXPECT_EQ(fresh.read(rubrikFile(1, l)), expected) << l;
        }
    }
}

// What a spreadsheet saves (a byte-order mark, semicolons or tabs, quotes only where needed, LF
// or CR LF, columns in any order and letter case, more columns, empty rows) gives the records
// of the CSV judex-export writes.
TEST(JudexImport, SpreadsheetDialectsGiveTheSameRecords) {
    DataDir reference;
    ImportRun run = runImport(csvFixture("judex-export.csv"), reference.path());
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    EXPECT_EQ(run.messages, summary(2, 0));
    EXPECT_EQ(reference.read(rubrikFile(1, 'A')), padded("9 O 45/94", 60));
    EXPECT_EQ(reference.read(rubrikFile(1, 'G')), padded(cp("LG Köln"), 60));
    EXPECT_EQ(reference.read(rubrikFile(1, 'T')),
              padded(textOf({"Beim Auffahren spricht der Anscheinsbeweis \"gegen\" den "
                             "Auffahrenden.",
                             "Zweite Zeile, mit Komma"}),
                     1170));
    EXPECT_EQ(reference.read(rubrikFile(5, 'S')), padded(cp("Lärm"), 60));
    for (const char* name : {"semicolon-bom-crlf.csv", "tab-lf.csv", "columns-reordered.csv"}) {
        SCOPED_TRACE(name);
        DataDir d;
        ImportRun r = runImport(csvFixture(name), d.path());
        ASSERT_EQ(r.status, import_status::Done) << r.messages;
        EXPECT_EQ(filesOf(d.path()), filesOf(reference.path()));
    }
}

// The Rubrik by number or by title as the data directory names it (its title file, any letter
// case); a long text line carried as the editor carries it; JSON lines with a number for the
// Rubrik and keys of their own.
TEST(JudexImport, RubrikTextLinesAndJsonForms) {
    DataDir d;
    RubrikTable titles;
    titles.setCaption(3, cp("Reise & Flug"));
    d.write(title_file::Name, titleFileContent(titles, TitleSettings{}));
    std::string longLine =
        "Der Reiseveranstalter haftet fuer die Verspaetung des Rueckflugs, "
        "wenn er den Flug selbst gebucht hat.";
    ImportRun run = runImport(std::string(kHeader) + csvRow("\"Reise & Flug\"", "1/01") +
                                  csvRow(" reise & flug ", "2/01") + csvRow("3", "3/01", longLine) +
                                  csvRow("10", "4/01"),
                              d.path());
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    EXPECT_EQ(recordsIn(d.path(), 3), 3);
    EXPECT_EQ(recordsIn(d.path(), 10), 1);
    EXPECT_EQ(d.read(rubrikFile(3, 'T')).substr(2 * 1170, 2 * 78),
              textOf(word_carry::carryLine(longLine, 78)));
    // The built-in title no longer names Rubrik 3 here.
    ImportRun old = runImport(std::string(kHeader) + csvRow("Reiserecht", "5/01"), d.path());
    EXPECT_EQ(old.status, import_status::Failed);
    EXPECT_NE(old.messages.find("unbekannte Rubrik „Reiserecht“"), std::string::npos);

    DataDir j;
    ImportRun json = runImport(
        "{\"Rubrik\":5,\"Nr\":9,\"Aktenzeichen\":\"1 S 2/03\",\"Gericht\":\"LG K\\u00f6ln\","
        "\"Stichwort\":\"Miete\",\"Text\":\"eins\\nzwei\",\"Notiz\":[1,2]}\r\n\n   \n"
        "{\"Text\":\"\",\"Stichwort\":\"\",\"Gericht\":\"\",\"Aktenzeichen\":\"\","
        "\"Rubrik\":\"Mietrecht\"}",
        j.path(), InputFormat::JsonLines);
    ASSERT_EQ(json.status, import_status::Done) << json.messages;
    EXPECT_EQ(recordsIn(j.path(), 5), 2);
    EXPECT_EQ(j.read(rubrikFile(5, 'G')).substr(0, 60), padded(cp("LG Köln"), 60));
    EXPECT_EQ(j.read(rubrikFile(5, 'T')).substr(0, 1170), padded(textOf({"eins", "zwei"}), 1170));
}

// A fault anywhere in the input: a German message naming the line the record starts on, status
// 1, and the data directory exactly as it was (the good records before it are not written).
TEST(JudexImport, BadInputWritesNothing) {
    const std::string goodJson =
        "{\"Rubrik\":1,\"Aktenzeichen\":\"1\",\"Gericht\":\"\",\"Stichwort\":\"\",\"Text\":\"\"}\n";
    struct Case {
        std::string input;  // a fixture of tests/fixtures/csv/ or, for JSON, the lines
        bool json;
        int64_t line;
        const char* what;
    } cases[] = {
        {"malformed/unterminated-quote.csv", false, 3, "Anführungszeichen ohne Ende"},
        {"malformed/text-after-quote.csv", false, 2,
         "nach dem schließenden Anführungszeichen steht kein Trennzeichen"},
        {"malformed/header-without-gericht.csv", false, 1,
         "in der Kopfzeile fehlt die Spalte „Gericht“"},
        {"malformed/short-row.csv", false, 3, "die Spalte „Stichwort“ fehlt"},
        {"malformed/unknown-rubrik.csv", false, 3, "unbekannte Rubrik „Mietrechtt“"},
        {"malformed/rubrik-eleven.csv", false, 3, "unbekannte Rubrik „11“"},
        {"malformed/aktenzeichen-61.csv", false, 3, "„Aktenzeichen“ hat 61 Zeichen (höchstens 60)"},
        {"malformed/sixteen-lines.csv", false, 2, "der Text hat 16 Zeilen (höchstens 15)"},
        {"malformed/carried-past-fifteen.csv", false, 3,
         "der Text hat 16 Zeilen (höchstens 15; Zeilen über 78 Zeichen sind dabei umbrochen)"},
        {"malformed/extra-fields.csv", false, 3, "die Zeile hat 8 Felder, die Kopfzeile 6"},
        {"malformed/duplicate-column.csv", false, 1, "die Spalte „Text“ steht zweimal"},
        {"malformed/empty.csv", false, 1, "die Kopfzeile fehlt"},
        {goodJson + "{\"Rubrik\":1,\"Aktenzeichen\":\"2\"", true, 2,
         "die Zeile ist kein JSON-Objekt"},
        {goodJson + "[1,2]\n", true, 2, "die Zeile ist kein JSON-Objekt"},
        {goodJson + "\n{\"Rubrik\":1,\"Aktenzeichen\":\"\",\"Gericht\":\"\",\"Stichwort\":\"\"}",
         true, 3, "„Text“ fehlt"},
        {goodJson + "{\"Rubrik\":1,\"Aktenzeichen\":\"\",\"Gericht\":5,\"Stichwort\":\"\","
                    "\"Text\":\"\"}",
         true, 2, "„Gericht“ ist kein Text"},
        {goodJson + "{\"Rubrik\":11,\"Aktenzeichen\":\"\",\"Gericht\":\"\",\"Stichwort\":\"\","
                    "\"Text\":\"\"}",
         true, 2, "unbekannte Rubrik „11“"},
        {goodJson + "{\"Rubrik\":1,\"Aktenzeichen\":\"\",\"Gericht\":\"\",\"Stichwort\":\"" +
             std::string(61, 'x') + "\",\"Text\":\"\"}",
         true, 2, "„Stichwort“ hat 61 Zeichen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        DataDir d;
        d.addRecords(2, {{"7 C 1/99", "AG", "vorhanden", ""}});
        auto before = filesOf(d.path());
        ImportRun run = runImport(c.json ? c.input : csvFixture(c.input), d.path(),
                                  c.json ? InputFormat::JsonLines : InputFormat::Csv);
        EXPECT_EQ(run.status, import_status::Failed);
        EXPECT_NE(run.messages.find("in.csv, Zeile " + std::to_string(c.line) + ": " + c.what),
                  std::string::npos)
            << run.messages;
        EXPECT_NE(run.messages.find("Nichts importiert"), std::string::npos);
        EXPECT_EQ(filesOf(d.path()), before);
    }
}

TEST(JudexImport, ManyFaultsShowTheFirstTenAndCountTheRest) {
    std::string input = kHeader;
    for (int n = 1; n <= 12; ++n) input += csvRow("99", "AZ " + std::to_string(n));
    DataDir d;
    ImportRun run = runImport(input, d.path());
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_EQ(countOf(run.messages, "unbekannte Rubrik"), 10);
    EXPECT_NE(run.messages.find("Zeile 11: unbekannte"), std::string::npos);
    EXPECT_NE(run.messages.find("... und 2 weitere Fehler"), std::string::npos);
}

// AZ-Kontrolle (on without a title file): a record whose Aktenzeichen is stored (compared without
// blanks and bytes 0 and upper-cased, umlauts included) or came earlier in the input, in any
// Rubrik, is left out and counted; an empty one never is. Off in the title file: all are taken.
TEST(JudexImport, AzKontrolle) {
    std::string input = std::string(kHeader) + csvRow("1", "9o45/94") + csvRow("1", "3 ä 5/90") +
                        csvRow("1", "1 U 1/99") + csvRow("5", "1u1/99 ") + csvRow("1", "") +
                        csvRow("1", "");
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        DataDir d;
        d.addRecords(2, {{"9 O 45/94", cp("LG Köln"), "", ""},
                         {std::string("3 \0", 3) + cp("Ä 5/90"), "", "", ""}});
        if (!on) writeTitlesAzCheckOff(d);
        ImportRun run = runImport(input, d.path());
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        if (on) {
            // Each named with its line and where it is stored, or where the input had it.
            EXPECT_EQ(run.messages,
                      summary(3, 3,
                              {"Zeile 2: 9o45/94 \u2013 schon in Bank & Versicherung, Nr. 1",
                               "Zeile 3: 3 ä 5/90 \u2013 schon in Bank & Versicherung, Nr. 2",
                               "Zeile 5: 1u1/99 \u2013 schon in Zeile 4"}));
            EXPECT_EQ(d.read(rubrikFile(1, 'A')),
                      padded("1 U 1/99", 60) + std::string(60, ' ') + std::string(60, ' '));
            EXPECT_EQ(recordsIn(d.path(), 5), 0);
        } else {
            EXPECT_EQ(run.messages, summary(6, 0));
            EXPECT_EQ(recordsIn(d.path(), 1), 5);
            EXPECT_EQ(recordsIn(d.path(), 5), 1);
        }
        EXPECT_EQ(recordsIn(d.path(), 2), 2);
    }
}

// A duplicate of a record that an earlier block wrote, and of one still collected, is found.
TEST(JudexImport, DuplicatesAcrossTheBlocksOfTheInput) {
    std::string input = kHeader;
    for (int n = 1; n <= 3000; ++n)
        input += csvRow(std::to_string(1 + n % 2), "AZ " + std::to_string(n) + "/26");
    for (int n : {10, 2500, 2999}) input += csvRow("3", "az" + std::to_string(n) + "/26");
    for (bool reread : {false, true}) {
        SCOPED_TRACE(reread ? "read again" : "kept");
        DataDir d;
        ImportRun run = runImport(input, d.path(), InputFormat::Csv, reread);
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        EXPECT_EQ(run.messages, summary(3000, 3,
                                        {"Zeile 3002: az10/26 \u2013 schon in Zeile 11",
                                         "Zeile 3003: az2500/26 \u2013 schon in Zeile 2501",
                                         "Zeile 3004: az2999/26 \u2013 schon in Zeile 3000"}));
        EXPECT_EQ(recordsIn(d.path(), 1), 1500);
        EXPECT_EQ(recordsIn(d.path(), 2), 1500);
        EXPECT_EQ(recordsIn(d.path(), 3), 0);
    }
}

// The first ten records left out are named, the rest counted; singular and plural right.
TEST(JudexImport, TheFirstTenSkippedAreNamed) {
    for (int repeats : {11, 12}) {
        SCOPED_TRACE(repeats);
        DataDir d;
        d.addRecords(1, {{"1/01", "", "", ""}});
        std::string input = std::string(kHeader) + csvRow("1", "2/01");
        for (int n = 0; n < repeats; ++n) input += csvRow("1", "1/01");
        ImportRun run = runImport(input, d.path());
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        EXPECT_EQ(
            run.messages.substr(0, run.messages.find('\n')),
            "1 Datensatz importiert, " + std::to_string(repeats) + " übersprungen (AZ vorhanden):");
        EXPECT_EQ(countOf(run.messages, "1/01 \u2013 schon in Verkehrsrecht, Nr. 1\n"), 10);
        EXPECT_NE(run.messages.find("\n  Zeile 3: 1/01"), std::string::npos) << run.messages;
        EXPECT_NE(run.messages.find("\n  Zeile 12: 1/01"), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("Zeile 13:"), std::string::npos) << run.messages;
        EXPECT_TRUE(
            run.messages.ends_with(repeats == 11 ? "\n  und 1 weiterer\n" : "\n  und 2 weitere\n"))
            << run.messages;
    }
}

namespace {

// A field of record `n` of Rubrik `r` as it is stored, without the blanks that pad it.
std::string storedField(const DataDir& d, int r, char part, int64_t n, size_t width = 60) {
    std::string f = d.read(rubrikFile(r, part)).substr(static_cast<size_t>(n - 1) * width, width);
    return f.substr(0, f.find_last_not_of(' ') + 1);
}

}  // namespace

// Files from Windows and from DOS as their programs save them (LibreOffice's default CSV, Excel's
// CSV with semicolons, a DOS program's code page 437) are read in the encoding that gives German
// text, decided for the whole file, and the user is told; the Windows-1252 characters without a
// form in code page 437 get the one table's substitutes. UTF-8 and plain ASCII say nothing.
TEST(JudexImport, FilesFromWindowsAndDosReadAsTheyWereWritten) {
    const char* kTold = "judex-import: in.csv ist kein UTF-8: gelesen als ";
    struct Case {
        const char* input;  // a fixture of tests/fixtures/csv/, or the text of a CSV
        const char* told;   // what follows kTold; nullptr: nothing is said
        int rubrik;
        int64_t recNo;
        const char* stichwort;
        std::vector<std::string> lines;
    } cases[] = {
        {"libreoffice-default.csv",
         "Windows-1252 (sonst: --zeichensatz cp437)",
         5,
         1,
         "Schönheitsreparaturen - Quotenabgeltung",
         {"Quotenabgeltungsklauseln benachteiligen den Mieter unangemessen (§ 307 BGB).",
          "Streitwert über 300 EUR."}},
        {"libreoffice-default.csv",
         "Windows-1252 (sonst: --zeichensatz cp437)",
         1,
         1,
         "Auffahrunfall \"Anscheinsbeweis\"",
         {"Der Auffahrende haftet; Schmerzensgeld 1.500 EUR, Straßenbahn ÄÖÜ äöü ß."}},
        {"excel-windows-1252.csv",
         "Windows-1252 (sonst: --zeichensatz cp437)",
         1,
         1,
         "Auffahrunfall \"Anscheinsbeweis\"",
         {"Schmerzensgeld 1.500 EUR; Ärger über Straßenbahn"}},
        {"dos-cp437.csv",
         "Codepage 437 (sonst: --zeichensatz windows-1252)",
         5,
         1,
         "Schönheitsreparaturen",
         {"§ 535 BGB: Der Mieter trägt die Kosten."}},
        {"malformed/not-utf8.csv", "Windows-1252 (sonst: --zeichensatz cp437)", 1, 1, "S", {"T"}},
        {"judex-export.csv", nullptr, 5, 1, "Lärm", {"Eine Zeile"}},
        {"Rubrik,Aktenzeichen,Gericht,Stichwort,Text\n3,1/01,AG,Nur ASCII,eine Zeile\n",
         nullptr,
         3,
         1,
         "Nur ASCII",
         {"eine Zeile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string input = std::string(c.input).ends_with(".csv") ? csvFixture(c.input) : c.input;
        DataDir d;
        ImportRun run = runImport(input, d.path());
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        if (c.told)
            EXPECT_EQ(run.messages.rfind(std::string(kTold) + c.told + "\n", 0), 0u)
                << run.messages;
        else
            EXPECT_EQ(run.messages.find("gelesen als"), std::string::npos) << run.messages;
        EXPECT_EQ(storedField(d, c.rubrik, 'S', c.recNo), cp(c.stichwort));
        std::string text = d.read(rubrikFile(c.rubrik, 'T')).substr((c.recNo - 1) * 1170, 1170);
        for (size_t k = 0; k < c.lines.size(); ++k)
            EXPECT_EQ(text.substr(k * 78, 78), padded(cp(c.lines[k]), 78)) << k;
    }
}

// --zeichensatz takes the place of the guess: a file read as it says, without a word; told to
// read UTF-8, a file that is none is refused, with what to do.
TEST(JudexImport, TheEncodingGivenTakesThePlaceOfTheGuess) {
    using text_encoding::Encoding;
    struct Case {
        const char* fixture;
        Encoding given;
        const char* stichwort;  // as stored, CP437 bytes
    } read[] = {
        // The bytes of Windows-1252 as they stand in code page 437: ö is ÷, – is û.
        {"excel-windows-1252.csv", Encoding::Cp437,
         "Sch\xF6nheitsreparaturen \x96 Quotenabgeltung"},
        // The ö of code page 437 as Windows-1252 reads it: ”, a double quote.
        {"dos-cp437.csv", Encoding::Windows1252, "Sch\"nheitsreparaturen"},
        {"dos-cp437.csv", Encoding::Cp437, "Sch\x94nheitsreparaturen"},
    };
    for (const Case& c : read) {
        SCOPED_TRACE(std::string(c.fixture) + " as " + text_encoding::name(c.given));
        DataDir d;
        ImportRun run =
            runImport(csvFixture(c.fixture), d.path(), InputFormat::Csv, false, c.given);
        ASSERT_EQ(run.status, import_status::Done) << run.messages;
        EXPECT_EQ(run.messages, summary(2, 0));
        EXPECT_EQ(storedField(d, 5, 'S', 1), c.stichwort);
    }
    DataDir d;
    ImportRun run = runImport(csvFixture("malformed/not-utf8.csv"), d.path(), InputFormat::Csv,
                              false, Encoding::Utf8);
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_EQ(run.messages,
              "judex-import: in.csv, Zeile 2: „Gericht“ ist kein gültiges UTF-8\n"
              "judex-import: Nichts importiert: die Eingabe bitte berichtigen.\n"
              "judex-import: in.csv ist kein UTF-8; ohne --zeichensatz utf-8 wird sie als "
              "Windows-1252 gelesen (oder mit --zeichensatz windows-1252).\n");
    EXPECT_TRUE(filesOf(d.path()).empty());
}

// A header with wrong or missing names names all of them at once, each with the known name that
// is near it; a file from Windows shows its names as they read there.
TEST(JudexImport, AHeaderNamesAllItsFaultsAtOnce) {
    struct Case {
        std::string header;
        std::vector<std::string> faults;
    } cases[] = {
        {"Rubrik,Nr,Aktenzeichn,gerricht,Stichwort,Text",
         {"„Aktenzeichn“ – gemeint „Aktenzeichen“?", "„gerricht“ – gemeint „Gericht“?"}},
        {"Rubrik,AZ,Gericht,Schlagwort,Txt,Notiz",
         {"„Txt“ – gemeint „Text“?",
          "in der Kopfzeile fehlen die Spalten „Aktenzeichen“ und „Stichwort“ (erwartet: "
          "Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text)"}},
        {"Rubrik,Aktenzeichen,Gericht,Stichwor,Text2",
         {"„Stichwor“ – gemeint „Stichwort“?", "„Text2“ – gemeint „Text“?"}},
        {"Rubrik;Aktenzeichen;Gericht;Stichw\xF6rt;Text", {"„Stichwört“ – gemeint „Stichwort“?"}},
        {"1,,9 O 45/94,LG,Stau,Text",
         {"in der Kopfzeile fehlen die Spalten „Rubrik“, „Aktenzeichen“, „Gericht“ und "
          "„Stichwort“ (erwartet: Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        DataDir d;
        ImportRun run = runImport(c.header + "\r\n" + csvRow("1", "1/01"), d.path());
        EXPECT_EQ(run.status, import_status::Failed);
        std::string expected;
        for (const std::string& f : c.faults)
            expected += "judex-import: in.csv, Zeile 1: " + f + "\n";
        EXPECT_NE(run.messages.find(expected + "judex-import: Nichts importiert"),
                  std::string::npos)
            << run.messages;
    }
}

// A data directory that JUDEX (or another judex-import) holds: status 3, nothing written.
TEST(JudexImport, LockedDirectory) {
    DataDir d;
    DirectoryLock held;
    ASSERT_TRUE(held.acquire(d.path().string()));
    ImportRun run = runImport(std::string(kHeader) + csvRow("1", "1/01"), d.path());
    EXPECT_EQ(run.status, import_status::DirectoryInUse);
    EXPECT_NE(run.messages.find("ist schon in einem anderen JUDEX oder judex-import geöffnet"),
              std::string::npos)
        << run.messages;
    EXPECT_TRUE(filesOf(d.path()).empty());
    held.release();
    EXPECT_EQ(runImport(std::string(kHeader) + csvRow("1", "1/01"), d.path()).status,
              import_status::Done);
}

TEST(JudexImport, MissingDirectory) {
    DataDir d;
    ImportRun run = runImport(std::string(kHeader) + csvRow("1", "1/01"), d.path() / "nicht-da");
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_NE(run.messages.find("das Verzeichnis gibt es nicht"), std::string::npos)
        << run.messages;
    EXPECT_FALSE(fs::exists(d.path() / "nicht-da"));
}

// An input file that another program cuts shorter while judex-import reads it (before its first
// read, or between two): a German message and no input to import, where a mapped input would end
// the process; a file left alone is read whole.
TEST(JudexImport, AnInputCutWhileItIsReadIsAMessage) {
    std::string input = std::string(kHeader);
    while (input.size() < 200 * 1024) input += csvRow("1", "AZ " + std::to_string(input.size()));
    DataDir d;
    const std::string path = (d.path() / "in.csv").string();
    for (int cutAt : {0, 1, 2}) {
        SCOPED_TRACE("cut at read " + std::to_string(cutAt));
        d.write("in.csv", input);
        if (cutAt > 0)
            Faults::instance().add({FaultOp::Read, fault_kind::Cut, cutAt, false, "in.csv"});
        std::string bytes;
        std::FILE* f = std::tmpfile();
        bool read = readInputFile(path, bytes, f);
        Faults::instance().clear();
        std::string messages = readAndClose(f);
        if (cutAt == 0) {
            EXPECT_TRUE(read) << messages;
            EXPECT_EQ(bytes, input);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_NE(messages.find("in.csv wurde beim Lesen kürzer"), std::string::npos) << messages;
        EXPECT_NE(messages.find("nichts importiert (Fehler 62"), std::string::npos) << messages;
    }
}

namespace {

// Records over three Rubriken, most in Rubrik 1: a block ends when Rubrik 1 has 2048 of them
// collected, so the input is two blocks, the first ending with record kFirstBlock.
constexpr int kBlockInput = 3400;
int rubrikOfRecord(int n) {
    return n % 5 == 0 ? 2 : n % 7 == 0 ? 3 : 1;
}
const int kFirstBlock = [] {
    int inRubrik1 = 0, n = 0;
    while (inRubrik1 < 2048) inRubrik1 += rubrikOfRecord(++n) == 1;
    return n;
}();
std::string blockInput() {
    std::string input = kHeader;
    for (int n = 1; n <= kBlockInput; ++n)
        input += csvRow(std::to_string(rubrikOfRecord(n)), "AZ " + std::to_string(n));
    return input;
}

// After a failed or stopped import and the journal's recovery: every Rubrik holds its stored
// record and then, whole and in step, the records of the first `kept` of the input; after a
// stop, `kept` is none, the first block or all. Returns `kept`.
int checkPrefix(const DataDir& d, bool stopped) {
    Dos dos;
    Journal::recover(dos, d.path().string() + "/");
    int kept = 0;
    for (int r = 1; r <= 3; ++r) {
        long n = recordsIn(d.path(), r);
        EXPECT_GE(n, 1) << "Rubrik " << r << " out of step or its record lost";
        kept += static_cast<int>(n) - 1;
    }
    if (stopped) {
        EXPECT_TRUE(kept == 0 || kept == kFirstBlock || kept == kBlockInput) << kept;
    }
    std::string a[4];
    for (int r = 1; r <= 3; ++r) a[r] = padded("vorher", 60);
    for (int n = 1; n <= kept; ++n) a[rubrikOfRecord(n)] += padded("AZ " + std::to_string(n), 60);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(d.read(rubrikFile(r, 'A')), a[r]) << "Rubrik " << r;
    return kept;
}

void storedRecords(const DataDir& d) {
    for (int r = 1; r <= 3; ++r) d.addRecords(r, {{"vorher", "", "", ""}});
}

// judex-import of `input` into `d` in a child process that the faults (then a hard stop at file
// operation `n`) end as kill -9 would; the child's wait status.
int importStoppedAt(const std::string& input, const DataDir& d, int n,
                    const std::vector<Fault>& faults) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stderr)) std::_Exit(99);
        for (const Fault& f : faults) Faults::instance().add(f);
        Faults::instance().add({FaultOp::Any, fault_kind::Kill, n, false, ""});
        std::FILE* quiet = std::fopen("/dev/null", "w");
        ImportRequest request;
        request.input = input;
        request.dir = d.path().string();
        std::_Exit(importRecords(request, quiet));
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child ? status : -1;
}

}  // namespace

// A disk error at every file operation in turn: status 1, the message counts what was kept, and
// the files hold the first records of the input, whole (what was collected when the error came
// is written if it can be).
TEST(JudexImport, FaultAtEveryFileOperation) {
    std::string input = blockInput();
    for (int err : {ENOSPC, fault_kind::ShortWrite}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE("fault " + std::to_string(err) + " at operation " + std::to_string(n));
            DataDir d;
            storedRecords(d);
            Faults::instance().resetFired();
            Faults::instance().add({FaultOp::Any, err, n, false, ""});
            ImportRun run = runImport(input, d.path());
            bool fired = Faults::instance().fired() > 0;
            Faults::instance().clear();
            int kept = checkPrefix(d, false);
            if (run.status == import_status::Done) {
                // Done, the fault passed over (a title file that is not there) or not reached.
                EXPECT_EQ(kept, kBlockInput);
                if (!fired) break;
                continue;
            }
            EXPECT_TRUE(fired);
            EXPECT_EQ(run.status, import_status::Failed);
            EXPECT_NE(run.messages.find("Fehler 61"), std::string::npos) << run.messages;
            if (run.messages.find("Nichts importiert") == std::string::npos)
                EXPECT_NE(run.messages.find(std::to_string(kept) + " Datensätze sind importiert"),
                          std::string::npos)
                    << run.messages;
            else
                EXPECT_EQ(kept, 0);
            ASSERT_LT(n, 400) << "the import never completes";
        }
    }
}

// The process stopped hard (as by kill -9) at every file operation in turn: after the journal's
// recovery the files hold the first records of the input, whole, never a half one.
TEST(JudexImport, StopAtEveryFileOperation) {
    std::string input = blockInput();
    bool firstBlockAlone = false;  // a stop between the two blocks was among them
    for (int n = 1;; ++n) {
        SCOPED_TRACE("stopped at operation " + std::to_string(n));
        DataDir d;
        storedRecords(d);
        int status = importStoppedAt(input, d, n, {});
        ASSERT_TRUE(WIFEXITED(status));
        int kept = checkPrefix(d, true);
        firstBlockAlone = firstBlockAlone || kept == kFirstBlock;
        if (WEXITSTATUS(status) != 137) {
            EXPECT_EQ(WEXITSTATUS(status), import_status::Done);
            EXPECT_EQ(kept, kBlockInput);
            break;
        }
        ASSERT_LT(n, 400) << "the import never completes";
    }
    EXPECT_TRUE(firstBlockAlone);
}

// A Rubrik whose files end in part of a record (left by another program) and whose records of
// a failed block are all dropped: its files are left as they were, the partial record's bytes
// included, though the block wrote over them before it failed.
TEST(JudexImport, ABlockDroppedWholeLeavesAPartialLastRecordAsItWas) {
    DataDir d;
    const std::string before[] = {std::string(197, 'a'), std::string(180, 'g'),
                                  std::string(180, 's'), std::string(3 * 1170 + 500, 't')};
    const char letters[] = {'A', 'G', 'S', 'T'};
    for (int i = 0; i < 4; ++i) d.write(rubrikFile(1, letters[i]), before[i]);
    // The first record goes to Rubrik 2, whose A file takes none of it: nothing after it stays.
    std::string input = std::string(kHeader) + csvRow("2", "ZWEI 1") + csvRow("1", "EINS 1");
    Faults::instance().add({FaultOp::Write, ENOSPC, 1, false, rubrikFile(2, 'A')});
    ImportRun run = runImport(input, d.path());
    Faults::instance().clear();
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_NE(run.messages.find("Nichts importiert"), std::string::npos) << run.messages;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.read(rubrikFile(1, letters[i])), before[i]) << letters[i];
    EXPECT_EQ(recordsIn(d.path(), 2), 0);
}

// A write cut short in the middle of the first block (Rubrik 2's G file takes half), and the
// process stopped hard at every file operation after it: after the journal's recovery the files
// hold nothing of the block (stopped before the journal was closed) or what the failed run keeps
// (after), never a mix.
TEST(JudexImport, StopAfterAWriteCutShort) {
    std::string input = blockInput();
    const Fault cutShort{FaultOp::Write, fault_kind::ShortWrite, 6, false, "JXKA"};
    int keptByTheFailure = 0;
    {
        DataDir d;
        storedRecords(d);
        Faults::instance().add(cutShort);
        EXPECT_EQ(runImport(input, d.path()).status, import_status::Failed);
        Faults::instance().clear();
        keptByTheFailure = checkPrefix(d, false);
    }
    ASSERT_GT(keptByTheFailure, 0);
    bool bothSeen[2] = {false, false};
    for (int n = 1;; ++n) {
        SCOPED_TRACE("stopped at operation " + std::to_string(n));
        DataDir d;
        storedRecords(d);
        int status = importStoppedAt(input, d, n, {cutShort});
        ASSERT_TRUE(WIFEXITED(status));
        int kept = checkPrefix(d, false);
        if (WEXITSTATUS(status) != 137) {
            EXPECT_EQ(WEXITSTATUS(status), import_status::Failed);
            EXPECT_EQ(kept, keptByTheFailure);
            break;
        }
        EXPECT_TRUE(kept == 0 || kept == keptByTheFailure) << kept;
        bothSeen[kept != 0] = true;
        ASSERT_LT(n, 400) << "the import never ends";
    }
    EXPECT_TRUE(bothSeen[0] && bothSeen[1]);
}
