#pragma once
// The display memory: 640 x 700 palette indices. Rows 0-349 are the visible screen, rows
// 350-699 the hidden scratch area. The text grid of 80 x 25 cells of 8 x 14 pixels lies over the
// visible part; a cell is read back from its pixels, so the screen itself is the record form.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

class Screen {
  public:
    static constexpr int Width = 640;
    static constexpr int Height = 700;
    static constexpr int VisibleHeight = 350;
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    static constexpr int CellW = 8;
    static constexpr int CellH = 14;

    Screen();

    uint8_t at(int x, int y) const { return pixels_[y * Width + x]; }
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < Width && y >= 0 && y < Height) {
            pixels_[y * Width + x] = c;
            dirty_ = true;
        }
    }
    // Fills the rectangle, corners inclusive and in any order, clipped to the display memory.
    void fillRect(int x1, int y1, int x2, int y2, uint8_t colour);
    // A straight line from (x1, y1) to (x2, y2), both ends included.
    void line(int x1, int y1, int x2, int y2, uint8_t colour);
    // Copies the rectangle to (x, y); source and target may overlap.
    void copyBlock(int x1, int y1, int x2, int y2, int x, int y);
    std::vector<uint8_t> grab(int x1, int y1, int x2, int y2) const;
    void put(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& data);
    void clear(uint8_t colour = 0);

    // Draws one glyph of the 8 x 14 cell font (`small` = the 8 x 8 font) with its top left
    // corner at (x, y). bg < 0 leaves the background as it is; xorMode XORs the colour in.
    void drawGlyph(int x, int y, unsigned char code, int fg, int bg, bool small = false,
                   bool xorMode = false);
    // Draws a CP437 string of glyphs from (x, y), 8 pixels apart, clipped to [clipX1, clipX2].
    void drawText(int x, int y, const std::string& text, int fg, int bg, bool small, int clipX1 = 0,
                  int clipX2 = Width - 1, bool xorMode = false);

    // The code the cell (row, col, from 1) shows: its pixels that are not colour 0 form a
    // pattern looked up in the cell font. A blank or cleared cell reads as 0.
    unsigned char readCell(int row, int col) const;
    // Whether the cell is one flat colour (a filled area, not text).
    bool cellIsFlat(int row, int col) const;

    const std::array<Rgb, 256>& palette() const { return palette_; }
    void setPalette(int index, Rgb rgb) {
        palette_[index] = rgb;
        dirty_ = true;
    }
    void resetPalette();

    // Set by every change; the backend clears it when it presents the frame.
    bool dirty() const { return dirty_; }
    void markClean() const { dirty_ = false; }
    void markDirty() { dirty_ = true; }

  private:
    std::vector<uint8_t> pixels_;
    std::array<Rgb, 256> palette_{};
    mutable bool dirty_ = true;
};

// The standard 16 colours (0 black, 7 light grey, 14 yellow, 15 white, ...).
const std::array<Rgb, 16>& standardPalette();

// The glyph rows of a code in the cell font (14 rows) and the small font (8 rows); bit 7 is the
// leftmost pixel.
const unsigned char* cellGlyph(unsigned char code);
const unsigned char* smallGlyph(unsigned char code);
