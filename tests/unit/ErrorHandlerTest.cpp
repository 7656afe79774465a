// The error handler: the box for every error number, where the program resumes after a failed
// record read in the viewer, and the clean-up of every error context.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/ExportDialog.h"
#include "exchange/ImportDialog.h"
#include "help/HelpViewer.h"
#include "platform/Cp437.h"
#include "platform/FilePrinter.h"
#include "platform/Pcx.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/ViewerTestSupport.h"
#include "ui/App.h"
#include "ui/ErrorCleanup.h"
#include "ui/ErrorHandler.h"
#include "ui/TitlePicture.h"

using namespace viewertest;

namespace {

// The three lines of every error box in the trace, in order.
std::vector<std::vector<std::string>> errorBoxes(const std::string& trace) {
    std::vector<std::vector<std::string>> boxes;
    auto textAt = [&](size_t from, const std::string& prefix) {
        size_t at = trace.find(prefix, from);
        size_t start = at + prefix.size();
        return trace.substr(start, trace.find("\"\n", start) - start);
    };
    const std::string head = "text 110 210 1 \"";
    for (size_t at = trace.find(head); at != std::string::npos; at = trace.find(head, at + 1))
        boxes.push_back({cp(textAt(at, head)), cp(textAt(at, "text 130 210 1 \"")),
                         cp(textAt(at, "text 150 210 1 \""))});
    return boxes;
}

}  // namespace

TEST(ErrorHandler, EveryNumberShowsItsTwoLines) {
    struct Case {
        int number;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {7, "OUT OF MEMORY", ""},
        {25, "Peripherieprobleme", "Hardware-Fehler Drucker?"},
        {27, "Kein Papier im Drucker,", "nicht eingeschaltet o.a."},
        {53, "Datei nicht gefunden", ""},
        {55, "Datei bereits geöffnet", ""},
        {57, "Geräte I/O-Fehler", "z.B. Drucker ??"},
        {61, "Diskette/Festplatte voll", ""},
        {62, "Dateiende überschritten", "Fehler im Datenfile"},
        {64, "Unzulässiger Dateiname", ""},
        {70, "Diskette schreibgeschützt", ""},
        {71, "Keine Diskette oder", "Laufwerksklappe offen"},
        {72, "Spur/Sektor defekt", "auf Diskette oder Platte"},
        {75, "Datei gegen Zugriff gesperrt", "Keine Diskette vorhanden ??"},
        {76, "Suchweg existiert nicht bzw.", "Laufwerk nicht ansprechbar"},
        {52, "Allgemeiner Fehler", ""},  // numbers the table does not name
        {5, "Allgemeiner Fehler", ""},
    };
    DataDir d;
    addNumbered(d, 1, 3);
    // A print sets context 2, so every failed read comes back to the viewer for the next one.
    std::string script = toViewer() + "key b\n";
    for (const Case& c : cases)
        script +=
            "fault read dos:" + std::to_string(c.number) + " 1 JXKAAT\nkey Right\nkey Enter\n";
    auto r = play(d, script);
    ASSERT_EQ(r.exitCode, 0);
    auto boxes = errorBoxes(r.trace);
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(boxes[i][0], " !!! FEHLER !!! Nr.: " + std::to_string(c.number));
        EXPECT_EQ(boxes[i][1], cp(c.line1)) << c.number;
        EXPECT_EQ(boxes[i][2], cp(c.line2)) << c.number;
    }
}

TEST(ErrorHandler, ReadErrorWhilePagingResumesWhereTheContextSays) {
    struct Case {
        const char* before;  // what the user did in the viewer before the read failed
        bool backInViewer;
    };
    for (const Case& c : {Case{"", false}, Case{"key b\n", true}}) {
        DataDir d;
        addNumbered(d, 1, 3);
        auto r = play(d, toViewer() + c.before +
                             "fault read EIO every JXKAAT\nkey Right\ncells box\nkey Enter\n"
                             "fault clear\ncells resumed\nkey Right\ncells paged\n");
        ASSERT_EQ(r.exitCode, 0) << c.before;
        size_t box = r.trace.find("text 110 210 1 \" !!! FEHLER !!! Nr.: 57\"");
        ASSERT_NE(box, std::string::npos) << c.before;
        bool mainScreen = r.trace.find("\"Thema: Auswahl\"", box) != std::string::npos;
        EXPECT_EQ(mainScreen, !c.backInViewer) << c.before;
        if (c.backInViewer) {
            // The screen as the failed paging left it: the labels of an empty form; the files
            // are still open, and paging goes on from the record shown before the failure.
            EXPECT_EQ(shownAktenzeichen(r, "resumed"), "");
            EXPECT_EQ(r.cellRow("resumed", 4).substr(1, 13), "Aktenzeichen:");
            EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 2/95");
        } else {
            // The main screen, whose menu takes the keys that follow.
            EXPECT_EQ(r.cellRow("resumed", 4).find("Aktenzeichen:"), std::string::npos);
            EXPECT_EQ(countOf(r.trace, "\"Thema: Verkehrsrecht\""), 1);
            EXPECT_EQ(shownAktenzeichen(r, "paged"), "");
        }
    }
}

TEST(ErrorHandler, ErrorAfterTheExportWindowClosedPutsNoOldWindowBackgroundOverTheForm) {
    DataDir d;
    addNumbered(d, 1, 3);
    // "Export" leaves its context in force; the failed paging after it comes back to the
    // viewer with the empty form it left, not with a saved copy of the screen over it.
    auto r =
        play(d, toViewer() +
                    "key e\nkey Esc\nfault read EIO 1 JXKAAT\nkey Right\nkey Enter\ncells after\n"
                    "key Home\ncells paged\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_NE(r.trace.find("FEHLER !!! Nr.: 57"), std::string::npos);
    EXPECT_EQ(r.trace.find("Thema: Auswahl", r.trace.find("FEHLER")), std::string::npos);
    EXPECT_EQ(r.cellRow("after", 6).substr(1, 13), "Stichwort   :");
    // The labels alone, not record 1 from the window's old copy of the form.
    EXPECT_EQ(trimRight(r.cellRow("after", 6)), " Stichwort   :");
    EXPECT_EQ(shownAktenzeichen(r, "paged"), "AZ 1/95");
}

// The clean-up of each context, run on the handler directly.
TEST(ErrorHandler, EveryContextCleansUpAsItSays) {
    struct Case {
        int context;
        bool currentOpen, secondOpen;  // the record sets afterwards
        int blockBottom;               // last row of the saved dialog block put back, 0 none
        bool dialogButtonsOff;         // 24 and 25
        bool helpButtonsOff;           // 97 to 99
        bool dataDirAgain;
        void (*dialog)(App&) = nullptr;  // the clean-up the dialog of the context sets up
    };
    const Case cases[] = {
        {0, false, false, 0, false, false, true},
        {2, true, true, 0, false, false, false},
        {4, true, true, 0, false, false, false},
        {5, true, true, 0, false, false, false},
        {6, false, false, 295, true, false, false,
         [](App& app) { closeImportDialogAfterError(app, 6); }},
        {7, true, false, 265, true, false, false, closeExportDialogAfterError},
        {8, false, false, 295, true, false, false,
         [](App& app) { closeImportDialogAfterError(app, 8); }},
        {9, true, true, 0, false, true, false, closeHelpViewerAfterError},
    };
    for (const Case& c : cases) {
        DataDir d;
        VirtualClock clock;
        // The confirming Enter, then a key for the screen that resumes.
        HeadlessBackend backend(parseScript("key Enter\nkey x\n"), {}, clock);
        Dos dos;
        Kit kit(backend, dos);
        FilePrinter printer((d.path() / "printer.txt").string());
        App app(kit, dos, printer);
        kit.GtInit();
        app.store.dataDir = d.path().string() + "/";
        app.store.openRubrik(1);
        app.store.openRubrikAt(app.store.dataDir, 2);
        for (int b : {24, 25, 97, 98, 99}) kit.GtDefineButton(0, 0, 1, 1, 0, b);
        // The dialog's saved background in the hidden area, the dialog on the screen.
        kit.fillBox(0, 350, 540, 585, 5);
        kit.fillBox(50, 60, 590, 300, 3);
        app.store.dataDir = "/elsewhere/";
        app.state.errorContext = c.context;
        if (c.dialog) {
            // The error cuts the dialog short; its frame is gone when the handler runs.
            try {
                ErrorCleanup cleanup(app.errorCleanups, c.context, [&app, &c] { c.dialog(app); });
                throw DosError(61);
            } catch (const DosError&) {
            }
        }

        errorHandler(app, 61);

        SCOPED_TRACE("context " + std::to_string(c.context));
        EXPECT_EQ(app.store.current.isOpen(), c.currentOpen);
        EXPECT_EQ(app.store.second.isOpen(), c.secondOpen);
        const Screen& s = kit.screen();
        // The main screen's clean-up draws the title picture again; the working directory of
        // the test has none, so it is the built-in one.
        auto title = decodePcx(builtInTitlePicture());
        ASSERT_TRUE(title);
        auto corner = [&](int x, int y) {
            if (c.blockBottom) return 5;
            return c.dataDirAgain ? static_cast<int>(title->pixels[y * title->width + x]) : 3;
        };
        EXPECT_EQ(s.at(50, 60), corner(50, 60));
        EXPECT_EQ(s.at(590, 60), corner(590, 60));
        if (c.blockBottom) {
            EXPECT_EQ(s.at(590, c.blockBottom), 5);
            EXPECT_EQ(s.at(590, c.blockBottom + 1), 3);  // nothing below the saved block
        }
        EXPECT_EQ(!kit.button(24).active && !kit.button(25).active, c.dialogButtonsOff);
        EXPECT_EQ(!kit.button(97).active && !kit.button(99).active, c.helpButtonsOff);
        EXPECT_EQ(app.store.dataDir == "/elsewhere/", !c.dataDirAgain);
        EXPECT_FALSE(kit.button(0).active);  // the OK button is gone
        // The confirming key was taken; the next one is the screen's.
        auto next = kit.readKey();
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->ch, 'x');
    }
}
