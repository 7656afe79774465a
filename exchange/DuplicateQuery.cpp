/*
 * Draws a modal box over the current screen, comparing the stored record with the planned one, and
 * waits for one of three commands. The screen area is saved first and put back once the answer is
 * known, so the caller finds its screen as before. The command number is then turned into the
 * answer the import loop understands.
 */
#include "exchange/DuplicateQuery.h"

#include "platform/Cp437.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {

// Consecutive, because closing the box disables the whole range from kAbort to kSkip.
constexpr int kAbort = 20, kTake = 21, kSkip = 22;

const ButtonSpec kAnswers[] = {
    {kAbort, {70, 275, 170, 290}, 0, 1, "Abbruch"},
    {kTake, {180, 275, 340, 290}, 0, 1, "Daten übernehmen"_cp},
    {kSkip, {350, 275, 520, 290}, 0, 1, "Nächster Datensatz"_cp},
};

// Works on its own copy: zero bytes become blanks for display while the record keeps them.
std::string shown(std::string field) {
    for (char& c : field)
        if (c == '\0') c = ' ';
    return field;
}

}  // namespace

DuplicateAnswer askDuplicate(App& app, const Datensatz& stored, int storedRubrik,
                             const Datensatz& planned, int plannedRubrik) {
    Kit& k = app.kit;
    const RubrikTable& table = app.store.table;
    k.beep();
    k.GtMouseHide();
    // Taken before the save below, so restoring to this level also removes that save.
    int level = k.savedAreaCount();
    k.GtSaveArea(60, 160, 600, 295);
    k.GtSetColours(8, 7, 15, 0);
    k.GtDefineButton(60, 160, 600, 295, 0, kAbort);
    k.GtSetStyle(13);
    struct Line {
        int y, colour;
        std::string text;
    } lines[] = {
        {173, 4, "AKTENZEICHEN VORHANDEN !"},
        {182, 0, "Vorhandene Daten in " + table.caption(storedRubrik)},
        {191, 0, "Aktenz.: " + shown(stored.aktenzeichen)},
        {200, 0, "Gericht: " + shown(stored.gericht)},
        {209, 0, "Stichw.: " + shown(stored.stichwort)},
        {225, 1, "Geplanter Import nach " + table.caption(plannedRubrik)},
        {234, 1, "Aktenz.: " + shown(planned.aktenzeichen)},
        {243, 1, "Gericht: " + shown(planned.gericht)},
        {252, 1, "Stichw.: " + shown(planned.stichwort)},
    };
    for (const Line& l : lines) k.GtText(l.y, 70, l.colour, 3, 8, l.text);
    defineButtons(app, kAnswers);
    // The focus starts at index 1, kTake, so Enter pressed at once takes over the planned data.
    FocusRing ring(app, {kAbort, kTake, kSkip},
                   {kAnswers[0].caption, kAnswers[1].caption, kAnswers[2].caption}, 1);
    ring.highlight();
    k.GtMouseShow();
    // Left and Right only move the focus and the wait goes on; Enter returns the focused button's
    // number.
    int chosen = waitForCommand(app, {kAbort, kTake, kSkip}, [&ring](const Key& key) {
        if (key.extended()) {
            if (key.scan == keys::Right) ring.step(1);
            if (key.scan == keys::Left) ring.step(-1);
            return NoCommand;
        }
        return key.ch == keys::Enter ? ring.focus() : NoCommand;
    });
    FlashButton(app, chosen, findButton(kAnswers, chosen)->caption);
    k.GtMouseHide();
    DisableButtons(app, kAbort, kSkip);
    k.GtRestoreAllAreas(level);
    k.GtMouseHide();
    return chosen == kAbort  ? DuplicateAnswer::Abort
           : chosen == kTake ? DuplicateAnswer::Take
                             : DuplicateAnswer::Skip;
}
