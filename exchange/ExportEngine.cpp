#include "exchange/ExportEngine.h"

#include <cmath>
#include <optional>

#include "exchange/AsciiExchange.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "store/RecordAppender.h"
#include "store/RecordBlockReader.h"
#include "store/RecordLayout.h"
#include "store/RubrikFileSet.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

namespace {

constexpr int kProgressField = 30;
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kMagenta = 5;
// Bytes per record of the size estimate: an exchange record with its line ends, or a record in
// its four files.
constexpr int64_t kAsciiEstimate = 1390, kOwnEstimate = RecordBytes;
// The progress field is redrawn for every this many records, and for the last one.
constexpr int64_t kProgressStep = 256;

void say(App& app, int y, int colour, const std::string& text) {
    app.kit.GtText(y, 70, colour, 3, 8, text);
}

class Export {
  public:
    explicit Export(App& app)
        : app_(app),
          s_(app.state),
          store_(app.store),
          rubrik_(app.store.current.rubrik()),
          rubrikName_(app.store.table.caption(rubrik_)) {
        name_ = s_.ioFormat == io_format::Ascii ? s_.exchangeFile : rubrikName_;
    }

    // Checks the target and asks about an existing one; false: nothing is to be written.
    bool checkTarget();
    void single();
    void range(int64_t first, int64_t last);

  private:
    std::string asciiPath() const { return s_.exchangeDir + s_.exchangeFile; }
    // The Rubrik's files in the exchange directory.
    RubrikFileSet targetFiles() const {
        return RubrikFileSet(store_.table, s_.exchangeDir, rubrik_);
    }
    bool targetIsSource();
    bool askExistingTarget();
    void showProgress(int64_t recNo);
    int64_t records() const;

    App& app_;
    RunState& s_;
    RecordStore& store_;
    int rubrik_;
    std::string rubrikName_, name_;
    bool asciiAppend_ = false;
};

// The data directory is the source of every export: writing into it (or over one of its record
// files) would destroy what is being exported.
bool Export::targetIsSource() {
    Dos& dos = app_.dos;
    if (s_.ioFormat != io_format::Ascii) return dos.sameFile(s_.exchangeDir, store_.dataDir);
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        RubrikFileSet files(store_.table, store_.dataDir, r);
        for (int p = 0; p < record_part::Count; ++p)
            if (dos.sameFile(asciiPath(), files.path(p))) return true;
    }
    return false;
}

bool Export::checkTarget() {
    asciiAppend_ = false;
    app_.kit.GtMouseHide();
    say(app_, 135, kBlack, "Überprüfe Datenträger auf Inhalt"_cp);
    if (targetIsSource()) {
        say(app_, 145, kRed, "Das Ziel ist das Datenverzeichnis selbst:");
        say(app_, 155, kRed, "Übertragung abgebrochen."_cp);
        return false;
    }
    // A file that cannot be opened for reading counts as none, as the kit's file test has it.
    bool exists = s_.ioFormat == io_format::Ascii
                      ? app_.kit.GtDosService(2, asciiPath()) == 0
                      : targetFiles().anyPresent(app_.dos, Unreadable::Missing);
    if (exists) return askExistingTarget();
    say(app_, 155, kBlack, name_ + " wird eröffnet."_cp);
    return true;
}

bool Export::askExistingTarget() {
    ChoiceBox(app_, 200, 242, name_ + " existiert", "<1> = Daten hinzufügen"_cp,
              "<2> = Datei kill & write");
    app_.kit.GtMouseHide();
    switch (s_.dialogResult) {
        case choice::First:
            say(app_, 145, kBlack, name_ + " wird erweitert.");
            asciiAppend_ = true;
            return true;
        case choice::Second:
            say(app_, 145, kBlack, name_ + " wird gelöscht."_cp);
            if (s_.ioFormat == io_format::Ascii) {
                app_.dos.removeFile(asciiPath());
            } else {
                // The files of the set that are there; a set that lacks some is still replaced.
                targetFiles().removePresent(app_.dos, Unreadable::Missing);
            }
            say(app_, 155, kBlack, name_ + " wird eröffnet."_cp);
            return true;
        default:
            say(app_, 145, kRed, "Übertragung abgebrochen."_cp);
            return false;
    }
}

void Export::showProgress(int64_t recNo) {
    Kit& k = app_.kit;
    k.GtDrawButton(kProgressField);
    k.GtCaption(13, 3, 8, numText(recNo));
}

void Export::single() {
    const Datensatz& d = store_.currentDatensatz;
    std::string line = "Übertrage"_cp + numText(store_.currentRecNo) + ".Satz aus " + rubrikName_;
    if (s_.ioFormat == io_format::Ascii) {
        AsciiFileWriter out(asciiPath(), asciiAppend_);
        if (asciiAppend_) say(app_, 155, kBlue, "Hänge sequentiell Daten an "_cp + name_);
        say(app_, 165, kBlue, line);
        out.add(rubrik_, d.aktenzeichen, d.gericht, d.stichwort, d.textRecord());
        out.commit();
    } else {
        say(app_, 165, kBlue, line);
        RecordAppender out(store_.table, s_.exchangeDir, rubrik_);
        out.append(d);
        out.commit();
        say(app_, 175, kRed,
            "Datensätze auf Datenträger :"_cp + numText(out.firstCount() + out.written()));
    }
}

void Export::range(int64_t first, int64_t last) {
    Kit& k = app_.kit;
    int64_t n = last - first + 1;
    bool ascii = s_.ioFormat == io_format::Ascii;
    std::optional<AsciiFileWriter> text;
    std::optional<RecordAppender> own;
    if (ascii) {
        text.emplace(asciiPath(), asciiAppend_);
        if (asciiAppend_) say(app_, 155, kBlue, "Hänge sequentiell Daten an "_cp + name_);
    } else {
        own.emplace(store_.table, s_.exchangeDir, rubrik_);
    }
    say(app_, 165, kBlue, "Übertrage "_cp + numText(n) + " Datensätze aus "_cp + rubrikName_ + ".");
    say(app_, 175, kBlue,
        "Gesamtdatenlänge : "_cp + numText((ascii ? kAsciiEstimate : kOwnEstimate) * n) + " Byte.");
    say(app_, 185, kBlue, "Bitte etwas Geduld.");
    RecordBlockReader in(store_.current, first, last);
    try {
        while (in.next()) {
            int64_t recNo = in.recNo();
            store_.currentRecNo = recNo;
            if (recNo == last || (recNo - first) % kProgressStep == 0) showProgress(recNo);
            if (ascii) {
                text->add(rubrik_, in.field(record_part::A), in.field(record_part::G),
                          in.field(record_part::S), in.field(record_part::T));
            } else {
                own->append(
                    std::string(in.field(record_part::A)), std::string(in.field(record_part::G)),
                    std::string(in.field(record_part::S)), std::string(in.field(record_part::T)));
            }
        }
        if (ascii) {
            text->commit();
        } else {
            own->commit();
        }
    } catch (const DosError&) {
        // What was collected before a failed read is written; a failed write has already cut
        // the target back to its last whole record.
        try {
            if (ascii) {
                text->commit();
            } else {
                own->commit();
            }
        } catch (const DosError&) {
        }
        throw;
    }
    if (last >= first)
        store_.currentDatensatz = datensatzOf(in.field(record_part::A), in.field(record_part::G),
                                              in.field(record_part::S), in.field(record_part::T));
    store_.currentRecNo = last + 1;
    if (!ascii) {
        k.GtMouseHide();
        say(app_, 195, kRed,
            "Datensätze auf Datenträger :"_cp + numText(own->firstCount() + own->written()));
    }
}

void drawProgressField(App& app) {
    Kit& k = app.kit;
    k.GtMouseHide();
    k.GtDefineButton(60, 220, 160, 235, 5, kProgressField);
    k.GtText(210, 65, kMagenta, 3, 8, "Exportiere Datensatz:");
}

void endExport(App& app) {
    MessageBox(app, 200, 242, "      Datenexport beendet", "", "");
    app.kit.GtMouseShow();
}

// The records of the Rubrik as the export counts them: whole records of the text file.
int64_t recordsOf(const RecordStore& store) {
    return store.currentCount.records();
}

// A typed record number; 0 for an empty answer, Esc, or no number.
int64_t typedNumber(const std::string& answer) {
    if (answer.empty() || answer == "\x1b") return 0;
    char* end = nullptr;
    double v = std::strtod(answer.c_str(), &end);
    if (end == answer.c_str() || !std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::floor(v + 0.5));
}

void exportRange(App& app, int64_t first, int64_t last) {
    drawProgressField(app);
    Export job(app);
    if (job.checkTarget()) job.range(first, last);
    app.kit.GtDisableButton(kProgressField);
}

}  // namespace

void exportEinzelsatz(App& app) {
    Export job(app);
    if (job.checkTarget()) job.single();
    endExport(app);
}

void exportGesamtsaetze(App& app) {
    exportRange(app, 1, recordsOf(app.store));
    endExport(app);
}

void exportSatzauswahl(App& app) {
    int64_t count = recordsOf(app.store);
    std::string total = app.store.currentCount.text();
    InputBar(app, 21, 2, 4, 10, 14, "Datensatzübertragung von Nr (1-"_cp + total + "):");
    int64_t first = typedNumber(app.state.inputText);
    if (first >= 1 && first <= count) {
        InputBar(app, 21, 2, 4, 10, 14,
                 "Datensatzübertragung bis Nr ("_cp + numText(first) + "-" + total + "):");
        int64_t last = typedNumber(app.state.inputText);
        if (last >= first && last <= count) exportRange(app, first, last);
    }
    endExport(app);
}
