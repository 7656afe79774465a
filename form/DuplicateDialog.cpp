#include "form/DuplicateDialog.h"

#include <optional>

#include "form/RecordForm.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "store/DuplicateCheck.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {

constexpr int kCancel = duplicate_dialog::Cancel, kShow = duplicate_dialog::Show,
              kOk = duplicate_dialog::Ok;

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\0') out.push_back(c);
    return out;
}

enum class Answer { Continue, Cancel };

// The stored record in full over the form, with its Rubrik and number at the foot. Its bytes 0
// (the unused cells of a record typed into the form) show as blanks, as the kit draws them.
Answer showStoredRecord(App& app, const Datensatz& d, int rubrik, int64_t recNo) {
    Kit& k = app.kit;
    int level = k.savedAreaCount();
    k.GtMouseHide();
    k.GtSaveArea(5, 60, 639, 265);
    drawPanel(app, {5, 60, 639, 265}, 1, 0);
    k.GtText(67, 12, 15, 3, 8, "Aktenzeichen: " + d.aktenzeichen);
    k.GtText(77, 12, 15, 3, 8, "Gericht     : " + d.gericht);
    k.GtText(87, 12, 15, 3, 8, "Stichwort   : " + d.stichwort);
    for (int line = 0; line < Datensatz::Lines; ++line)
        k.GtText(101 + 9 * line, 10, 14, 3, 8, d.text[line]);
    k.GtText(246, 12, 11, 3, 8,
             "Aus: " + app.store.table.caption(rubrik) + "  Satz-Nr.:" + numText(recNo));
    for (const ButtonSpec& b : storedRecordButtons()) defineButton(app, b);
    k.GtMouseShow();
    int choice = waitForCommand(app, {kShow, kOk}, characterKeys([](unsigned char c) {
                                    return c == keys::Esc ? kShow : c == ' ' ? kOk : 0;
                                }));
    FlashButton(app, choice, findButton(storedRecordButtons(), choice)->caption);
    closeWindow(app, kCancel, kOk, level);
    return choice == kOk ? Answer::Continue : Answer::Cancel;
}

// One hit: the small dialog, and on "Zeigen" the stored record.
Answer reportHit(App& app, int rubrik, int64_t recNo) {
    Kit& k = app.kit;
    k.beep();
    int level = k.savedAreaCount();
    k.GtMouseHide();
    k.GtSaveArea(190, 100, 440, 210);
    drawPanel(app, {200, 100, 440, 200}, 7, 10);
    // The yellow heading stands on a dark band; the grey face would swallow it.
    k.fillBox(204, 104, 436, 121, 1);
    k.GtText(106, 232, 14, 2, 14, "AKTENZEICHEN VORHANDEN");
    k.GtText(131, 214, 1, 3, 8, "in: " + app.store.table.caption(rubrik));
    k.GtText(146, 214, 1, 3, 8, "Datensatznr.:" + numText(recNo));
    for (const ButtonSpec& b : duplicateHitButtons()) defineButton(app, b);
    k.GtMouseShow();
    int choice = waitForCommand(
        app, {kCancel, kShow, kOk}, characterKeys([](unsigned char c) {
            return c == keys::Esc ? kCancel : c == ' ' ? kOk : (c == 'z' || c == 'Z') ? kShow : 0;
        }));
    FlashButton(app, choice, findButton(duplicateHitButtons(), choice)->caption);
    if (choice != kShow) {
        closeWindow(app, kCancel, kOk, level);
        return choice == kOk ? Answer::Continue : Answer::Cancel;
    }
    // The small window is closed once the choice is made, before the stored record is read: a
    // failed read is then reported over the form alone.
    closeWindow(app, kCancel, kOk, level);
    Datensatz stored = readStoredRecord(app.store, rubrik, recNo);
    return showStoredRecord(app, stored, rubrik, recNo);
}

}  // namespace

std::span<const ButtonSpec> duplicateHitButtons() {
    static const ButtonSpec table[] = {
        {kCancel, {210, 170, 280, 190}, 0, 1, "Cancel"},
        {kOk, {290, 170, 350, 190}, 0, 1, "OK"},
        {kShow, {360, 170, 430, 190}, 0, 1, "Zeigen"},
    };
    return table;
}

std::span<const ButtonSpec> storedRecordButtons() {
    static const ButtonSpec table[] = {
        {kShow, {470, 240, 545, 258}, 0, 1, "CANCEL"},
        {kOk, {555, 240, 630, 258}, 0, 1, "OK"},
    };
    return table;
}

void checkAktenzeichen(App& app) {
    Kit& k = app.kit;
    std::string typed;
    for (int col = form::FieldFirstCol; col <= form::FieldLastCol; ++col)
        typed.push_back(static_cast<char>(k.readCell(form::AktenzeichenRow, col)));
    typed = withoutBlanks(typed);
    if (!typed.empty()) {
        clearStatusArea(app);
        k.printCells(23, 20, "Prüfe vorhandenes Aktenzeichen"_cp, 0, 7);
        k.printCells(24, 20, typed, 0, 7);
        // A record being changed is not reported as its own duplicate: the Rubrik open in the
        // viewer, the record shown there.
        std::optional<AktenzeichenIndex::Hit> changed;
        if (app.state.changeMode == on_off::On)
            changed = AktenzeichenIndex::Hit{app.store.current.rubrik(), app.store.currentRecNo};
        // Every hit in Rubrik order, then record order, until the user cancels.
        for (const AktenzeichenIndex::Hit& hit :
             storedDuplicates(app.store, compareKey(typed), changed)) {
            if (reportHit(app, hit.rubrik, hit.recNo) == Answer::Cancel) {
                app.state.dupCancelled = duplicate::Cancelled;
                break;
            }
        }
    }
    clearStatusArea(app);
}

bool duplicateCheckCancelled(App& app, int field) {
    RunState& s = app.state;
    if (field != form::Aktenzeichen || s.azCheck != on_off::On || s.resultCode <= result::Abort)
        return false;
    checkAktenzeichen(app);
    if (s.dupCancelled != duplicate::Cancelled) return false;
    s.dupCancelled = duplicate::NotCancelled;
    return true;
}
