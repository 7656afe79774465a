// Draws the title picture "judex.pcx" (640 x 350, 16 colours): the backdrop that start-up shows
// and that frames the main screen. Only the parts outside the record area stay visible later.
// usage: judex-mktitle OUT.pcx

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Cp437.h"
#include "platform/Pcx.h"
#include "platform/Screen.h"

namespace {

// A glyph of the cell font scaled up by `scale`.
void bigText(Screen& s, int x, int y, const std::string& text, int colour, int scale) {
    for (unsigned char ch : text) {
        const unsigned char* rows = cellGlyph(ch);
        for (int r = 0; r < Screen::CellH; ++r)
            for (int c = 0; c < 8; ++c)
                if (rows[r] & (0x80 >> c)) s.fillRect(x + c * scale, y + r * scale, x + c * scale + scale - 1,
                                                      y + r * scale + scale - 1, colour);
        x += 8 * scale;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: judex-mktitle OUT.pcx\n");
        return 2;
    }
    Screen s;
    s.fillRect(0, 0, 639, 349, 1);
    // The record area is black, inside a double frame that stays around it on every screen.
    s.fillRect(3, 32, 636, 299, 11);
    s.fillRect(4, 33, 635, 298, 1);
    s.fillRect(5, 34, 634, 297, 3);
    s.fillRect(6, 35, 633, 296, 0);
    // Top left: the name, left of the Thema caption.
    bigText(s, 12, 2, "JUDEX", 8, 2);
    bigText(s, 10, 0, "JUDEX", 14, 2);
    s.drawText(100, 6, "Datenbank", 15, -1, true);
    s.drawText(100, 17, "Gerichtsurteile", 11, -1, true);
    // In the record area, for the moments of start-up: the paragraph sign and the subtitle.
    bigText(s, 34, 112, "\x15", 8, 8);
    bigText(s, 30, 108, "\x15", 3, 8);
    s.drawText(480, 270, cp437::fromUtf8("für Linux"), 7, -1, false);
    // Bottom left, beside the status area and above the place of the QUIT buttons.
    s.drawText(14, 304, "V 2.0 d", 11, -1, true);
    s.drawText(14, 315, "Linux", 7, -1, true);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Screen::VisibleHeight; ++y)
        for (int x = 0; x < Screen::Width; ++x) pixels.push_back(s.at(x, y));
    std::ofstream out(argv[1], std::ios::binary);
    out << encodePcx16(Screen::Width, Screen::VisibleHeight, pixels, s.palette());
    return out ? 0 : 1;
}
