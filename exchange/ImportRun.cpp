#include "exchange/ImportRun.h"

#include <functional>

#include "app/App.h"
#include "app/Dialogs.h"
#include "exchange/AsciiExchange.h"
#include "exchange/DuplicateQuery.h"
#include "exchange/ImportTarget.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "store/RecordBlockReader.h"
#include "store/RubrikReader.h"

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

// Runs `body`; on an error every record taken so far is kept (as many as the files hold whole,
// in step), `kept` is told how many, and the error goes on to the error box.
template <class Body>
int64_t guarded(ImportTarget& target, const std::function<void(int64_t)>& kept, Body body) {
    try {
        int64_t n = body();
        target.commit();
        return n;
    } catch (const DosError&) {
        target.abandon();
        if (kept) kept(target.recordsWritten());
        throw;
    }
}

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
    int64_t imported = 0, lfdNr = 0, substituted = 0, cut = 0;
    text(app, 115, 410, kBlack, "Lfd.Nr.");
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(400, 125, 470, 140, 1, kNumberBox);
    k.GtCaption(13, 3, 8, numText(0));
    text(app, 145, 410, kBlack, "für"_cp);
    k.GtDefineButton(400, 155, 580, 170, 1, kRubrikBox);
    text(app, 155, 70, kBlack, " ...lese Daten und ordne zu");

    ImportTarget target(app, targetDir);
    AsciiLineReader in(path);
    AsciiRecord rec;
    int rubrik = 0, shownRubrik = 0;
    auto showNumber = [&] {
        boxCaption(app, kNumberBox, numText(static_cast<double>(lfdNr)));
        if (rubrik != shownRubrik) boxCaption(app, kRubrikBox, app.store.table.caption(rubrik));
        shownRubrik = rubrik;
    };
    // After an error the running number shows the records the files kept.
    auto showKept = [&](int64_t kept) {
        lfdNr = kept;
        showNumber();
    };
    int64_t records = guarded(target, showKept, [&]() -> int64_t {
        while (in.recordsLeft()) {
            ++lfdNr;
            AsciiRead got = readAsciiRecord(in, rec);
            if (got == AsciiRead::Record) rubrik = rec.rubrik;
            if (lfdNr % kProgressStep == 1) showNumber();
            if (got == AsciiRead::FormatError) {
                target.flush();
                showNumber();
                MessageBox(app, 200, 242, "Datenformatfehler !",
                           "im " + numText(static_cast<double>(lfdNr)) + ". Datensatz",
                           "Datenimport fortführen..."_cp);
                skipAsciiRecord(in);
                continue;
            }
            Datensatz d = rec.datensatz();
            if (app.state.azCheck == on_off::On) {
                if (auto hit = target.duplicate(d.aktenzeichen)) {
                    showNumber();
                    DuplicateAnswer answer =
                        askDuplicate(app, target.storedHeader(*hit), hit->rubrik, d, rec.rubrik);
                    if (answer == DuplicateAnswer::Abort) {
                        --lfdNr;
                        return imported;
                    }
                    if (answer == DuplicateAnswer::Skip) {
                        --lfdNr;
                        continue;
                    }
                }
            }
            target.write(rec.rubrik, d);
            ++imported;
            substituted += rec.substituted;
            cut += rec.cut;
        }
        showNumber();
        return imported;
    });
    return ImportCount{records, substituted, cut, in.encoding()};
}

ImportOutcome importOwnFormat(App& app, const std::string& sourceDir,
                              const std::string& targetDir) {
    const RubrikTable& table = app.store.table;
    bool present[RubrikTable::Rubriken + 1] = {};
    bool any = false;
    for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
        int y = 145 + 9 * (r - 1);
        text(app, y, 70, kBlue, "Datensatz " + table.caption(r));
        RubrikReader source(table, sourceDir, r);
        bool all = true;
        for (int p = 0; p < record_part::Count; ++p)
            all = all && app.kit.GtDosService(2, source.path(p)) == 0;
        present[r] = all;
        any = any || all;
        text(app, y, 330, all ? kBlack : kRed, all ? " ...OK" : " nicht gefunden");
    }
    if (!any) {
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
    return ImportCount{guarded(target, nullptr, [&]() -> int64_t {
        int64_t total = 0;
        for (int r = 1; r <= RubrikTable::Rubriken; ++r) {
            if (!present[r]) continue;
            RubrikReader source(table, sourceDir, r);
            source.openAll();
            int64_t count = source.roundedRecords(record_part::A);
            int64_t written = 0;
            RecordBlockReader in(source, 1, count);
            while (in.next()) {
                std::string a(in.field(record_part::A)), g(in.field(record_part::G)),
                    s(in.field(record_part::S)), t(in.field(record_part::T));
                if (app.state.azCheck == on_off::On) {
                    if (auto hit = target.duplicate(a)) {
                        Datensatz planned;
                        planned.aktenzeichen = a;
                        planned.gericht = g;
                        planned.stichwort = s;
                        DuplicateAnswer answer =
                            askDuplicate(app, target.storedHeader(*hit), hit->rubrik, planned, r);
                        if (answer == DuplicateAnswer::Abort) return total + written;
                        if (answer == DuplicateAnswer::Skip) continue;
                    }
                }
                // Records of the own format are copied byte for byte, bytes 0 included.
                target.write(r, a, g, s, t);
                ++written;
            }
            target.flush();  // the Rubrik's records are in the files before it says so
            app.kit.GtMouseHide();
            text(app, 145 + 9 * (r - 1), 380, kBlue,
                 numText(static_cast<double>(written)) + "x..OK");
            total += written;
        }
        return total;
    })};
}
