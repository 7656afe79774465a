// The federal courts' decision files into judex-import: a decision's fields and text as a record
// (the XHTML of its sections as plain text, a Leitsatz too long cut with "..."), files that are no
// decision or try to be more (entity declarations, ZIP bombs, damaged ZIPs) named and refused,
// the ways they come (XML, the portal's ZIP, a ZIP of many, a folder), all or nothing, and the
// same decision not stored twice while a second decision in the same case comes in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ExchangeScript.h"
#include "tests/support/Play.h"
#include "tests/support/StreamText.h"
#include "tools/judex-export/RecordExport.h"
#include "tools/judex-import/DecisionFile.h"
#include "tools/judex-import/DecisionInput.h"
#include "tools/judex-import/DirectoryImport.h"
#include "tools/judex-import/RecordText.h"
#include "tools/judex-import/ZipInput.h"

namespace fs = std::filesystem;

namespace {

fs::path fixtures() {
    return fs::path(JUDEX_SOURCE_DIR) / "tests" / "fixtures";
}
std::string decisionFile(const std::string& name) {
    return (fixtures() / "decision" / name).string();
}
std::string zipFile(const std::string& name) {
    return (fixtures() / "decision-zip" / name).string();
}

// The record a decision file gives, or its fault.
InputRecord recordOf(const std::string& path) {
    DecisionSource source({path}, "1");
    InputRecord in;
    EXPECT_TRUE(source.next(in)) << path;
    InputRecord none;
    EXPECT_FALSE(source.next(none)) << path;
    return in;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// A decision with the given Leitsatz (XHTML), the rest as a court writes it.
std::string decisionWith(const std::string& leitsatz) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dokument><gertyp>BGH</gertyp>"
           "<entsch-datum>20210506</entsch-datum><aktenzeichen>IX ZR 72/20</aktenzeichen>"
           "<doktyp>Urteil</doktyp><leitsatz>" +
           leitsatz + "</leitsatz></dokument>";
}

struct ImportRun {
    int status = -1;
    std::string messages;
    ImportCounts counts;
};

ImportRun importDecisions(const std::vector<std::string>& files, const fs::path& dir,
                          const std::string& rubrik = "2") {
    std::FILE* f = std::tmpfile();
    ImportRequest request;
    request.format = InputFormat::Decisions;
    request.files = files;
    request.rubrik = rubrik;
    request.duplicates = DuplicateRule::SameDecision;
    request.inputName = files.empty() ? "" : files[0];
    request.dir = dir.string();
    ImportRun run;
    run.status = importRecords(request, f, &run.counts);
    run.messages = readAndClose(f);
    return run;
}

// Aktenzeichen and Gericht of the records of Rubrik r, as judex-export gives them.
std::vector<std::pair<std::string, std::string>> casesIn(const fs::path& dir, int r) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(exportDatabase(dir.string() + "/", ExportFormat::JsonLines, f));
    std::vector<std::pair<std::string, std::string>> cases;
    for (const std::string& line : linesOf(readAndClose(f))) {
        if (line.empty()) continue;
        nlohmann::json o = nlohmann::json::parse(line);
        if (o["Rubrik"] == RubrikTable().caption(r))
            cases.emplace_back(o["Aktenzeichen"].get<std::string>(),
                               o["Gericht"].get<std::string>());
    }
    return cases;
}

}  // namespace

TEST(DecisionFile, ADecisionBecomesItsRecord) {
    InputRecord r = recordOf(decisionFile("KORE600500.xml"));
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.place, decisionFile("KORE600500.xml"));
    EXPECT_EQ(r.rubrik, "1");
    EXPECT_EQ(r.aktenzeichen, "IX ZR 72/20");
    EXPECT_EQ(r.gericht, "BGH, Urteil vom 06.05.2021");
    EXPECT_EQ(r.stichwort, "Vorsatzanfechtung: Kenntnis des Anfechtungsgegners von der");
    // The list numbers joined to their text, the span and sup joined, soft hyphens, the
    // zero-width space and the table and image gone, the dash and quotes substituted.
    const std::vector<std::string> text = {
        "1. Schließt der Gläubiger mit dem Schuldner eine Ratenzahlungsvereinbarung,",
        "die den üblichen Gepflogenheiten entspricht, kann allein daraus nicht auf die",
        "Kenntnis des Gläubigers von der drohenden Zahlungsunfähigkeit geschlossen",
        "werden (§ 133 Abs. 1 InsO).",
        "2. Bittet der Schuldner um \"Stundung\" - etwa wegen eines vorübergehenden",
        "Engpasses -, ist das für sich kein Indiz der Zahlungseinstellung; anders",
        "liegt es, wenn er zugleich erklärt, seine fälligen Verbindlichkeiten &",
        "Steuern nicht mehr begleichen zu können1.",
        "",
        "Normen: § 133 Abs 1 InsO, § 143 Abs 1 InsO, § 129 Abs 1 InsO",
        "9. Zivilsenat, ECLI:DE:BGH:2021:060521UIXZR72.20.0",
    };
    EXPECT_EQ(linesOf(r.text), text);
}

TEST(DecisionFile, WithoutLeitsatzTheTenorAndTheFirstNorm) {
    InputRecord r = recordOf(decisionFile("KORE600501.xml"));
    EXPECT_EQ(r.gericht, "BGH, Beschluss vom 01.07.2021");
    EXPECT_EQ(r.stichwort, "§ 319 Abs 1 ZPO");
    EXPECT_EQ(linesOf(r.text)[0],
              "Das Urteil des Senats vom 6. Mai 2021 wird wegen offenbarer Unrichtigkeit");
}

// ISO-8859-1, an Aktenzeichen of two cases, a Leitsatz of five long paragraphs: the lines the
// record has left keep the first, the last of them ends in "...", the norms are cut at a comma.
TEST(DecisionFile, ALeitsatzTooLongEndsWithDots) {
    InputRecord r = recordOf(decisionFile("KARE600012345.xml"));
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.aktenzeichen, "5 AZR 1/19 und 5 AZR 2/19");
    EXPECT_EQ(r.stichwort, "Vergütung für die Teilnahme an einer Betriebsversammlung");
    std::vector<std::string> lines = linesOf(r.text);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0],
              "1. Ein Arbeitnehmer, der während der Arbeitszeit an einer Betriebsversammlung");
    EXPECT_EQ(lines[12], "erhalten hätte, wenn er gearbeitet hätte; das gilt auch für Zeiten ...");
    EXPECT_EQ(lines[13], "Normen: § 44 Abs 1 S 2 BetrVG, § 611a Abs 2 BGB, § 615 S 1 BGB");
    EXPECT_EQ(lines[14], "5. Senat, ECLI:DE:BAG:2019:180919U5AZR1.19.0");
    for (const std::string& l : lines) EXPECT_LE(record_text::cp437Of(l).size(), 78u) << l;
}

TEST(DecisionFile, SectionsAsPlainText) {
    struct Case {
        const char* leitsatz;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"<p>Ein  Satz\n\t über <em>zwei</em>\u00a0\u00a0Zeilen.</p>",
         {"Ein Satz über zwei Zeilen."}},
        {"<p>erst</p><p>dann</p><div>zuletzt<br/>neue Zeile</div>",
         {"erst", "dann", "zuletzt", "neue Zeile"}},
        {"<dl><dt>1.</dt><dd><p>Eins</p></dd><dt>2.</dt><dd><p>Zwei</p></dd></dl>",
         {"1. Eins", "2. Zwei"}},
        {"<p>Mit<table><tr><td>Tabelle</td></tr></table> und <img src=\"a.jpg\" alt=\"Bild\"/>"
         "Bild</p>",
         {"Mit und Bild"}},
        {"<p>Wei&#173;cher Tren\u00adner, null\u200bbreit, <![CDATA[a < b]]> &lt;c&gt;</p>",
         {"Weicher Trenner, nullbreit, a < b <c>"}},
        {"<p>m<sup>2</sup> und H<sub>2</sub>O, <a href=\"x\">verwiesen</a></p>",
         {"m2 und H2O, verwiesen"}},
        // An entity the XML does not declare stays as written: nothing is looked up.
        {"<p>Leer&nbsp;zeichen</p>", {"Leer&nbsp;zeichen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leitsatz);
        InputRecord r;
        decisionRecord(readDecision(decisionWith(c.leitsatz)), r);
        EXPECT_EQ(linesOf(r.text), c.lines);
    }
}

// Files that are no decision, or that try to make the reader fetch or expand what they declare,
// are named with their reason and give no record.
TEST(DecisionFile, WhatIsNoDecisionIsRefused) {
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {decisionFile("malformed/external-entity.xml"), "deklariert eigene Entities"},
        {decisionFile("malformed/entity-bomb.xml"), "deklariert eigene Entities"},
        {decisionFile("malformed/bad-date.xml"),
         "das Entscheidungsdatum \u201e20210230\u201c ist kein Datum"},
        {decisionFile("malformed/no-aktenzeichen.xml"), "ohne Aktenzeichen"},
        {decisionFile("malformed/other-xml.xml"), "das XML hat <html> statt <dokument>"},
        {decisionFile("malformed/cut-off.xml"), "kein wohlgeformtes XML (Zeile "},
        {decisionFile("nicht-da.xml"), "nicht gefunden (Fehler 53)"},
        {zipFile("malformed/zip-bomb.zip"), "100fache seiner gepackten Größe"},
        {zipFile("malformed/zip-bomb-lying.zip"), "100fache seiner gepackten Größe"},
        {zipFile("malformed/cut-off.zip"), "kein vollständiges ZIP-Archiv"},
        {zipFile("malformed/wrong-checksum.zip"), "ZIP-Archiv beschädigt"},
        {zipFile("malformed/no-decision.zip"), "enthält keine Entscheidung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        InputRecord r = recordOf(c.path);
        EXPECT_NE(r.fault.find(c.reason), std::string::npos) << r.fault;
        EXPECT_EQ(r.place.rfind(c.path, 0), 0u) << r.place;
        EXPECT_EQ(r.aktenzeichen, "");
    }
    // A deep nest of inline elements is walked without recursion.
    EXPECT_EQ(recordOf(decisionFile("malformed/deep.xml")).fault, "");
}

// The bounds hold while inflating: the lying bomb claims 1000 bytes and is stopped at the limit.
TEST(DecisionZip, EntriesOverTheLimitsAreRefusedWhileInflating) {
    std::string lying = slurpFile(zipFile("malformed/zip-bomb-lying.zip"));
    ZipArchive zip(lying, {uint64_t{1} << 20, 1000000});
    ASSERT_EQ(zip.entries(), 1u);
    EXPECT_EQ(zip.entry(0).size, 1000u);
    try {
        zip.read(0);
        ADD_FAILURE() << "read past the limit";
    } catch (const ZipError& e) {
        EXPECT_NE(std::string(e.what()).find("mehr als 1 MB"), std::string::npos) << e.what();
    }
    // Within the limits the portal's ZIP gives its decision and its image.
    std::string portal = slurpFile(zipFile("jb-KORE600500.zip"));
    ZipArchive ok(portal);
    ASSERT_EQ(ok.entries(), 2u);
    EXPECT_EQ(ok.entry(0).name, "KORE600500.xml");
    EXPECT_EQ(ok.read(0), slurpFile(decisionFile("KORE600500.xml")));
    // The same by its claimed size alone.
    ZipArchive small(portal, {2000, 100});
    EXPECT_THROW(small.read(0), ZipError);
}

TEST(DecisionImport, TheWaysDecisionsCome) {
    DataDir d;
    // A folder (its XML files in the order of their names), the portal's ZIP, a ZIP of many with
    // an XML file in a folder and a portal ZIP inside.
    fs::path folder = d.path() / "entscheidungen";
    fs::create_directories(folder / "unterordner");
    fs::copy_file(decisionFile("KORE600501.xml"), folder / "b.xml");
    fs::copy_file(decisionFile("KARE600012345.xml"), folder / "a.XML");
    fs::copy_file(decisionFile("KORE600500.xml"), folder / "unterordner" / "nicht.xml");
    std::ofstream(folder / "liesmich.txt") << "keine Entscheidung";
    DataDir target;
    ImportRun run = importDecisions({folder.string()}, target.path());
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    EXPECT_EQ(run.messages, "2 Datensätze importiert, 0 übersprungen (schon gespeichert)\n");
    using Case = std::pair<std::string, std::string>;
    EXPECT_EQ(casesIn(target.path(), 2),
              (std::vector<Case>{{"5 AZR 1/19 und 5 AZR 2/19", "BAG, Urteil vom 18.09.2019"},
                                 {"IX ZR 72/20", "BGH, Beschluss vom 01.07.2021"}}));

    DataDir many;
    run = importDecisions({zipFile("sammlung.zip")}, many.path(), "Bank & Versicherung");
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    EXPECT_EQ(run.counts.imported, 3);
    EXPECT_EQ(recordsIn(many.path(), 2), 3);
}

// The decision stored already is left out, in its Rubrik, and named with where it is stored; a
// second decision in the same case (a Berichtigungsbeschluss after the Urteil) comes in, and so
// does the same one in another Rubrik; the same file twice is named with the first.
TEST(DecisionImport, TheSameDecisionIsNotStoredTwice) {
    DataDir d;
    ImportRun run = importDecisions({decisionFile("KORE600500.xml")}, d.path());
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    run = importDecisions({zipFile("jb-KORE600500.zip"), decisionFile("KORE600501.xml"),
                           decisionFile("KORE600501.xml")},
                          d.path());
    ASSERT_EQ(run.status, import_status::Done) << run.messages;
    EXPECT_EQ(run.messages,
              "1 Datensatz importiert, 2 übersprungen (schon gespeichert):\n  " +
                  zipFile("jb-KORE600500.zip") +
                  ", KORE600500.xml: IX ZR 72/20 \u2013 schon in Bank & Versicherung, Nr. 1\n  " +
                  decisionFile("KORE600501.xml") + ": IX ZR 72/20 \u2013 schon in " +
                  decisionFile("KORE600501.xml") + "\n");
    using Case = std::pair<std::string, std::string>;
    EXPECT_EQ(casesIn(d.path(), 2),
              (std::vector<Case>{{"IX ZR 72/20", "BGH, Urteil vom 06.05.2021"},
                                 {"IX ZR 72/20", "BGH, Beschluss vom 01.07.2021"}}));
    run = importDecisions({decisionFile("KORE600500.xml")}, d.path(), "3");
    EXPECT_EQ(run.counts.imported, 1);
}

// One file that is no decision among good ones: each bad one named, nothing written.
TEST(DecisionImport, AllOrNothing) {
    DataDir d;
    ImportRun run =
        importDecisions({decisionFile("KORE600500.xml"), decisionFile("malformed/bad-date.xml"),
                         zipFile("malformed/zip-bomb.zip")},
                        d.path());
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_NE(run.messages.find("judex-import: " + decisionFile("malformed/bad-date.xml") +
                                ": das Entscheidungsdatum"),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find(zipFile("malformed/zip-bomb.zip") + ", KORE999999.xml: "),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find("Nichts importiert"), std::string::npos);
    EXPECT_EQ(recordsIn(d.path(), 2), 0);
    // An unknown Rubrik is a fault of every decision.
    run = importDecisions({decisionFile("KORE600500.xml")}, d.path(), "11");
    EXPECT_EQ(run.status, import_status::Failed);
    EXPECT_NE(run.messages.find("unbekannte Rubrik"), std::string::npos) << run.messages;
}

TEST(RecordText, FieldsAndLinesFitTheRecord) {
    using namespace record_text;
    EXPECT_EQ(cutAtBlank("eins zwei drei", 8), "eins");
    EXPECT_EQ(cutAtBlank("eins zwei drei", 9), "eins zwei");
    EXPECT_EQ(cutAtBlank("eins zwei drei", 10), "eins zwei");
    EXPECT_EQ(cutAtBlank("eins zwei drei", 4), "eins");
    EXPECT_EQ(cutAtBlank("einszweidrei", 5), "einsz");
    EXPECT_EQ(listLine("Normen: ", "§ 1 BGB, § 2 BGB, § 3 BGB", 26), "Normen: § 1 BGB, § 2 BGB");
    EXPECT_EQ(listLine("Normen: ", "§ 1 BGB, § 2 BGB", 40), "Normen: § 1 BGB, § 2 BGB");
    EXPECT_EQ(listLine("N: ", "Langesgesetz Abs 1", 12), "N:");
    // A paragraph of one word filling the line: the dots take its end.
    std::string word(78, 'x');
    EXPECT_EQ(fittedLines({word, word}, {"Ende"}, 2, 78),
              (std::vector<std::string>{std::string(74, 'x') + " ...", "Ende"}));
    // A blank line before the tail only where there is room; empty paragraphs stay.
    EXPECT_EQ(fittedLines({"a", "", "b"}, {"t"}, 4, 78),
              (std::vector<std::string>{"a", "", "b", "t"}));
    EXPECT_EQ(fittedLines({"a", "", "b"}, {"t"}, 5, 78),
              (std::vector<std::string>{"a", "", "b", "", "t"}));
    EXPECT_EQ(fittedLines({}, {"t"}, 15, 78), (std::vector<std::string>{"t"}));
}
