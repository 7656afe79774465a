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
                if (rows[r] & (0x80 >> c))
                    s.fillRect(x + c * scale, y + r * scale, x + c * scale + scale - 1,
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
    // Light grey bars above and below the record area: the counters, the insert indicator and
    // the command bars of the screens sit on them and leave light grey behind when they close.
    s.fillRect(0, 0, 639, 349, 7);
    s.line(0, 0, 639, 0, 15);
    s.line(0, 0, 0, 349, 15);
    s.line(639, 0, 639, 349, 8);
    s.line(0, 349, 639, 349, 8);
    // The record area: black inside a sunken double frame.
    s.fillRect(3, 32, 636, 299, 8);
    s.fillRect(4, 33, 636, 299, 15);
    s.fillRect(4, 33, 635, 298, 1);
    s.fillRect(6, 35, 633, 296, 0);
    // The name between the counters and the insert indicator, engraved in the bar.
    bigText(s, 101, 3, "JUDEX", 15, 2);
    bigText(s, 100, 2, "JUDEX", 1, 2);
    s.drawText(199, 22, "Gerichtsurteile", 15, -1, true);
    s.drawText(198, 21, "Gerichtsurteile", 1, -1, true);
    // In the record area, for the moments of start-up: the paragraph sign and the subtitle.
    bigText(s, 34, 112, "\x15", 8, 8);
    bigText(s, 30, 108, "\x15", 3, 8);
    s.drawText(480, 270, cp437::fromUtf8("für Linux"), 7, -1, false);
    // Bottom left, above the place of the QUIT buttons.
    s.drawText(14, 306, "V 2.0 d", 1, -1, true);
    s.drawText(14, 316, "Linux", 8, -1, true);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Screen::VisibleHeight; ++y)
        for (int x = 0; x < Screen::Width; ++x) pixels.push_back(s.at(x, y));
    std::ofstream out(argv[1], std::ios::binary);
    out << encodePcx16(Screen::Width, Screen::VisibleHeight, pixels, s.palette());
    return out ? 0 : 1;
}
