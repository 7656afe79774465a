/*
 * Holds the layout of the viewer's buttons and maps keys to commands. One table supplies the
 * rectangles and captions, and its button numbers double as command numbers, so a click and a key
 * lead to the same command. The counters have empty captions in the table and get their text from
 * the store whenever they are drawn.
 */
#include "viewer/ViewerBar.h"

#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

namespace {

// Counters are engraved captions (style 13); commands use the plain style 1.
void drawCounter(App& app, int number, const std::string& caption) {
    // GtCaption takes no button number, so the button has to be drawn immediately before it.
    app.kit.GtDrawButton(number);
    app.kit.GtCaption(13, 3, 8, caption);
}

}  // namespace

// The table is static, so the span stays valid after the return. The two counters must stay its
// first entries, because restoreViewerCounters picks them by position.
std::span<const ButtonSpec> viewerButtons() {
    // In the order they are defined; the counters are captioned by drawViewerCounters.
    static const ButtonSpec table[] = {
        {viewer::TotalCounter, {5, 2, 90, 16}, 0, 0, ""},
        {viewer::RecordCounter, {5, 17, 90, 31}, 0, 0, ""},
        {viewer::Quit, {19, 327, 108, 345}, 0, 1, "QUIT Show"},
        {viewer::Print, {248, 330, 375, 345}, 0, 1, "Blatt Drucken"},
        {viewer::WordSearch, {388, 310, 503, 325}, 0, 1, "Wort suchen"},
        {viewer::First, {388, 330, 438, 345}, 0, 1, "\x11\x11"},
        {viewer::Previous, {453, 330, 503, 345}, 0, 1, "\x11"},
        {viewer::Next, {518, 330, 568, 345}, 0, 1, "\x10"},
        {viewer::Last, {582, 330, 632, 345}, 0, 1, "\x10\x10"},
        {viewer::Memo, {131, 330, 240, 345}, 0, 1, "Memo"},
        {viewer::Export, {131, 310, 240, 325}, 0, 1, "Export"},
        {viewer::Keywords, {248, 310, 375, 325}, 0, 1, "Stichworte"},
        {viewer::Change, {518, 310, 632, 325}, 0, 1, "Daten ändern"_cp},
    };
    return table;
}

std::string viewerCaption(int command) {
    // The counters and NoCommand lie below Quit and give an empty caption, as does a number that
    // is not in the table.
    if (command < viewer::Quit) return {};
    const ButtonSpec* b = findButton(viewerButtons(), command);
    return b ? b->caption : std::string();
}

void defineViewerButtons(App& app) {
    defineButtons(app, viewerButtons());
}

void drawViewerCounters(App& app) {
    drawCounter(app, viewer::TotalCounter, "Ges.:" + app.store.currentCount.text());
    drawRecordNumberCounter(app);
}

void restoreViewerCounters(App& app) {
    // Only the first two entries are defined anew; the command buttons are left alone.
    defineButtons(app, viewerButtons().first(2));
    drawViewerCounters(app);
}

// Paging calls this alone, since it changes the record number but not the count.
void drawRecordNumberCounter(App& app) {
    drawCounter(app, viewer::RecordCounter, "Akt.:" + numText(app.store.currentRecNo));
}

// An extended key is judged by its scan code alone and never reaches the letters below. Letters
// count in either case, so 'd' and 'D' both give Change.
int viewerCommandForKey(const Key& key) {
    if (key.extended()) {
        switch (key.scan) {
            case keys::Left:
                return viewer::Previous;
            case keys::Right:
                return viewer::Next;
            case keys::Home:
                return viewer::First;
            case keys::End:
                return viewer::Last;
            default:
                return viewer::NoCommand;
        }
    }
    switch (key.ch) {
        case keys::Esc:
            return viewer::Quit;
        case 'B':
        case 'b':
            return viewer::Print;
        case 'W':
        case 'w':
            return viewer::WordSearch;
        case 'M':
        case 'm':
            return viewer::Memo;
        case 'E':
        case 'e':
            return viewer::Export;
        case 'S':
        case 's':
            return viewer::Keywords;
        case 'D':
        case 'd':
            return viewer::Change;
        default:
            return viewer::NoCommand;
    }
}
