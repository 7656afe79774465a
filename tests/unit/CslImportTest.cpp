// CSL-JSON of reference managers into judex-import: each legal_case a record by the conventions
// (the Gericht line of authority, genre and issued, a Fundstelle line of container-title, volume
// and page), other items passed over and counted, the Rubrik given or named by the note; and the
// round trip judex-export --csl | judex-import --csl that gives the same record files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/EntryScript.h"
#include "tests/support/ExchangeScript.h"
#include "tests/support/Play.h"
#include "tests/support/StreamText.h"
#include "tools/judex-export/RecordExport.h"
#include "tools/judex-import/CslInput.h"
#include "tools/judex-import/DirectoryImport.h"
#include "tools/judex-import/InputError.h"

namespace fs = std::filesystem;

namespace {

// The records of a CSL-JSON array as the source gives them.
std::vector<InputRecord> recordsOf(const std::string& json, const std::string& rubrik = "",
                                   std::string* passedOver = nullptr) {
    CslSource source(json, rubrik);
    std::vector<InputRecord> out;
    InputRecord in;
    while (source.next(in)) out.push_back(in);
    if (passedOver) *passedOver = source.passedOver();
    return out;
}

InputRecord recordOf(const std::string& item) {
    std::vector<InputRecord> records = recordsOf("[" + item + "]");
    EXPECT_EQ(records.size(), 1u) << item;
    return records.empty() ? InputRecord() : records[0];
}

int importCsl(const std::string& json, const fs::path& dir, std::string* messages = nullptr) {
    std::FILE* f = std::tmpfile();
    ImportRequest request;
    request.input = json;
    request.format = InputFormat::Csl;
    request.duplicates = DuplicateRule::SameDecision;
    request.inputName = "urteile.json";
    request.dir = dir.string();
    int status = importRecords(request, f);
    std::string said = readAndClose(f);
    if (messages) *messages = said;
    return status;
}

std::string exported(const fs::path& dir, ExportFormat format) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(exportDatabase(dir.string() + "/", format, f));
    return readAndClose(f);
}

// The record files of a directory by name.
std::map<std::string, std::string> recordFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".jxd")
            files[e.path().filename().string()] = slurpFile(e.path());
    return files;
}

std::string textOf(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += padded(cp(l), 78);
    return t;
}

}  // namespace

TEST(CslImport, ItemsBecomeRecordsByTheConventions) {
    struct Case {
        const char* item;
        const char* gericht;
        const char* text;
    };
    const Case cases[] = {
        {R"({"type":"legal_case","authority":"BGH","genre":"Urt.","issued":{"date-parts":[[1994,3,12]]}})",
         "BGH, Urteil vom 12.03.1994", ""},
        {R"({"type":"legal_case","authority":"LG Köln","genre":"Beschl.","issued":{"date-parts":[["1995","2","1"]]}})",
         "LG Köln, Beschluss vom 01.02.1995", ""},
        {R"({"type":"legal_case","authority":"OLG Hamm","issued":{"raw":"1993-07-05"}})",
         "OLG Hamm, 05.07.1993", ""},
        {R"({"type":"legal_case","authority":"OLG Hamm","genre":"Urteil","issued":"5.7.1993"})",
         "OLG Hamm, Urteil vom 05.07.1993", ""},
        // Without a whole date the court alone.
        {R"({"type":"legal_case","authority":"OLG Hamm","genre":"Urt.","issued":{"date-parts":[[1993]]}})",
         "OLG Hamm", ""},
        {R"({"type":"legal_case","authority":"Oberlandesgericht Frankfurt am Main","genre":"Beschluss","issued":{"date-parts":[[2003,1,2]]}})",
         "Oberlandesgericht Frankfurt am Main, Beschl. v. 02.01.2003", ""},
        // A Fundstelle line of container-title, volume and page, unless the abstract has one.
        {R"({"type":"legal_case","authority":"BGH","container-title":"NJW","volume":"1994","page":1341,"abstract":"Leitsatz"})",
         "BGH", "Leitsatz\n\nFundstelle: NJW 1994, 1341"},
        {R"({"type":"legal_case","container-title":"BGHZ","volume":125,"page":"1","abstract":"Fundstelle: NJW 1994, 1341"})",
         "", "Fundstelle: NJW 1994, 1341"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        InputRecord r = recordOf(std::string(c.item).insert(1, R"("note":"Mietrecht",)"));
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(r.gericht, c.gericht);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.rubrik, "Mietrecht");
    }
}

TEST(CslImport, FieldsRubrikAndWhatIsPassedOver) {
    std::string passed;
    std::vector<InputRecord> records = recordsOf(
        R"([{"type":"book","title":"Palandt"},
            {"id":"BGH-IX-ZR-55/93","type":"legal_case","number":"IX ZR 55/93","note":"Mietrecht",
             "title":"Sittenwidrige Bürgschaft naher Angehöriger eines Hauptschuldners im Familienverbund"},
            {"type":"article-journal"},
            {"type":"legal_case","number":1234,"title":["kein","Text"],"note":"3"},
            "kein Objekt",
            {"type":"legal_case"}])",
        "", &passed);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].place, "Eintrag 2 (BGH-IX-ZR-55/93)");
    EXPECT_EQ(records[0].aktenzeichen, "IX ZR 55/93");
    EXPECT_EQ(records[0].stichwort, "Sittenwidrige Bürgschaft naher Angehöriger eines");
    EXPECT_EQ(records[0].rubrik, "Mietrecht");
    EXPECT_EQ(records[1].aktenzeichen, "1234");
    EXPECT_EQ(records[1].fault, "\u201etitle\u201c ist kein Text");
    EXPECT_EQ(records[2].place, "Eintrag 5");
    EXPECT_EQ(records[2].fault, "kein JSON-Objekt");
    EXPECT_NE(records[3].fault.find("keine Rubrik"), std::string::npos) << records[3].fault;
    EXPECT_EQ(passed, "2 Einträge übersprungen: kein Urteil");
    // A Rubrik given goes before the note.
    EXPECT_EQ(recordsOf(R"([{"type":"legal_case","note":"Mietrecht"}])", "7")[0].rubrik, "7");
    // A long abstract ends in "..." and keeps its Fundstelle line.
    std::string abstract;
    for (int k = 1; k <= 20; ++k) abstract += "Zeile " + std::to_string(k) + "\\n";
    InputRecord longOne = recordOf(R"({"type":"legal_case","note":"1","container-title":"NJW",)"
                                   R"("volume":"2000","page":"1","abstract":")" +
                                   abstract + "\"}");
    EXPECT_EQ(longOne.text.substr(longOne.text.find("Zeile 14")),
              "Zeile 14 ...\nFundstelle: NJW 2000, 1");
}

TEST(CslImport, InputThatIsNoArrayIsRefused) {
    for (const char* bad : {"{\"type\":\"legal_case\"}", "[\n{\"type\":\n", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CslSource(bad, ""), InputError);
    }
    try {
        CslSource("[\n{},\n{\"a\" 1}]", "");
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_EQ(e.line(), 3);
    }
    DataDir d;
    std::string messages;
    EXPECT_EQ(importCsl("[{\"type\":\"legal_case\",\"note\":\"Rubrik 99\"}]", d.path(), &messages),
              import_status::Failed);
    EXPECT_NE(messages.find("urteile.json, Eintrag 1: unbekannte Rubrik"), std::string::npos)
        << messages;
}

// judex-export --csl into judex-import --csl gives the same record files, for Gericht lines in
// the long form or naming a court alone: types written out and shortened, dates, umlauts, empty
// lines in the text, a Fundstelle line, a full text, two decisions in one case, no fields at all.
TEST(CslImport, RoundTripGivesTheSameRecords) {
    std::vector<std::string> full;
    for (int k = 0; k < 15; ++k) full.push_back(std::string(78, static_cast<char>('a' + k)));
    DataDir a;
    a.addRecords(1, {{"IX ZR 55/93", "BGH, Urteil vom 12.03.1994", cp("Bürgschaft"),
                      textOf({"Leitsatz", "", "  eingerückt", "Fundstelle: NJW 1994, 1341"})},
                     {"IX ZR 55/93", "BGH, Beschluss vom 01.07.1994", "Berichtigung", ""},
                     {cp("9 O 45/94"), cp("LG Köln"), "Auffahrunfall", textOf(full)},
                     {"4 U 112/93", "OLG Hamm, 05.07.1993", "", ""},
                     {"5 AZR 1/20", cp("BAG, Versäumnisurteil vom 29.02.2020"), "", ""},
                     {"", "", "", ""}});
    a.addRecords(5, {{"VIII ZR 1/20", "BGH, Gerichtsbescheid vom 31.12.2020", "Miete", "x"},
                     {"Notiz", "OLG Hamm, 4. Senat", cp("Rückruf Müller"), ""}});
    DataDir b;
    std::string messages;
    ASSERT_EQ(importCsl(exported(a.path(), ExportFormat::Csl), b.path(), &messages),
              import_status::Done)
        << messages;
    EXPECT_EQ(messages, "8 Datensätze importiert, 0 übersprungen (schon gespeichert)\n");
    EXPECT_EQ(recordFiles(b.path()), recordFiles(a.path()));

    // The demo data directory, and a second time: every decision stored already.
    DataDir demo, copy;
    for (const auto& e : fs::directory_iterator(fs::path(JUDEX_SOURCE_DIR) / "data" / "demo"))
        if (e.path().extension() == ".jxd")
            fs::copy_file(e.path(), demo.path() / e.path().filename());
    std::string csl = exported(demo.path(), ExportFormat::Csl);
    ASSERT_EQ(importCsl(csl, copy.path()), import_status::Done);
    EXPECT_EQ(recordFiles(copy.path()), recordFiles(demo.path()));
    ASSERT_EQ(importCsl(csl, copy.path(), &messages), import_status::Done);
    EXPECT_EQ(messages.substr(0, messages.find('\n')),
              "0 Datensätze importiert, 7 übersprungen (schon gespeichert):");
    EXPECT_NE(messages.find("\n  Eintrag 4 (BGH-IX-ZR-55/93): IX ZR 55/93 \u2013 schon in Bank & "
                            "Versicherung, Nr. 1\n"),
              std::string::npos)
        << messages;
}
