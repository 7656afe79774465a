/*
 * Draws into a memory of palette indices and reads text back out of it. Shapes, blocks and glyphs
 * all end up as bytes in pixels_, and changes to pixels or palette set dirty_ so that the frame is
 * presented again. No text is stored: readCell turns the pixels of a cell back into a bit pattern
 * and looks it up in a table built from the same font that drawGlyph uses, so a change to that
 * font affects both directions.
 */
#include "platform/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {
#include "FontData.inc"

// Bit 0 of the index adds blue, bit 1 green, bit 2 red, and bit 3 lifts every component by 0x55.
// Index 6 is the exception: its green is 0x55, which makes it brown.
constexpr std::array<Rgb, 16> kStandardPalette = {{{0x00, 0x00, 0x00},
                                                   {0x00, 0x00, 0xAA},
                                                   {0x00, 0xAA, 0x00},
                                                   {0x00, 0xAA, 0xAA},
                                                   {0xAA, 0x00, 0x00},
                                                   {0xAA, 0x00, 0xAA},
                                                   {0xAA, 0x55, 0x00},
                                                   {0xAA, 0xAA, 0xAA},
                                                   {0x55, 0x55, 0x55},
                                                   {0x55, 0x55, 0xFF},
                                                   {0x55, 0xFF, 0x55},
                                                   {0x55, 0xFF, 0xFF},
                                                   {0xFF, 0x55, 0x55},
                                                   {0xFF, 0x55, 0xFF},
                                                   {0xFF, 0xFF, 0x55},
                                                   {0xFF, 0xFF, 0xFF}}};

using Pattern = std::array<unsigned char, Screen::CellH>;
// Mixes the rows in one by one, so the same rows in another order normally hash differently.
struct PatternHash {
    size_t operator()(const Pattern& p) const {
        size_t h = 1469598103934665603ull;
        for (unsigned char b : p) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

// Pattern -> code for every glyph of the cell font (the blank pattern stays 0).
const std::unordered_map<Pattern, unsigned char, PatternHash>& glyphTable() {
    // Built at the first call and kept until the process ends, so references to it stay valid even
    // during static destruction.
    static const auto* table = [] {
        auto* t = new std::unordered_map<Pattern, unsigned char, PatternHash>();
        // Counting down lets the lowest code win when several codes share a glyph, since later
        // entries overwrite earlier ones. Text drawn with the higher code therefore reads back as
        // the lower one.
        for (int code = 255; code >= 1; --code) {
            Pattern p;
            std::memcpy(p.data(), kCellFontData[code], Screen::CellH);
            (*t)[p] = static_cast<unsigned char>(code);
        }
        // Entered last so that it replaces any code with an empty glyph: such a cell reads as 0,
        // not as a space.
        Pattern blank{};
        (*t)[blank] = 0;
        return t;
    }();
    return *table;
}

}  // namespace

const std::array<Rgb, 16>& standardPalette() {
    return kStandardPalette;
}

const unsigned char* cellGlyph(unsigned char code) {
    return kCellFontData[code];
}
const unsigned char* smallGlyph(unsigned char code) {
    return kSmallFontData[code];
}

Screen::Screen() : pixels_(Width * Height, 0) {
    resetPalette();
}

// Changes colours only. Pixels keep their indices, so those of 16 and up turn black.
void Screen::resetPalette() {
    for (int i = 0; i < 256; ++i) palette_[i] = i < 16 ? kStandardPalette[i] : Rgb{0, 0, 0};
    dirty_ = true;
}

void Screen::clear(uint8_t colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
    dirty_ = true;
}

void Screen::fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Width - 1);
    y2 = std::min(y2, Height - 1);
    // A rectangle wholly outside is inverted by the clipping: x 700 to 720 becomes 700 to 639.
    // Without this return the memset length could be negative.
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) std::memset(&pixels_[y * Width + x1], colour, x2 - x1 + 1);
    dirty_ = true;
}

// Bresenham's algorithm: err tracks the distance from the ideal line and decides whether x, y or
// both step. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1). Pixels outside the
// memory are dropped by set, but the loop still walks through them.
void Screen::line(int x1, int y1, int x2, int y2, uint8_t colour) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Pixels outside the memory come back as 0 instead of being left out, so the result has the full
// size of the rectangle and put can lay it down again with the same dimensions.
std::vector<uint8_t> Screen::grab(int x1, int y1, int x2, int y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(x2 - x1 + 1) * (y2 - y1 + 1));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            out.push_back(x >= 0 && x < Width && y >= 0 && y < Height ? at(x, y) : 0);
    return out;
}

// Data is taken row by row. A pixel off the memory still uses up its byte, which keeps the rest
// aligned; when the data runs out, the remaining pixels stay as they are.
void Screen::put(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& data) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    size_t i = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (i < data.size()) set(x, y, data[i++]);
}

void Screen::copyBlock(int x1, int y1, int x2, int y2, int x, int y) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The copy in between is what allows source and target to overlap.
    auto block = grab(x1, y1, x2, y2);
    put(x, y, x + (x2 - x1), y + (y2 - y1), block);
}

void Screen::drawGlyph(int x, int y, unsigned char code, int fg, int bg, bool small, bool xorMode) {
    const unsigned char* rows = small ? smallGlyph(code) : cellGlyph(code);
    int h = small ? 8 : CellH;
    for (int r = 0; r < h; ++r) {
        int py = y + r;
        if (py < 0 || py >= Height) continue;
        for (int c = 0; c < 8; ++c) {
            int px = x + c;
            if (px < 0 || px >= Width) continue;
            bool on = rows[r] & (0x80 >> c);
            if (xorMode) {
                // Drawing the same glyph twice restores the pixels; bg plays no part in this mode.
                if (on) pixels_[py * Width + px] ^= static_cast<uint8_t>(fg);
            } else if (on) {
                pixels_[py * Width + px] = static_cast<uint8_t>(fg);
            } else if (bg >= 0) {
                pixels_[py * Width + px] = static_cast<uint8_t>(bg);
            }
        }
    }
    dirty_ = true;
}

void Screen::drawText(int x, int y, const std::string& text, int fg, int bg, bool small, int clipX1,
                      int clipX2, bool xorMode) {
    for (unsigned char ch : text) {
        // Clipping is by whole glyphs: at x = 636 with clipX2 = 639 the glyph would end at 643 and
        // is skipped. x advances regardless, so the characters after it keep their places.
        if (x >= clipX1 && x + 7 <= clipX2) drawGlyph(x, y, ch, fg, bg, small, xorMode);
        x += 8;
    }
}

// at does not check its range, so the caller must pass a cell that lies inside the memory;
// readCell tests row and col before it calls this.
bool Screen::cellIsFlat(int row, int col) const {
    int x0 = (col - 1) * CellW, y0 = (row - 1) * CellH;
    uint8_t first = at(x0, y0);
    for (int y = 0; y < CellH; ++y)
        for (int x = 0; x < CellW; ++x)
            if (at(x0 + x, y0 + y) != first) return false;
    return true;
}

// Returns 0 for a position outside the grid and for an unrecognised pattern as well as for a blank
// cell, so callers cannot tell these apart.
unsigned char Screen::readCell(int row, int col) const {
    if (row < 1 || row > Rows || col < 1 || col > Columns) return 0;
    int x0 = (col - 1) * CellW, y0 = (row - 1) * CellH;
    Pattern p{};
    for (int y = 0; y < CellH; ++y)
        for (int x = 0; x < CellW; ++x)
            if (at(x0 + x, y0 + y) != 0) p[y] |= static_cast<unsigned char>(0x80 >> x);
    const auto& table = glyphTable();
    // A full pattern with more than one colour is text on a coloured ground, not a block.
    if (auto it = table.find(p); it != table.end() && (it->second != 219 || cellIsFlat(row, col)))
        return it->second;
    // Text on a coloured ground (the status area, the cursor): the glyph is the pattern of the
    // one colour that forms a known glyph.
    uint8_t tried[CellW * CellH];
    int nTried = 0;
    for (int y = 0; y < CellH; ++y) {
        for (int x = 0; x < CellW; ++x) {
            // Colours are tried in the order they appear, left to right and top down, and the
            // first that forms a glyph wins. Colour 0 takes part too: black text on a grey ground
            // gives an inverted pattern in the first lookup, and its glyph is found here.
            uint8_t c = at(x0 + x, y0 + y);
            if (std::find(tried, tried + nTried, c) != tried + nTried) continue;
            tried[nTried++] = c;
            Pattern q{};
            for (int yy = 0; yy < CellH; ++yy)
                for (int xx = 0; xx < CellW; ++xx)
                    if (at(x0 + xx, y0 + yy) == c) q[yy] |= static_cast<unsigned char>(0x80 >> xx);
            if (auto it = table.find(q); it != table.end() && it->second != 0 && it->second != 219)
                return it->second;
        }
    }
    return 0;
}
