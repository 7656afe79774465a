/*
 * Draws buttons, text and pictures into screen_ and turns the backend's mouse and keyboard into
 * polled values. What is drawn is handed to the backend when present() runs, which readKey, pause
 * and the polling mouse queries do. Captions and scrolling work on lastButton_, so a button has to
 * be defined or drawn before them. Pasted text and typed substitutes wait in typeAhead_, which
 * readKey empties before it asks the backend for a key. A poll can also find a refused window
 * close, and then the program's handler runs inside the polling call.
 */
#include "platform/Kit.h"

#include <algorithm>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Pcx.h"
#include "platform/Utf8Text.h"

Kit::Kit(Backend& backend, Dos& dos) : backend_(backend), dos_(dos) {}

std::string Kit::quoted(const std::string& text) {
    std::string out = "\"";
    // A byte 0 is a blank on the screen (the form reads blank cells back as 0); in the trace it is
    // a blank too, so the trace stays plain text.
    for (char c : cp437::toUtf8(cp437::zerosAsBlanks(text))) {
        // The backslash lets a quote inside the text be told from the closing one: a"b is traced
        // as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void Kit::trace(const std::string& line) {
    backend_.trace(line);
}

void Kit::present() {
    backend_.present(screen_, pointerShown_ && mousePresent_);
}

void Kit::afterPoll() {
    if (!backend_.takeRefusedClose()) return;
    // The beep comes even when no handler is set.
    beep();
    if (!refusedClose_) return;
    // Only these fields are put back. The pixels, the button table, the saved areas and the line
    // height are not, so a handler that changes them has to undo that itself.
    struct DrawingState {
        int shadow, face, light, caption, style, lastButton, textFg, textBg;
        bool pointer;
    } saved{shadow_,     face_,   light_,  captionColour_, style_,
            lastButton_, textFg_, textBg_, pointerShown_};
    auto restore = [&] {
        shadow_ = saved.shadow;
        face_ = saved.face;
        light_ = saved.light;
        captionColour_ = saved.caption;
        style_ = saved.style;
        lastButton_ = saved.lastButton;
        textFg_ = saved.textFg;
        textBg_ = saved.textBg;
        pointerShown_ = saved.pointer;
    };
    try {
        refusedClose_();
    } catch (...) {
        // The handler may leave by an exception, and whoever catches it must find the same drawing
        // state as after a normal return.
        restore();
        throw;
    }
    restore();
}

// --- start and mouse ---

void Kit::GtInit() {
    // The text colours, the line height, the pointer flag, waiting keys and both handlers are not
    // touched here and keep their values.
    screen_.clear(0);
    screen_.resetPalette();
    buttons_ = {};
    saved_.clear();
    lastButton_ = -1;
    GtSetColours(8, 7, 15, 0);
    mousePresent_ = backend_.mousePresent();
    backdrop_.clear();
}

int Kit::GtMouseReset() {
    mousePresent_ = backend_.mousePresent();
    // The pointer stays hidden after a reset until GtMouseShow is called.
    pointerShown_ = false;
    return mousePresent_ ? -1 : 0;
}

void Kit::GtMouseShow() {
    pointerShown_ = true;
}
void Kit::GtMouseHide() {
    pointerShown_ = false;
}

int Kit::GtMouseState(int query) {
    if ((query == 0 || query == 1) && !typeAhead_.empty()) {
        // Pasted text is typed at once: no button is down until it has all been read.
        mouse_.buttons = 0;
    } else if (query == 0 || query == 1) {
        // The frame is shown before the poll, so the user reacts to what has been drawn so far.
        present();
        if (beforeInput_) beforeInput_();
        MouseInput m = backend_.pollMouse();
        // Without a mouse the position and buttons are zeroed, but Ctrl and Alt still get through.
        mouse_ = mousePresent_ ? m : MouseInput{0, 0, 0, m.ctrl, m.alt};
        afterPoll();
    }
    // Queries 2 and 3 do not poll: they give the position stored by the last query 0 or 1, so a
    // click and its place belong together when the buttons are asked for first. Query 0 with the
    // left button and Ctrl down gives 1 | 8 = 9.
    switch (query) {
        case 0:
            return mouse_.buttons | (mouse_.ctrl ? 8 : 0) | (mouse_.alt ? 16 : 0);
        case 1:
            return mouse_.buttons;
        case 2:
            return mouse_.x;
        case 3:
            return mouse_.y;
        default:
            return 0;
    }
}

// --- buttons ---

void Kit::drawButtonFace(const Button& b, bool pressed) {
    // The edges are drawn after the fill, and where two edges meet, the later line sets the corner
    // pixel.
    int x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    switch (b.look) {
        case 1:  // sunken field: a frame only, so a list drawn inside survives a redraw
            screen_.line(x1, y1, x2, y1, shadow_);
            screen_.line(x1, y1, x1, y2, shadow_);
            screen_.line(x1, y2, x2, y2, light_);
            screen_.line(x2, y1, x2, y2, light_);
            break;
        case 14:  // caption bar
            screen_.fillRect(x1, y1, x2, y2, 1);
            screen_.line(x1, y1, x2, y1, 9);
            screen_.line(x1, y1, x1, y2, 9);
            screen_.line(x1, y2, x2, y2, 0);
            screen_.line(x2, y1, x2, y2, 0);
            break;
        case 15:  // panel
            screen_.fillRect(x1, y1, x2, y2, face_);
            screen_.line(x1, y1, x2, y1, shadow_);
            screen_.line(x1, y2, x2, y2, shadow_);
            screen_.line(x1, y1, x1, y2, shadow_);
            screen_.line(x2, y1, x2, y2, shadow_);
            break;
        default: {  // raised button, or pressed: sunk in and darkened, so a light caption reads
            // Pressing swaps the light and shadow edges, while the outermost bottom and right
            // lines keep colour 0 in both states.
            int tl = pressed ? shadow_ : light_, br = pressed ? light_ : shadow_;
            screen_.fillRect(x1, y1, x2, y2, pressed ? shadow_ : face_);
            screen_.line(x1, y1, x2, y1, tl);
            screen_.line(x1, y1, x1, y2, tl);
            screen_.line(x1, y2, x2, y2, 0);
            screen_.line(x2, y1, x2, y2, 0);
            // The inner edge needs a button at least 4 pixels wide and high; on a smaller one it
            // would run into the opposite edge.
            if (x2 - x1 > 2 && y2 - y1 > 2) {
                screen_.line(x1 + 1, y2 - 1, x2 - 1, y2 - 1, br);
                screen_.line(x2 - 1, y1 + 1, x2 - 1, y2 - 1, br);
            }
            break;
        }
    }
}

void Kit::GtDefineButton(int x1, int y1, int x2, int y2, int look, int number) {
    trace("button " + std::to_string(number) + " " + std::to_string(std::min(x1, x2)) + " " +
          std::to_string(std::min(y1, y2)) + " " + std::to_string(std::max(x1, x2)) + " " +
          std::to_string(std::max(y1, y2)) + " " + std::to_string(look));
    // The trace line has been written by now, so a number out of range still shows in the trace,
    // but no button is stored or drawn and lastButton_ stays as it was.
    if (number < 0 || number > 99) return;
    Button& b = buttons_[number];
    // Starting from an empty Button drops the caption of an earlier definition under the same
    // number.
    b = Button{};
    b.x1 = std::min(x1, x2);
    b.y1 = std::min(y1, y2);
    b.x2 = std::max(x1, x2);
    b.y2 = std::max(y1, y2);
    b.look = look;
    b.defined = b.active = true;
    drawButtonFace(b, false);
    lastButton_ = number;
}

void Kit::GtDrawButton(int number) {
    if (number < 0 || number > 99 || !buttons_[number].defined) return;
    // Only the face is drawn, which covers the old caption on a filled look; GtCaption has to
    // follow to show a text again. A disabled button is drawn too, and stays disabled.
    drawButtonFace(buttons_[number], false);
    lastButton_ = number;
}

void Kit::GtDisableButton(int number) {
    if (number >= 0 && number <= 99) buttons_[number].active = false;
}

void Kit::GtEnableButton(int number) {
    // An undefined button has the rectangle 0,0 to 0,0. Were it made active, GtButtonAtMouse would
    // report it whenever the pointer is in the top left corner.
    if (number >= 0 && number <= 99 && buttons_[number].defined) buttons_[number].active = true;
}

int Kit::GtButtonAtMouse() {
    // Without a mouse a poll stores the position 0,0, which may lie inside a button, so the search
    // is not made at all.
    if (!mousePresent_) return -1;
    for (int n = 0; n < 100; ++n) {
        const Button& b = buttons_[n];
        if (b.active && mouse_.x >= b.x1 && mouse_.x <= b.x2 && mouse_.y >= b.y1 &&
            mouse_.y <= b.y2)
            return n;
    }
    return -1;
}

void Kit::GtSetColours(int shadow, int face, int light, int text) {
    // The colours are cut to one byte and take effect at the next drawing; buttons already on the
    // screen do not change.
    shadow_ = shadow & 0xFF;
    face_ = face & 0xFF;
    light_ = light & 0xFF;
    captionColour_ = text & 0xFF;
}

void Kit::GtSetColourScheme(int scheme) {
    switch (scheme) {
        case 1:
            GtSetColours(8, 7, 15, 0);
            break;  // panel grey
        case 4:
            GtSetColours(8, 7, 15, 1);
            break;  // grey with blue text
        default:
            GtSetColours(8, 7, 15, 0);
            break;
    }
}

void Kit::GtSetColour(int colour) {
    captionColour_ = colour & 0xFF;
}
void Kit::GtSetStyle(int style) {
    style_ = style;
}

void Kit::GtCaption(int style, int font, int size, const std::string& text) {
    (void)size;
    trace("caption " + std::to_string(lastButton_) + " " + quoted(text));
    if (lastButton_ < 0 || !buttons_[lastButton_].defined) return;
    // The text is kept with the button, so button() can report it later.
    buttons_[lastButton_].caption = text;
    const Button& b = buttons_[lastButton_];
    bool pressed = style == 4;
    // Drawing the face again wipes the previous caption. Look 1 draws just its frame, so its
    // inside is filled separately on the next line.
    drawButtonFace(b, pressed);
    if (b.look == 1) screen_.fillRect(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, face_);
    bool small = font != 2;
    int glyphH = small ? 8 : 14;
    int width = static_cast<int>(text.size()) * 8;
    // Centres the text on the inclusive button width. A button from x 100 to 179 is 80 wide; four
    // letters take 32, so the text starts at 100 + (80 - 32) / 2 = 124. Pressed, it moves one
    // pixel right and down.
    int x = b.x1 + ((b.x2 - b.x1 + 1) - width) / 2;
    int y = b.y1 + ((b.y2 - b.y1 + 1) - glyphH) / 2;
    if (pressed) {
        ++x;
        ++y;
    }
    // Keep the whole text inside the button: start at the left edge when it is too wide.
    x = std::max(x, b.x1 + 2);
    // Text that is too wide loses its end, at the last pixel before the right edge.
    int clipX2 = b.x2 - 1;
    if (style == 13) {
        // Engraved caption: light text over a dark drop shadow, legible on any face.
        int textColour = b.look == 14 ? 15 : captionColour_ == 0 ? 1 : captionColour_;
        screen_.drawText(x + 1, y + 1, text, b.look == 14 ? 0 : 15, -1, small, b.x1 + 1, clipX2);
        screen_.drawText(x, y, text, textColour, -1, small, b.x1 + 1, clipX2);
    } else {
        // On the dark caption bar a black caption would vanish: it is drawn white there.
        int textColour = b.look == 14 && captionColour_ == 0 ? 15 : captionColour_;
        screen_.drawText(x, y, text, textColour, -1, small, b.x1 + 1, clipX2);
    }
}

// --- text ---

void Kit::GtText(int y, int x, int colour, int font, int size, const std::string& text) {
    (void)size;
    trace("text " + std::to_string(y) + " " + std::to_string(x) + " " + std::to_string(colour) +
          " " + quoted(text));
    screen_.drawText(x, y, text, colour & 0xFF, -1, font != 2);
}

void Kit::setTextColour(int fg, int bg) {
    textFg_ = fg & 0xFF;
    textBg_ = bg & 0xFF;
}

void Kit::GtPrintAt(int row, int col, int colour, const std::string& text) {
    // The foreground comes from the caller, but the background is the one last set with
    // setTextColour, whose foreground stays unused here.
    printCells(row, col, text, colour, textBg_);
}

void Kit::printCells(int row, int col, const std::string& text) {
    printCells(row, col, text, textFg_, textBg_);
}

void Kit::printCells(int row, int col, const std::string& text, int fg, int bg) {
    trace("print " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(fg) +
          " " + quoted(text));
    // A row outside the grid draws nothing, though it has been traced. Columns are clipped one by
    // one: "ABC" at column 0 loses the A and shows B in column 1.
    if (row < 1 || row > Screen::Rows) return;
    for (size_t i = 0; i < text.size(); ++i) {
        int c = col + static_cast<int>(i);
        if (c < 1) continue;
        if (c > Screen::Columns) break;
        screen_.drawGlyph(GtColToX(c), GtRowToY(row), static_cast<unsigned char>(text[i]),
                          fg & 0xFF, bg & 0xFF);
    }
}

// The field is edited by XOR alone, so drawing the same thing twice restores the pixels beneath.
// The cursor's place follows from the length of `typed`; it must therefore be taken off before
// that length changes and drawn again afterwards, or a stray underline would remain.
std::string Kit::GtInputLine(int row, int col, int colour, int maxLength, int mode,
                             const std::string& prompt) {
    trace("input " + std::to_string(row) + " " + std::to_string(col) + " " + quoted(prompt));
    int x0 = GtColToX(col), y0 = GtRowToY(row);
    screen_.drawText(x0, y0, prompt, colour & 0xFF, -1, false, 0, Screen::Width - 1, true);
    int inputX = x0 + static_cast<int>(prompt.size()) * 8;
    std::string typed;
    auto cursor = [&] {  // an XORed underline; drawing it twice removes it
        int cx = inputX + static_cast<int>(typed.size()) * 8;
        for (int dx = 0; dx < 8; ++dx) {
            for (int dy = 12; dy <= 13; ++dy) {
                int px = cx + dx, py = y0 + dy;
                // A field may run past the right edge of the screen. Keys are still accepted
                // there, and the cursor pixels outside are skipped.
                if (px < Screen::Width && py < Screen::Height)
                    screen_.set(px, py, screen_.at(px, py) ^ static_cast<uint8_t>(colour & 0xFF));
            }
        }
    };
    auto accepts = [&](const Key& key) {
        unsigned char c = key.ch;
        // Any character: every code of code page 437 that a key or the clipboard gives, the
        // symbols below the blank (§ is 21, ¶ 20) among them. A key with a scan code of its own
        // (Ctrl+C) is a command, not a character, and the Tab key moves on elsewhere: in a line
        // it would type the ring symbol of its code.
        if (mode == 3) return key.scan == 0 && c != keys::Tab;
        // Tested against what has been typed so far: "-1.5" is accepted, but a second point or a
        // minus after a digit is refused.
        if (mode == 2) {
            if (c >= '0' && c <= '9') return true;
            if (c == '.') return typed.find('.') == std::string::npos;
            if (c == '-') return typed.empty();
            return false;
        }
        // The range ends at 'z', so the braces and the codes above them are refused.
        return c >= 32 && c <= 'z';
    };
    // With no room for a character the prompt is drawn and an empty string returned; no cursor is
    // left behind and waiting keys stay in the queue.
    if (maxLength <= 0) return typed;
    // What a paste or a substitute typed beyond the end of this input belongs to it, not to
    // the screen after.
    struct DropTypeAhead {
        // The destructor empties the queue on each way out: Enter, ESC, a full field, or an
        // exception thrown from readKey.
        std::deque<TypedAhead>& keys;
        ~DropTypeAhead() { keys.clear(); }
    } dropTypeAhead{typeAhead_};
    cursor();
    for (;;) {
        auto key = readKey();
        // readKey does not wait, so no key simply means another round, which shows the frame and
        // polls again.
        if (!key) continue;
        // Must be caught before accepts(), which refuses this key in each mode: its character is
        // below the blank and it has a scan code.
        if (*key == keys::Paste) {
            typeClipboard();
            continue;
        }
        if (key->extended()) continue;
        unsigned char c = key->ch;
        // An Enter from a paste ends the input like a pressed one. Pasting "AB", a line end and
        // "CD" returns "AB", and "CD" is dropped with the queue.
        if (c == keys::Enter) break;
        if (c == keys::Esc) {
            // Takes the cursor off; the characters typed so far stay on the screen.
            cursor();
            return std::string(1, '\x1b');
        }
        if (c == keys::Backspace) {
            if (!typed.empty()) {
                cursor();
                unsigned char last = static_cast<unsigned char>(typed.back());
                typed.pop_back();
                // XOR the glyph once more to take it off the field.
                screen_.drawGlyph(inputX + static_cast<int>(typed.size()) * 8, y0, last,
                                  colour & 0xFF, -1, false, true);
                cursor();
            }
            continue;
        }
        if (!accepts(*key)) continue;
        cursor();
        screen_.drawGlyph(inputX + static_cast<int>(typed.size()) * 8, y0, c, colour & 0xFF, -1,
                          false, true);
        typed.push_back(static_cast<char>(c));
        // The cursor is already off at this point. Calling cursor() before this return would draw
        // one that nobody removes.
        if (static_cast<int>(typed.size()) >= maxLength) return typed;
        cursor();
    }
    cursor();
    return typed;
}

// --- areas ---

void Kit::GtFillBox(int x1, int y1, int x2, int y2) {
    screen_.fillRect(x1, y1, x2, y2, face_);
}

void Kit::fillBox(int x1, int y1, int x2, int y2, int colour) {
    screen_.fillRect(x1, y1, x2, y2, colour & 0xFF);
}

void Kit::drawLine(int x1, int y1, int x2, int y2, int colour) {
    screen_.line(x1, y1, x2, y2, colour & 0xFF);
}

void Kit::GtCopyBlock(int x1, int y1, int x2, int y2, int x, int y) {
    screen_.copyBlock(x1, y1, x2, y2, x, y);
}

void Kit::GtSaveArea(int x1, int y1, int x2, int y2) {
    // The areas form a stack, and the corners are stored in order, so that GtRestoreArea can put
    // the pixels back at the same place.
    saved_.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                      screen_.grab(x1, y1, x2, y2)});
}

// The newest area goes back first, so where areas overlap the oldest pixels win. With three saved
// and level 1, two are restored and one stays; a negative level counts as 0.
void Kit::GtRestoreAllAreas(int level) {
    while (static_cast<int>(saved_.size()) > std::max(level, 0)) GtRestoreArea(level);
}

void Kit::GtRestoreArea(int level) {
    // Keeps back() and pop_back() away from an empty stack, and leaves the areas below `level`
    // alone.
    if (static_cast<int>(saved_.size()) <= std::max(level, 0)) return;
    SavedArea& a = saved_.back();
    screen_.put(a.x1, a.y1, a.x2, a.y2, a.pixels);
    saved_.pop_back();
}

void Kit::GtSetLineHeight(int pixels) {
    // A height of 0 would make both scroll operations do nothing.
    lineHeight_ = std::max(pixels, 1);
}

// Moves the inside of the button drawn last, leaving its one-pixel frame alone. For a button from
// y 100 to 151 the inside is 101 to 150; one line of 10 pixels copies 111-150 up to 101 and fills
// 141-150. The freed strip takes the caption colour, so that has to be set to the wanted
// background beforehand.
void Kit::GtScrollUp(int lines) {
    if (lastButton_ < 0) return;
    const Button& b = buttons_[lastButton_];
    int x1 = b.x1 + 1, y1 = b.y1 + 1, x2 = b.x2 - 1, y2 = b.y2 - 1;
    int d = lines * lineHeight_;
    if (d <= 0) return;
    if (d <= y2 - y1) screen_.copyBlock(x1, y1 + d, x2, y2, x1, y1);
    screen_.fillRect(x1, std::max(y1, y2 - d + 1), x2, y2, captionColour_);
}

void Kit::GtScrollDown(int lines) {
    if (lastButton_ < 0) return;
    const Button& b = buttons_[lastButton_];
    int x1 = b.x1 + 1, y1 = b.y1 + 1, x2 = b.x2 - 1, y2 = b.y2 - 1;
    int d = lines * lineHeight_;
    if (d <= 0) return;
    // The mirror of GtScrollUp: with the inside from 101 to 150 and a distance of 10, rows 101-140
    // move to 111 and 101-110 are filled. When the distance reaches the full height nothing is
    // copied and the whole inside is filled.
    if (d <= y2 - y1) screen_.copyBlock(x1, y1, x2, y2 - d, x1, y1 + d);
    screen_.fillRect(x1, y1, x2, std::min(y2, y1 + d - 1), captionColour_);
}

void Kit::GtLoadPicture(int x, int y, const std::string& path, int flags) {
    std::string bytes;
    try {
        bytes = dos_.readFile(path, read_limit::Picture);
    } catch (const DosError&) {
        // A picture that cannot be read is no error for the caller, and what is on the screen
        // stays.
        return;
    }
    showPicture(x, y, bytes, flags);
}

void Kit::showPicture(int x, int y, const std::string& bytes, int flags) {
    auto img = decodePcx(bytes);
    // Decoding is finished before the palette or a pixel is touched, so bytes that do not decode
    // change nothing.
    if (!img) return;
    if (flags & 0x80) {
        for (size_t i = 0; i < img->palette.size(); ++i)
            screen_.setPalette(static_cast<int>(i), img->palette[i]);
    }
    // Rows that would fall below the visible part are left out; otherwise a tall picture would
    // overwrite the hidden scratch area.
    for (int r = 0; r < img->height; ++r)
        for (int c = 0; c < img->width; ++c)
            if (y + r < Screen::VisibleHeight)
                screen_.set(x + c, y + r, img->pixels[static_cast<size_t>(r) * img->width + c]);
}

void Kit::keepBackdrop() {
    backdrop_ = screen_.grab(0, 0, Screen::Width - 1, Screen::VisibleHeight - 1);
}

void Kit::restoreBackdrop(int x1, int y1, int x2, int y2) {
    // Corners may come in either order and lie outside the screen; clamping keeps the index into
    // backdrop_ valid. From x 700 to -5 the range becomes 0 to 639. A rectangle wholly outside
    // shrinks to the nearest edge and still restores that strip.
    int left = std::clamp(std::min(x1, x2), 0, Screen::Width - 1);
    int right = std::clamp(std::max(x1, x2), 0, Screen::Width - 1);
    int top = std::clamp(std::min(y1, y2), 0, Screen::VisibleHeight - 1);
    int bottom = std::clamp(std::max(y1, y2), 0, Screen::VisibleHeight - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            screen_.set(x, y, backdrop_.empty() ? 0 : backdrop_[y * Screen::Width + x]);
}

// --- services ---

int Kit::GtDosService(int mode, const std::string& text) {
    // Errors thrown by dos_ come back as their DOS number, so callers look at the result instead
    // of catching. Modes 3 and 4 give 0 on success, while mode 5 returns the drive itself.
    try {
        switch (mode) {
            case 1:
                return dos_.testCreatable(text);
            case 2:
                return dos_.testReadable(text);
            case 3:
                dos_.changeDirectory(text);
                return 0;
            case 4:
                // Only the first character counts, and an empty text means drive C.
                dos_.changeDrive(text.empty() ? 'C' : text[0]);
                return 0;
            case 5:
                return dos_.currentDrive();
            default:
                return dos_error::IllegalFunctionCall;
        }
    } catch (const DosError& e) {
        return e.number();
    }
}

int64_t Kit::GtDiskFreeKB(const std::string& drive) {
    // An empty name means the current drive. Nothing is caught here, unlike in GtDosService, so an
    // error thrown by dos_ reaches the caller.
    return dos_.diskFreeKB(drive.empty() ? dos_.currentDrive() : drive[0]);
}

// --- clipboard ---

std::string Kit::clipboardForTyping(bool* dropped) {
    std::string typed;
    std::u32string text = cp437::decodeUtf8(backend_.clipboardText());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        bool known = false;
        std::string_view sub = utf8::substitute(u, &known);
        if (u == U'\r' || u == U'\n') {
            // Skips the LF of a CR LF pair, which would otherwise type a second Enter.
            if (u == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            typed += static_cast<char>(keys::Enter);
        } else if (u == U'\t') {
            typed += ' ';
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (known) {
            // The table of substitutes the exchange file's reader uses: dashes, typographic
            // quotes, the euro sign, the non-breaking space ...; looked at first, as there.
            typed += sub;
        } else if (int c = cp437::fromUnicode(u); c > 0) {
            // The test above lets no code 0 through, since a Key whose character is 0 counts as a
            // scan code.
            typed += static_cast<char>(c);
        } else if (dropped) {
            *dropped = true;
        }
    }
    return typed;
}

void Kit::setClipboardLines(const std::vector<std::string>& cp437Lines) {
    std::string text;
    for (size_t i = 0; i < cp437Lines.size(); ++i) {
        // The separator goes before each line but the first, so the text does not end in a line
        // end.
        if (i > 0) text += '\n';
        text += cp437::toUtf8(cp437Lines[i]);
    }
    // The trace gets its own copy with line ends written as \n, to stay on one line. The text is
    // UTF-8 already, so quoted(), which converts from CP437, does not fit.
    std::string shown;
    for (char c : text) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '"' || c == '\\')
            shown += std::string("\\") + c;
        else
            shown += c;
    }
    trace("clipboard \"" + shown + "\"");
    backend_.setClipboardText(text);
}

void Kit::typeClipboard() {
    bool dropped = false;
    std::string typed = clipboardForTyping(&dropped);
    // More than the whole record form holds would only beep at the field's end for a long
    // while: the paste ends well past that.
    constexpr size_t kMostPastedKeys = 4096;
    if (typed.size() > kMostPastedKeys) {
        // The limit applies to the characters to be typed, after substitutes have been expanded.
        typed.resize(kMostPastedKeys);
        dropped = true;
    }
    // Inserting at position i keeps the paste in order and puts it ahead of keys already waiting:
    // "AB" pasted before a waiting "xy" gives A, B, x, y.
    for (size_t i = 0; i < typed.size(); ++i)
        typeAhead_.insert(typeAhead_.begin() + static_cast<std::ptrdiff_t>(i),
                          {Key::character(static_cast<unsigned char>(typed[i])), true});
    if (dropped) beep();
}

std::optional<Key> Kit::nextPastedKey() const {
    // Pastes are put at the front of the queue, so a first key that is not pasted means the paste
    // is used up.
    if (typeAhead_.empty() || !typeAhead_.front().pasted) return std::nullopt;
    return typeAhead_.front().key;
}

void Kit::typeTextInput(const std::string& text) {
    bool dropped = false;
    auto type = [&](unsigned char c) { typeAhead_.push_back({Key::character(c), false}); };
    for (char32_t u : cp437::decodeUtf8(text)) {
        if (u < 0x20 || u == 0x7F) continue;
        // The CP437 form is tried first here, while clipboardForTyping tries the substitute first.
        // A character that has both is typed as itself but pasted as its substitute.
        if (int c = cp437::fromUnicode(u); c > 0) {
            type(static_cast<unsigned char>(c));
            continue;
        }
        // The table of substitutes the paste uses, for what code page 437 lacks.
        bool known = false;
        std::string_view sub = utf8::substitute(u, &known);
        if (!known) dropped = true;
        for (char c : sub) type(static_cast<unsigned char>(c));
    }
    if (dropped) beep();
}

// --- input and time ---

std::optional<Key> Kit::readKey() {
    present();
    auto typedAhead = [this] {
        TypedAhead t = typeAhead_.front();
        typeAhead_.pop_front();
        lastKeyPasted_ = t.pasted;
        return t.key;
    };
    // A waiting key is returned without polling, so neither the beforeInput_ hook nor the check
    // for a refused close runs for it.
    if (!typeAhead_.empty()) return typedAhead();
    lastKeyPasted_ = false;
    if (beforeInput_) beforeInput_();
    std::optional<Key> key = backend_.pollKey();
    afterPoll();
    // This key only announces text. The characters are queued, the first is returned now and the
    // rest by the following calls; the euro sign gives E, then U, then R.
    if (key && *key == keys::TextInput) {
        typeTextInput(backend_.takeTextInput());
        // The text may have held nothing that can be typed, and front() must not be called on an
        // empty queue.
        if (typeAhead_.empty()) return std::nullopt;
        return typedAhead();
    }
    return key;
}

void Kit::pause(int ms) {
    // Shows what has been drawn before waiting; no input is polled here.
    present();
    backend_.pause(ms);
}

void Kit::beep() {
    trace("beep");
    backend_.beep();
}
