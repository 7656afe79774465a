// The CUPS printer against a real cupsd of the test's own: the bytes of a sheet reach the
// printer's file unchanged, and each way the printer can fail gives its error number.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PrivateCups.h"
#include "platform/DosError.h"
#include "platform/cups/CupsPrinter.h"

namespace {

class CupsPrinterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!PrivateCups::missingTools().empty()) return;
        cups_ = new PrivateCups();
    }
    static void TearDownTestSuite() {
        delete cups_;
        cups_ = nullptr;
    }
    void SetUp() override {
        std::string missing = PrivateCups::missingTools();
        if (!missing.empty()) GTEST_SKIP() << "CUPS tools missing: " << missing;
        ASSERT_TRUE(cups_->running()) << cups_->error();
        cupsSetServer(cups_->server().c_str());
    }

    // Prints the lines as one sheet; the error number thrown, or 0.
    static int printSheet(Printer& p, const std::vector<std::string>& lines,
                          const std::function<void()>& beforeEnd = {}) {
        try {
            p.beginSheet();
            for (const auto& l : lines) p.printLine(l);
            if (beforeEnd) beforeEnd();
            p.endSheet();
        } catch (const DosError& e) {
            p.abandonSheet();
            return e.number();
        }
        return 0;
    }

    static PrivateCups* cups_;
};

PrivateCups* CupsPrinterTest::cups_ = nullptr;

const std::vector<std::string> kSheet = {
    "JUDEX-Datenausdruck",
    "-------------------",
    "",
    // CP437 umlauts, sharp s, paragraph and degree signs, as the form holds them
    "Aktenzeichen: M\x81ller \x84\x94\x81\xE1 \x8E\x99\x9A \x15 20\xF8",
    std::string("Stichwort   : ") + std::string(64, ' '),
    "\xC9\xCD\xCD\xBB \xFF\x01\x7F end",
    "Programm  : JUDEX V2.0 d",
};

std::string expectedBytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

TEST_F(CupsPrinterTest, SheetReachesThePrinterByteForByte) {
    auto printer = makeCupsPrinter();
    ASSERT_EQ(printSheet(*printer, kSheet), 0);
    ASSERT_TRUE(cups_->waitIdle(20000)) << "the job did not finish";
    EXPECT_EQ(cups_->output(), expectedBytes(kSheet));
    EXPECT_EQ(printer->destinationName(), PrivateCups::Queue);

    // The next sheet is a job of its own with only its own bytes.
    std::vector<std::string> second = {"JUDEX-Editorausdruck", "--------------------", ""};
    ASSERT_EQ(printSheet(*printer, second), 0);
    ASSERT_TRUE(cups_->waitIdle(20000));
    EXPECT_EQ(cups_->output(), expectedBytes(second));
}

// A queue with a driver renders text itself: it gets the same sheet as UTF-8 plain text.
TEST_F(CupsPrinterTest, QueueWithADriverGetsTheSheetAsUtf8Text) {
    ASSERT_TRUE(cups_->run(std::string("lpadmin -d ") + PrivateCups::TextQueue));
    auto printer = makeCupsPrinter();
    int status = printSheet(*printer, kSheet);
    std::string sentTo = printer->destinationName();
    ASSERT_TRUE(cups_->waitIdle(20000)) << "the job did not finish";
    cups_->run(std::string("lpadmin -d ") + PrivateCups::Queue);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(sentTo, PrivateCups::TextQueue);
    EXPECT_EQ(cups_->textOutput(),
              "JUDEX-Datenausdruck\n-------------------\n\n"
              "Aktenzeichen: M\u00fcller \u00e4\u00f6\u00fc\u00df \u00c4\u00d6\u00dc "
              "\u00a7 20\u00b0\n"
              "Stichwort   : " +
                  std::string(64, ' ') +
                  "\n"
                  "\u2554\u2550\u2550\u2557 \u00a0\u263a\u2302 end\n"
                  "Programm  : JUDEX V2.0 d\n");
    EXPECT_EQ(cups_->output(), "") << "nothing went to the raw queue";
}

TEST(CupsQueueKind, RawQueuesAreThoseWithoutADriverOrWithoutPlainText) {
    struct Case {
        const char* model;
        bool plainText;
        bool raw;
    } cases[] = {
        {"Local Raw Printer", true, true},  // lpadmin -m raw: takes anything, passes it on
        {"Raw File", false, true},          // a PPD for a text-mode printer: raw jobs only
        {"Generic PostScript Printer", true, false},
        {"HP LaserJet Pro M404 IPP Everywhere", true, false},
        {nullptr, true, false},
        {nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model ? c.model : "(no model)");
        EXPECT_EQ(isRawQueue(c.model, c.plainText), c.raw);
    }
    using namespace std::string_literals;
    EXPECT_EQ(sheetAsPlainText("K\x94ln\r\n\r\n\xE1\x00\x15\r\n"s), "K\u00f6ln\n\n\u00df \u00a7\n");
}

TEST_F(CupsPrinterTest, AbandonedSheetSendsNothing) {
    auto printer = makeCupsPrinter();
    ASSERT_EQ(printSheet(*printer, {"vorher"}), 0);
    ASSERT_TRUE(cups_->waitIdle(20000));
    printer->beginSheet();
    printer->printLine("verworfen");
    printer->abandonSheet();
    printer->endSheet();
    ASSERT_TRUE(cups_->waitIdle(20000));
    EXPECT_EQ(cups_->output(), expectedBytes({"vorher"}));
}

TEST_F(CupsPrinterTest, PrinterFailuresGiveTheirErrorNumbers) {
    const std::string q = PrivateCups::Queue;
    const std::string lpoptions = (cups_->home() / ".cups" / "lpoptions").string();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> beforeEnd;  // runs after the lines, before the job is sent
        std::function<void()> cleanUp;
        int expected;
        // What standard error says of a printer that cannot be reached (27): which one and why.
        std::string stderrSays;
    };
    const std::vector<Case> cases = {
        {"printer stopped (cupsdisable): a stopped queue would hold the job",
         [&] { cups_->run("cupsdisable " + q); },
         {},
         [&] { cups_->run("cupsenable " + q); },
         27,
         "judex: Drucker „" + q + "“ nicht erreichbar: angehalten\n"},
        {"printer stopped while the sheet was built",
         {},
         [&] { cups_->run("cupsdisable " + q); },
         [&] { cups_->run("cupsenable " + q); },
         27,
         "judex: Drucker „" + q + "“ nicht erreichbar: angehalten\n"},
        {"queue not accepting jobs (cupsreject)",
         [&] { cups_->run("cupsreject " + q); },
         {},
         [&] { cups_->run("cupsaccept " + q); },
         27,
         "judex: Drucker „" + q + "“ nicht erreichbar: nimmt keine Aufträge an\n"},
        {"no CUPS server",
         [] { cupsSetServer("127.0.0.1:1"); },
         {},
         [&] { cupsSetServer(cups_->server().c_str()); },
         27,
         "judex: Standarddrucker nicht erreichbar: der Druckdienst CUPS läuft nicht "
         "(127.0.0.1:1)\n"},
        {"default destination that does not exist",
         [&] {
             std::filesystem::create_directories(cups_->home() / ".cups");
             std::ofstream(lpoptions) << "Default no-such-printer\n";
         },
         {},
         [&] { std::filesystem::remove(lpoptions); },
         27,
         "judex: Drucker „no-such-printer“ nicht erreichbar: "},
        {"job refused by the server (queue full)",
         [&] {
             // One held job fills the queue (at most one job per printer on this server).
             std::ofstream(cups_->home() / "held.txt") << "held\r\n";
             cups_->run("lp -d " + q + " -o raw -H indefinite " +
                        (cups_->home() / "held.txt").string());
         },
         {},
         [&] { cups_->run("cancel -a " + q); },
         25,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto printer = makeCupsPrinter();
        ASSERT_EQ(printSheet(*printer, {"vorher"}), 0);
        ASSERT_TRUE(cups_->waitIdle(20000));
        if (c.setUp) c.setUp();
        testing::internal::CaptureStderr();
        EXPECT_EQ(printSheet(*printer, kSheet, c.beforeEnd), c.expected);
        std::string said = testing::internal::GetCapturedStderr();
        if (c.stderrSays.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_EQ(said.substr(0, c.stderrSays.size()), c.stderrSays) << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << "one line per failure";
        if (c.cleanUp) c.cleanUp();
        ASSERT_TRUE(cups_->waitIdle(20000));
        // Nothing of the failed sheet was printed, and the printer works again afterwards.
        EXPECT_EQ(cups_->output(), expectedBytes({"vorher"}));
        EXPECT_EQ(printSheet(*printer, {"danach"}), 0);
        ASSERT_TRUE(cups_->waitIdle(20000));
        EXPECT_EQ(cups_->output(), expectedBytes({"danach"}));
    }
}

}  // namespace

// The whole program prints: judex-play runs JUDEX with its real printer (no --printer), which
// is the CUPS printer; the sheet of the record viewer must reach the queue's file exactly as
// the same session writes it to a printer file.
class ProgramPrintsThroughCups : public CupsPrinterTest {
  protected:
    struct Run {
        int status = -1;
        std::string printed, trace;
    };
    // Runs the script on a fresh copy of the demo data; `printerFile` empty means the real
    // printer.
    Run play(const std::string& script, const std::string& printerFile = {}) {
        namespace fs = std::filesystem;
        fs::path work = cups_->home() / ("play-" + std::to_string(++runs_));
        fs::create_directories(work / "out");
        fs::copy(JUDEX_DEMO_DIR, work / "data", fs::copy_options::recursive);
        std::ofstream(work / "script.play") << script;
        std::string cmd = std::string("'") + JUDEX_PLAY + "' --dir '" + (work / "data").string() +
                          "' --out '" + (work / "out").string() + "' --trace '" +
                          (work / "trace.txt").string() + "'";
        if (!printerFile.empty()) cmd += " --printer '" + (work / printerFile).string() + "'";
        cmd += " '" + (work / "script.play").string() + "' >/dev/null 2>&1";
        Run r;
        r.status = std::system(cmd.c_str());
        auto slurp = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        if (!printerFile.empty()) r.printed = slurp(work / printerFile);
        r.trace = slurp(work / "trace.txt");
        return r;
    }
    static inline int runs_ = 0;
};

// Start-up, Rubrik 1, its second record (umlauts in the court's name), print, wait.
const char kPrintScript[] =
    "key Enter\nkey Enter\nkey 1\nkey Right\nkey b\nkey Enter\nkey Esc\nkey Esc\n";

TEST_F(ProgramPrintsThroughCups, ViewerSheetReachesTheQueueUnchanged) {
    Run file = play(kPrintScript, "printer.prn");
    ASSERT_EQ(file.status, 0);
    ASSERT_NE(file.printed.find("JUDEX-Datenausdruck\r\n"), std::string::npos) << file.printed;
    ASSERT_NE(file.printed.find("K\x94ln"), std::string::npos) << "record 2 of Rubrik 1";

    Run real = play(kPrintScript);
    ASSERT_EQ(real.status, 0);
    ASSERT_TRUE(cups_->waitIdle(20000));
    EXPECT_EQ(cups_->output(), file.printed);
}

TEST_F(ProgramPrintsThroughCups, SheetReachesAQueueWithADriverAsTextAndSaysWhere) {
    Run file = play(kPrintScript, "printer.prn");
    ASSERT_EQ(file.status, 0);
    ASSERT_TRUE(cups_->run(std::string("lpadmin -d ") + PrivateCups::TextQueue));
    Run real = play(kPrintScript);
    bool idle = cups_->waitIdle(20000);
    cups_->run(std::string("lpadmin -d ") + PrivateCups::Queue);
    ASSERT_EQ(real.status, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(cups_->textOutput(), sheetAsPlainText(file.printed));
    EXPECT_NE(cups_->textOutput().find("K\u00f6ln"), std::string::npos);
    EXPECT_NE(real.trace.find("print 24 20 0 \"Ausdruck an judex-text gesendet\""),
              std::string::npos)
        << real.trace;
}

TEST_F(ProgramPrintsThroughCups, StoppedPrinterShowsErrorBox27) {
    Run before = play(kPrintScript);
    ASSERT_EQ(before.status, 0);
    ASSERT_TRUE(cups_->waitIdle(20000));
    std::string printedBefore = cups_->output();
    ASSERT_TRUE(cups_->run(std::string("cupsdisable ") + PrivateCups::Queue));
    Run real = play(kPrintScript);
    cups_->run(std::string("cupsenable ") + PrivateCups::Queue);
    ASSERT_EQ(real.status, 0);
    EXPECT_NE(real.trace.find("Nr.: 27\""), std::string::npos) << real.trace;
    EXPECT_NE(real.trace.find("\"Kein Papier im Drucker,\""), std::string::npos);
    ASSERT_TRUE(cups_->waitIdle(20000));
    EXPECT_EQ(cups_->output(), printedBefore) << "nothing more printed";
}
