#include "exchange/ImportRun.h"

#include <vector>

#include "exchange/AsciiSource.h"
#include "exchange/DuplicateQuery.h"
#include "exchange/ImportTarget.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "store/ImportLoop.h"
#include "store/RubrikReader.h"
#include "store/RubrikSource.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

namespace {

constexpr int kBlack = 0, kBlue = 1, kRed = 4;
constexpr int kNumberBox = 25, kRubrikBox = 24;
// The running number on the screen is redrawn every this many records, and exactly before
// anything is asked or the import ends.
constexpr int64_t kProgressStep = 256;

void text(App& app, int y, int x, int colour, const std::string& s) {
    app.kit.GtText(y, x, colour, 3, 8, s);
}

void boxCaption(App& app, int box, const std::string& caption) {
    app.kit.GtMouseHide();
    app.kit.GtDrawButton(box);
    app.kit.GtCaption(13, 3, 8, caption);
}

DuplicatePolicy policyOf(const App& app) {
    DuplicatePolicy policy;
    if (app.state.azCheck == on_off::On) policy.mode = DuplicatePolicy::Mode::Ask;
    return policy;
}

// The duplicate query for a record about to be imported.
DuplicateAnswer askAbout(App& app, const ImportRecord& record, const StoredRecord& stored) {
    const auto& p = record.parts;
    Datensatz planned =
        datensatzOf(p[record_part::A], p[record_part::G], p[record_part::S], p[record_part::T]);
    return askDuplicate(app, stored.header(), stored.hit().rubrik, planned, record.rubrik);
}

// The ASCII import's boxes: the running number of the record being read (less the records the
// duplicate query passed over or stopped at) and the caption of its Rubrik.
class AsciiScreen : public ImportObserver {
  public:
    explicit AsciiScreen(App& app) : app_(app) {}

    void progress(const ImportRecord& record, bool fault) override {
        ++lfdNr_;
        if (!fault) rubrik_ = record.rubrik;
        if (lfdNr_ % kProgressStep == 1) showNumber();
    }
    void fault(const ImportRecord&) override {
        showNumber();
        MessageBox(app_, 200, 242, "Datenformatfehler !", "im " + numText(lfdNr_) + ". Datensatz",
                   "Datenimport fortführen..."_cp);
    }
    DuplicateAnswer ask(const ImportRecord& record, const StoredRecord& stored) override {
        showNumber();
        DuplicateAnswer answer = askAbout(app_, record, stored);
        if (answer != DuplicateAnswer::Take) --lfdNr_;
        return answer;
    }
    void sourceDone() override { showNumber(); }
    // After an error the running number shows the records the files kept.
    void kept(int64_t records) override {
        lfdNr_ = records;
        showNumber();
    }

  private:
    void showNumber() {
        boxCaption(app_, kNumberBox, numText(lfdNr_));
        if (rubrik_ != shownRubrik_)
            boxCaption(app_, kRubrikBox, app_.store.table.caption(rubrik_));
        shownRubrik_ = rubrik_;
    }

    App& app_;
    int64_t lfdNr_ = 0;
    int rubrik_ = 0, shownRubrik_ = 0;
};

// The own-format import's lines: the records written of each Rubrik once it is done.
class OwnFormatScreen : public ImportObserver {
  public:
    explicit OwnFormatScreen(App& app) : app_(app) {}

    DuplicateAnswer ask(const ImportRecord& record, const StoredRecord& stored) override {
        return askAbout(app_, record, stored);
    }
    void groupDone(int rubrik, int64_t taken) override {
        app_.kit.GtMouseHide();
        text(app_, 145 + 9 * (rubrik - 1), 380, kBlue, numText(taken) + "x..OK");
    }

  private:
    App& app_;
};

}  // namespace

ImportOutcome importAscii(App& app, const std::string& dir, const std::string& file,
                          const std::string& targetDir) {
    Kit& k = app.kit;
    std::string path = dir + file;
    int found = k.GtDosService(2, path);
    // A directory, a FIFO or a device is no exchange file: the error box, nothing written.
    if (found == dos_error::AccessDenied) throw DosError(found, "no regular file: " + path);
    if (found != 0) {
        text(app, 145, 70, kRed, file + " nicht gefunden");
        return std::nullopt;
    }
    text(app, 145, 70, kBlue, file + " ...OK");
    text(app, 115, 410, kBlack, "Lfd.Nr.");
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(400, 125, 470, 140, 1, kNumberBox);
    k.GtCaption(13, 3, 8, numText(0));
    text(app, 145, 410, kBlack, "für"_cp);
    k.GtDefineButton(400, 155, 580, 170, 1, kRubrikBox);
    text(app, 155, 70, kBlack, " ...lese Daten und ordne zu");

    ImportTarget target(app, targetDir);
    AsciiSource source(path);
    AsciiScreen screen(app);
    ImportResult result = runImport(source, target, policyOf(app), screen);
    return ImportCount{result.taken, result.substituted, result.cut, source.encoding()};
}

ImportOutcome importOwnFormat(App& app, const std::string& sourceDir,
                              const std::string& targetDir) {
    const RubrikTable& table = app.store.table;
    std::vector<int> present;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        int y = 145 + 9 * (r - 1);
        text(app, y, 70, kBlue, "Datensatz " + table.caption(r));
        // A file that cannot be opened for reading counts as missing, as the kit's file test
        // has it: the Rubrik is not found.
        bool all = RubrikReader(table, sourceDir, r).complete(app.dos, Unreadable::Missing);
        if (all) present.push_back(r);
        text(app, y, 330, all ? kBlack : kRed, all ? " ...OK" : " nicht gefunden");
    }
    if (present.empty()) {
        app.kit.GtMouseHide();
        app.kit.fillBox(65, 125, 585, 240, 7);
        text(app, 145, 70, kRed, "Auf dem gewählten Datenträger befinden sich"_cp);
        text(app, 155, 70, kRed, "keine JUDEX-Daten.");
        text(app, 165, 70, kRed, "-> Datenträger überprüfen ggf. wechseln."_cp);
        text(app, 175, 70, kRed, "-> I/O Format ändern ?"_cp);
        return std::nullopt;
    }
    app.state.errorContext = context::ImportOwn;
    text(app, 135, 380, kBlue, " ...Lese Daten:");
    ImportTarget target(app, targetDir);
    RubrikSource source(table, sourceDir, present);
    OwnFormatScreen screen(app);
    return ImportCount{runImport(source, target, policyOf(app), screen).taken};
}
