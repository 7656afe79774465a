/*
 * Runs a modal box with its own polling loop and leaves the chosen path in fileBoxResult. A mouse
 * press or key becomes a button number; for the three lists the pointer's y then becomes an entry
 * index through the window that list shows. Picking a drive or directory changes the working
 * directory of app.dos, which is then listed and drawn afresh, so that directory is shared with
 * the rest of the program while the box is open. It is remembered on opening and put back on
 * closing, also when an error ends the loop.
 */
#include "setup/FileSelectBox.h"

#include "platform/TextFormat.h"
#include "setup/DirectoryListing.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {

// The numbers run without a gap from kDrives to kOk, because close() disables them as one range.
// file_box::FirstButton and LastButton repeat the two ends.
enum : int {
    kDrives = 80,
    kDriveBar = 81,
    kDirs = 82,
    kDirBar = 83,
    kFiles = 84,
    kFileBar = 85,
    kPath = 86,
    kName = 87,
    kNameInput = 88,
    kCancel = 89,
    kOk = 90,
};

// Row n of a list, counted from 0, starts at 125 + 9 * n, so the eighth starts at 188. A press
// above kBarMiddle scrolls up, one below it down.
constexpr int kListTop = 125, kLineHeight = 9, kBarMiddle = 157;
// What fits into a list's width in the small font; longer names are shown cut.
constexpr size_t kDriveChars = 3, kDirChars = 8, kFileChars = 12;
// kPathChars is exactly the 3 + 5 + 25 characters that shortPath() puts together; change them
// together.
constexpr size_t kNameChars = 13, kPathChars = 33;

struct List {
    int button, bar, x;
    size_t chars;
    Rect outer, inner;
};
const List kDriveList{
    kDrives, kDriveBar, 185, kDriveChars, {180, 120, 220, 200}, {185, 125, 215, 195}};
const List kDirList{kDirs, kDirBar, 245, kDirChars, {240, 120, 315, 200}, {245, 125, 310, 195}};
const List kFileList{kFiles, kFileBar, 340, kFileChars, {335, 120, 445, 200}, {340, 125, 440, 195}};

// The three lists are not in this table; open() defines them from their List entries.
const ButtonSpec kFields[] = {
    {kDriveBar, {221, 120, 231, 200}, 0, 0, ""},      {kDirBar, {316, 120, 326, 200}, 0, 0, ""},
    {kFileBar, {446, 120, 456, 200}, 0, 0, ""},       {kPath, {180, 202, 456, 220}, 0, 0, ""},
    {kName, {180, 222, 290, 240}, 0, 0, ""},          {kNameInput, {300, 222, 456, 240}, 0, 0, ""},
    {kCancel, {180, 245, 260, 260}, 0, 1, "Abbruch"}, {kOk, {376, 245, 456, 260}, 0, 1, "OK"},
};

const char* modeWord(int mode) {
    static const char* words[] = {"LOAD", "SAVE", "KILL", "LOOK", "PFAD"};
    return mode >= 1 && mode <= 5 ? words[mode - 1] : "";
}

// A path longer than the field: its first 3 characters, "....." and its last 25.
std::string shortPath(const std::string& path) {
    // A path of 34 characters keeps 28 of its own and loses 6 in the middle, which makes 33 with
    // the dots.
    if (path.size() <= kPathChars) return path;
    return path.substr(0, 3) + "....." + path.substr(path.size() - 25);
}

class Box {
  public:
    Box(App& app, int layout, int mode) : app_(app), k_(app.kit), layout_(layout), mode_(mode) {}
    void run();

  private:
    void open();
    void readDirectory();
    void drawList(const List& list, const std::vector<std::string>& entries, const ListWindow& w);
    void drawLists();
    void drawName();
    // The entry of a list under the pointer's y (strictly inside its band), or -1.
    int entryAt(const ListWindow& w, int y) const;
    void scroll(const List& list, ListWindow& w, const std::vector<std::string>& entries, int y);
    void typeName();
    void close();

    App& app_;
    Kit& k_;
    // The layout only chooses the input row in typeName(); the mode chooses the word in the head
    // and whether the name joins the result.
    int layout_, mode_;
    int savedLevel_ = 0;
    std::string startDir_;
    std::vector<std::string> drives_ = driveEntries();
    // Indexes 0 to 25 stand for A to Z; scrolling down ends at 18 to 25, which is [S] to [Z].
    ListWindow driveWindow_{0, DirectoryListing::Shown - 1, 0, 25};
    DirectoryListing listing_;
    // Picked or typed; it outlasts a change of directory, so OK joins it to the directory listed
    // last.
    std::string name_;
};

void Box::open() {
    k_.GtMouseHide();
    startDir_ = app_.dos.workingDirectory();
    // Counted before the box saves its own area, so that close() can go back to exactly this
    // level.
    savedLevel_ = k_.savedAreaCount();
    k_.GtSaveArea(165, 100, 470, 275);
    k_.fillBox(165, 105, 465, 275, 8);
    k_.GtSetColours(8, 7, 15, 0);
    k_.GtDefineButton(170, 100, 470, 270, 0, kOk);
    k_.GtSetStyle(3);
    k_.GtText(110, 195, 1, 3, 8, "Lw");
    k_.GtText(110, 255, 1, 3, 8, "Ve:");
    k_.GtText(110, 350, 1, 3, 8, "Fi:");
    k_.GtText(250, 300, 4, 3, 8, modeWord(mode_));
    // Frame and interior share one number, so run() sees a single button for each list.
    for (const List* l : {&kDriveList, &kDirList, &kFileList}) {
        k_.GtDefineButton(l->outer.x1, l->outer.y1, l->outer.x2, l->outer.y2, 0, l->button);
        k_.GtDefineButton(l->inner.x1, l->inner.y1, l->inner.x2, l->inner.y2, 0, l->button);
    }
    defineButtons(app_, kFields);
    k_.GtSetStyle(13);
    for (int x : {223, 318, 448}) {
        k_.GtText(125, x, 0, 3, 8, std::string(1, '\x18'));
        k_.GtText(157, x, 0, 3, 8, "-");
        k_.GtText(190, x, 0, 3, 8, std::string(1, '\x19'));
    }
    k_.GtText(228, 315, 15, 3, 8, "Filename Input");
    drawList(kDriveList, drives_, driveWindow_);
    readDirectory();
}

void Box::readDirectory() {
    listing_.read(app_.dos, app_.dos.workingDirectory());
    k_.GtMouseHide();
    // The head is cleared first, or digits of a longer old count would stay beside a shorter new
    // one. The counts leave out "..".
    k_.fillBox(190, 107, 450, 117, 7);
    k_.GtSetStyle(3);
    k_.GtText(110, 195, 1, 3, 8, "Lw");
    k_.GtText(110, 255, 1, 3, 8, "Ve:");
    k_.GtText(110, 350, 1, 3, 8, "Fi:");
    k_.GtText(110, 280, 0, 3, 8, numText(listing_.dirCount()));
    k_.GtText(110, 375, 0, 3, 8, numText(listing_.fileCount()));
    drawLists();
    k_.GtDrawButton(kPath);
    k_.GtSetStyle(13);
    k_.GtText(208, 185, 0, 3, 8, shortPath(listing_.path));
}

void Box::drawList(const List& list, const std::vector<std::string>& entries, const ListWindow& w) {
    k_.GtMouseHide();
    k_.GtDrawButton(list.button);
    k_.GtSetStyle(0);
    // In a root without subdirectories the window is 1 to 0, so nothing is drawn; the ".." at
    // index 0 lies outside a root's window.
    for (int i = w.first; i <= w.last && i < static_cast<int>(entries.size()); ++i)
        k_.GtText(kListTop + kLineHeight * (i - w.first), list.x, 0, 3, 8,
                  entries[i].substr(0, list.chars));
}

void Box::drawLists() {
    drawList(kDriveList, drives_, driveWindow_);
    drawList(kDirList, listing_.dirs, listing_.dirWindow);
    drawList(kFileList, listing_.files, listing_.fileWindow);
}

void Box::drawName() {
    k_.GtMouseHide();
    k_.GtDrawButton(kName);
    k_.GtSetStyle(3);
    k_.GtText(228, 185, 0, 3, 8, name_.substr(0, kNameChars));
}

// The result is an index into the whole list, not a row. With w.first 3, y 140 lies between 134
// and 143 and gives 4; y 134 is on the border and gives -1.
int Box::entryAt(const ListWindow& w, int y) const {
    for (int i = w.first; i <= w.last; ++i) {
        int top = kListTop + kLineHeight * (i - w.first);
        if (top < y && y < top + kLineHeight) return i;
    }
    return -1;
}

void Box::scroll(const List& list, ListWindow& w, const std::vector<std::string>& entries, int y) {
    if (y == kBarMiddle) return;
    int direction = y > kBarMiddle ? 1 : -1;
    // A list that fits its window never moves: with 5 files the window is 1 to 5 and both
    // directions are refused.
    if (!w.scroll(direction)) return;
    if (direction > 0) {
        ScrollListUp(app_, list.button, kLineHeight, 1, 7);
    } else {
        ScrollListDown(app_, list.button, kLineHeight, 1, 7);
    }
    drawList(list, entries, w);
    // A held button goes on scrolling, one entry a tenth of a second.
    k_.pause(100);
}

void Box::typeName() {
    k_.GtMouseHide();
    k_.GtDrawButton(kNameInput);
    // Layout 12 takes row 15, any other, such as file_box::Layout, row 17.
    int row = layout_ == 12 ? 15 : 17;
    std::string typed = k_.GtInputLine(row, 40, 7 ^ 1, static_cast<int>(kNameChars), 3, "Neu:");
    // Esc leaves the name as it was.
    if (typed != "\x1b") name_ = typed;
    drawName();
    // The input has used the field, so its label is drawn again as in open().
    k_.GtMouseHide();
    k_.GtDrawButton(kNameInput);
    k_.GtSetStyle(13);
    k_.GtText(228, 315, 15, 3, 8, "Filename Input");
}

void Box::close() {
    // Back to where the program stood when the box opened, however it closes.
    try {
        app_.dos.changeDirectory(startDir_);
    } catch (const DosError&) {
        // If the starting directory can't be entered, the root takes its place. A DosError there
        // is dropped too, so that the screen and the buttons are still put back.
        try {
            app_.dos.changeDirectory("/");
        } catch (const DosError&) {
        }
    }
    k_.GtRestoreAllAreas(savedLevel_);
    DisableButtons(app_, kDrives, kOk);
    k_.GtMouseHide();
}

void Box::run() {
    RunState& s = app_.state;
    // Emptied first, so an error before OK leaves no path from an earlier call.
    s.fileBoxResult.clear();
    try {
        open();
        for (;;) {
            k_.GtMouseShow();
            Poll p = pollOnce(app_);
            // Keys lead only to kCancel and kOk, which don't use y, so it may stay 0 for them.
            int button = NoCommand, y = 0;
            if (p.mouseDown) {
                button = p.button;
                y = k_.GtMouseState(3);
            } else if (p.keyRead && !p.key.extended()) {
                if (p.key.ch == keys::Esc) button = kCancel;
                if (p.key.ch == keys::Enter) button = kOk;
            }
            if (button == NoCommand) continue;
            k_.GtMouseHide();
            if (button == kDrives) {
                int i = entryAt(driveWindow_, y);
                if (i >= 0) {
                    char letter = static_cast<char>('A' + i);
                    // C: is the root; the kit's answer for another drive is not reported.
                    if (k_.GtDosService(4, std::string(1, letter) + ":") == 0)
                        app_.dos.changeDirectory("/");
                    // Also listed again when the drive was not taken; both windows then start from
                    // the top.
                    readDirectory();
                }
            } else if (button == kDriveBar) {
                scroll(kDriveList, driveWindow_, drives_, y);
            } else if (button == kDirs) {
                int i = entryAt(listing_.dirWindow, y);
                if (i >= 0 && i < static_cast<int>(listing_.dirs.size())) {
                    // The path ends in "/", so the name is simply appended, in full even where the
                    // list shows it cut to 8 characters.
                    k_.GtDosService(3, i == 0 ? ".." : listing_.path + listing_.dirs[i]);
                    readDirectory();
                    // Leaves time to release the button before the new list can take it as another
                    // pick.
                    k_.pause(100);
                }
            } else if (button == kDirBar) {
                scroll(kDirList, listing_.dirWindow, listing_.dirs, y);
            } else if (button == kFiles) {
                int i = entryAt(listing_.fileWindow, y);
                if (i >= 0 && i < static_cast<int>(listing_.files.size())) {
                    name_ = listing_.files[i];
                    drawName();
                }
            } else if (button == kFileBar) {
                scroll(kFileList, listing_.fileWindow, listing_.files, y);
            } else if (button == kNameInput) {
                typeName();
            } else if (button == kCancel) {
                FlashButton(app_, kCancel, "Abbruch");
                s.fileBoxResult.clear();
                break;
            } else if (button == kOk) {
                FlashButton(app_, kOk, "OK");
                // Taken from the listing, since close() moves the working directory back.
                // "/akten/" and "A.DAT" give "/akten/A.DAT".
                s.fileBoxResult = listing_.path;
                if (mode_ != file_box::ModePath && !name_.empty()) s.fileBoxResult += name_;
                break;
            }
        }
    } catch (...) {
        // The screen, buttons and directory are put back before the caller sees the error.
        close();
        throw;
    }
    close();
}

}  // namespace

void FileSelectBox(App& app, int layout, int mode) {
    Box(app, layout, mode).run();
}
