/*
 * Converts between CP437 bytes and Unicode through one 256-entry table, with UTF-8 as the outside
 * form. Text coming in passes through decodeUtf8 to code points and then fromUnicode to bytes;
 * text going out is looked up in the table and encoded by appendUtf8. The reverse lookup is a hash
 * map derived from the same table, so the two directions agree. CP437 bytes survive a trip to
 * UTF-8 and back, but a line feed read from UTF-8 goes out again as the symbol U+25D9.
 */
#include "platform/Cp437.h"

#include <array>
#include <unordered_map>

namespace cp437 {
namespace {

// Code page 437 as the screen shows it: codes 1-31 and 127 are the graphic symbols of the PC
// character set, not control characters.
constexpr std::array<char32_t, 256> kToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Built on the first call, which the language makes safe when several threads arrive together. The
// map lives on the heap and is not destroyed, so it can still be used while other static objects
// are being torn down at exit.
const std::unordered_map<char32_t, unsigned char>& fromUnicodeMap() {
    static const auto* map = [] {
        auto* m = new std::unordered_map<char32_t, unsigned char>();
        // Code 0 is left out because fromUnicode answers U+0000 before it reaches the map.
        for (int i = 1; i < 256; ++i) m->emplace(kToUnicode[i], static_cast<unsigned char>(i));
        // Common alternative forms typed or stored as text.
        m->emplace(U'\u00DF', 0xE1);  // sharp s (also U+03B2 in the table)
        // Greek beta shares the code of sharp s, so it comes back from toUnicode as U+00DF.
        m->emplace(U'\u03B2', 0xE1);
        m->emplace(U'\u00B5', 0xE6);
        return m;
    }();
    return *map;
}

}  // namespace

char32_t toUnicode(unsigned char c) {
    return kToUnicode[c];
}

int fromUnicode(char32_t u) {
    // Control characters (line ends, tabs) keep their codes; the symbols the screen shows for
    // codes 1-31 map to the same codes.
    if (u < 0x80) return static_cast<int>(u);
    // Screen symbols are found here: U+263A gives 1 and U+2302 gives 127.
    auto& m = fromUnicodeMap();
    auto it = m.find(u);
    return it == m.end() ? -1 : it->second;
}

// Malformed input does not stop the decoding: each byte that cannot start or complete a sequence
// yields U+FFFD.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is not
            // read past it.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 94 80 goes from 0x2 to 0x94 to 0x2500.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a good character right after a broken sequence is
            // kept: E2 82 41 gives U+FFFD twice, then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+2500 becomes E2 94 80: the top four bits go into the lead byte, then six and six.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

unsigned char upperCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // The accented pairs lie at no fixed distance (0x84 to 0x8E is 10, 0x94 to 0x99 is 5), so each
    // is listed.
    switch (c) {
        case 0x84:
            return 0x8E;  // ä
        case 0x94:
            return 0x99;  // ö
        case 0x81:
            return 0x9A;  // ü
        case 0x82:
            return 0x90;  // é
        case 0xA4:
            return 0xA5;  // ñ
        case 0x86:
            return 0x8F;  // å
        case 0x87:
            return 0x80;  // ç
        default:
            return c;
    }
}

std::string fromUtf8(std::string_view utf8, char replacement) {
    std::string out;
    // Every code point uses up at least one input byte, so the result is never longer than the
    // input.
    out.reserve(utf8.size());
    for (char32_t cp : decodeUtf8(utf8)) {
        int c = fromUnicode(cp);
        // U+FFFD has no CP437 code, so malformed UTF-8 also ends up as the replacement.
        out.push_back(c < 0 ? replacement : static_cast<char>(c));
    }
    return out;
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The cast keeps codes from 0x80 up from becoming negative indexes where char is signed.
    for (char ch : text) appendUtf8(out, kToUnicode[static_cast<unsigned char>(ch)]);
    return out;
}

std::string toFileName(std::string_view text) {
    // Plain ASCII maps to itself; the graphic symbols of codes 1-31 stand for themselves only
    // on screen, so a name is converted character by character through the same table.
    return toUtf8(text);
}

std::string zerosAsBlanks(std::string text) {
    // Bytes are replaced in place, so the length and every column stay the same.
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

}  // namespace cp437
