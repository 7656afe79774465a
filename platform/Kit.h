#pragma once
// The graphics, button and mouse kit: every Gt... operation the program draws and polls with,
// plus the character screen (text in cells, lines and boxes in a colour, the beep).
// Coordinates are pixels of the 640 x 700 display memory (y >= 350 is the hidden scratch area);
// rows and columns of the text grid count from 1. Texts are CP437 byte strings.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Key.h"
#include "platform/Screen.h"

class Dos;

class Kit {
  public:
    Kit(Backend& backend, Dos& dos);

    Screen& screen() { return screen_; }
    Backend& backend() { return backend_; }

    // --- start and mouse ---
    void GtInit();
    // -1 when a mouse is present, 0 otherwise.
    int GtMouseReset();
    void GtMouseShow();
    void GtMouseHide();
    // 0: buttons with Ctrl (8) and Alt (16) merged in; 1: buttons (1 left, 2 right, 4 middle);
    // 2: x; 3: y. Query 1 (and 0) polls the input.
    int GtMouseState(int query);

    // --- buttons (numbers 0-99) ---
    void GtDefineButton(int x1, int y1, int x2, int y2, int look, int number);
    void GtDrawButton(int number);
    void GtDisableButton(int number);
    void GtEnableButton(int number);
    // The lowest-numbered active button whose rectangle holds the pointer, or -1.
    int GtButtonAtMouse();
    // Shadow, face, light edge and caption colour of the following button drawing.
    void GtSetColours(int shadow, int face, int light, int text);
    void GtSetColourScheme(int scheme);
    void GtSetColour(int colour);
    void GtSetStyle(int style);
    // Writes the text centred in the button drawn last; style 4 shows it pressed.
    void GtCaption(int style, int font, int size, const std::string& text);

    // --- text ---
    // Text with its top left corner at (x, y); font 2 is the 8x14 face, other fonts the 8x8 one.
    void GtText(int y, int x, int colour, int font, int size, const std::string& text);
    // Text into cells of the grid, in `colour` on the current text background.
    void GtPrintAt(int row, int col, int colour, const std::string& text);
    // The text colours of plain cell output (the editor and status messages use them).
    void setTextColour(int fg, int bg);
    int textForeground() const { return textFg_; }
    int textBackground() const { return textBg_; }
    // Cell output in the current text colours.
    void printCells(int row, int col, const std::string& text);
    // Cell output in the given colours (no trace of its own beyond "print").
    void printCells(int row, int col, const std::string& text, int fg, int bg);
    // The code the cell shows (blank 0).
    unsigned char readCell(int row, int col) const { return screen_.readCell(row, col); }
    // Reads a line at the cell: Enter ends, Backspace deletes, ESC returns "\x1b", input ends
    // by itself at maxLength. Mode 2: digits, one "." and a leading "-"; mode 3: any
    // character (every CP437 code but 0, the symbols below the blank such as § 21 and ¶ 20
    // included; only Enter, Esc and Backspace act as keys); other modes: blank to "z". The text
    // is XORed in `colour`. A paste (Ctrl+V, Shift+Ins) types the clipboard; what it or a
    // character typed as several (a substitute) gave past the end of the input is dropped.
    std::string GtInputLine(int row, int col, int colour, int maxLength, int mode,
                            const std::string& prompt);

    static int GtColToX(int col) { return (col - 1) * 8; }
    static int GtRowToY(int row) { return (row - 1) * 14; }

    // --- areas ---
    void GtFillBox(int x1, int y1, int x2, int y2);
    void fillBox(int x1, int y1, int x2, int y2, int colour);
    void drawLine(int x1, int y1, int x2, int y2, int colour);
    void GtCopyBlock(int x1, int y1, int x2, int y2, int x, int y);
    void GtSaveArea(int x1, int y1, int x2, int y2);
    // Restore and drop saved areas down to `level` saved areas left (0: all).
    void GtRestoreAllAreas(int level);
    // Restore and drop the topmost saved area, if more than `level` are saved.
    void GtRestoreArea(int level);
    int savedAreaCount() const { return static_cast<int>(saved_.size()); }
    void GtScrollUp(int lines);
    void GtScrollDown(int lines);
    void GtSetLineHeight(int pixels);
    // Shows a PCX picture at (x, y); flag bit 7 loads its palette. A missing or broken file
    // leaves the screen as it is.
    void GtLoadPicture(int x, int y, const std::string& path, int flags);
    // The same for a picture held in memory (its PCX bytes).
    void showPicture(int x, int y, const std::string& pcxBytes, int flags);
    // Keeps the visible screen as the backdrop (the title picture, once drawn), so that the
    // program can put parts of it back where its own drawing overlapped; restoreBackdrop does
    // that for a rectangle. Before any is kept the backdrop is black, as the screen starts.
    void keepBackdrop();
    void restoreBackdrop(int x1, int y1, int x2, int y2);

    // --- services ---
    int GtDosService(int mode, const std::string& text);
    int64_t GtDiskFreeKB(const std::string& drive);

    // --- input and time ---
    // One key without waiting; presents the frame first. Pasted keys come first, and the
    // characters of the window's text input (keys::TextInput) are typed here: see
    // typeTextInput.
    std::optional<Key> readKey();
    // Waits ms milliseconds with the frame shown.
    void pause(int ms);
    void beep();
    WallTime wallTime() { return backend_.clock().wallTime(); }
    void setCloseAllowed(bool allowed) { backend_.setCloseAllowed(allowed); }
    // Called at the poll that finds a refused window close, after the beep. The kit's drawing
    // state (colours, style, the button drawn last, the pointer) is put back afterwards, so the
    // handler may draw; it may also throw ProgramStop.
    void setRefusedCloseHandler(std::function<void()> handler) {
        refusedClose_ = std::move(handler);
    }
    // Called before every poll of the input: where the program settles its held-back background
    // work (Backend::settlesBackgroundWork).
    void setBeforeInput(std::function<void()> hook) { beforeInput_ = std::move(hook); }

    // --- clipboard ---
    // The clipboard's text as CP437 characters to be typed: each line end (CR LF, LF or CR) an
    // Enter (13), a tab a blank; other control characters are left out; a character of the
    // table of substitutes (utf8::substitute: dashes, typographic quotes, "EUR" ...) is typed
    // as its substitute; characters with neither a substitute nor a CP437 form are left out
    // and set `dropped`.
    std::string clipboardForTyping(bool* dropped = nullptr);
    // Puts the CP437 lines on the clipboard as UTF-8 text, one line end between them.
    void setClipboardLines(const std::vector<std::string>& cp437Lines);
    // Pastes: the clipboard's text (clipboardForTyping), at most 4096 characters, arrives as
    // typed keys ahead of any key the user types next; one beep when characters had to be left
    // out.
    void typeClipboard();
    // Whether the key readKey gave last came from a paste; and the key the paste gives next
    // (nothing when the paste has given all its keys), so that a screen can tell a line that
    // the paste ends from one it goes on typing.
    bool lastKeyPasted() const { return lastKeyPasted_; }
    std::optional<Key> nextPastedKey() const;
    // The window's text input (UTF-8) typed as keys: a character with a CP437 form as itself,
    // one without as its substitute (utf8::substitute: "EUR" for the euro sign, "-" for the
    // dashes ...), each character of the substitute a key; one beep when a character has
    // neither. Control characters are left out (their keys come as key presses).
    void typeTextInput(const std::string& utf8);

    bool pointerShown() const { return pointerShown_; }
    // Area of a defined button, for the program's own drawing (inclusive corners).
    struct Button {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0, look = 0;
        bool defined = false, active = false;
        std::string caption;  // the caption written into it last (CP437)
    };
    const Button& button(int number) const { return buttons_[number]; }

  private:
    void present();
    // After a poll of the backend: a refused window close beeps and goes to the handler.
    void afterPoll();
    void drawButtonFace(const Button& b, bool pressed);
    void trace(const std::string& line);
    static std::string quoted(const std::string& cp437text);

    Backend& backend_;
    Dos& dos_;
    Screen screen_;
    std::array<Button, 100> buttons_{};
    int lastButton_ = -1;
    int shadow_ = 8, face_ = 7, light_ = 15, captionColour_ = 0;
    int style_ = 1;
    int textFg_ = 15, textBg_ = 0;
    int lineHeight_ = 10;
    bool pointerShown_ = false;
    bool mousePresent_ = true;
    MouseInput mouse_;
    struct SavedArea {
        int x1, y1, x2, y2;
        std::vector<uint8_t> pixels;
    };
    std::vector<SavedArea> saved_;
    std::function<void()> refusedClose_;
    std::function<void()> beforeInput_;
    // Keys typed ahead and not yet read: a paste, or a character of the text input that came
    // as several (a substitute).
    struct TypedAhead {
        Key key;
        bool pasted;
    };
    std::deque<TypedAhead> typeAhead_;
    bool lastKeyPasted_ = false;
    std::vector<uint8_t> backdrop_;  // the visible screen as keepBackdrop saw it
};
