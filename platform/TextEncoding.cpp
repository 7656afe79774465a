#include "platform/TextEncoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace text_encoding {

namespace {

// The characters of the Windows-1252 bytes 0x80-0x9F; 0 where the code page leaves a byte
// unused. The bytes from 0xA0 up are the Unicode characters of the same number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr unsigned char kSectionCp437 = 0x15, kSectionWindows1252 = 0xA7;

bool asciiLetter(unsigned char c) {
    c |= 0x20;
    return c >= 'a' && c <= 'z';
}

// ä ö ü ß Ä Ö Ü in each reading.
bool germanLetterCp437(unsigned char c) {
    switch (c) {
        case 0x84:
        case 0x94:
        case 0x81:
        case 0xE1:
        case 0x8E:
        case 0x99:
        case 0x9A:
            return true;
        default:
            return false;
    }
}

bool germanLetterWindows1252(unsigned char c) {
    switch (c) {
        case 0xE4:
        case 0xF6:
        case 0xFC:
        case 0xDF:
        case 0xC4:
        case 0xD6:
        case 0xDC:
            return true;
        default:
            return false;
    }
}

// Whether one of the eight bytes at `p` is above ASCII or the § of code page 437.
bool mayCount(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const uint64_t section = w ^ (ones * kSectionCp437);  // a byte 0 where a § stands
    return ((w | ((section - ones) & ~section)) & highs) != 0;
}

}  // namespace

void Detector::judge(unsigned char before, unsigned char byte, unsigned char after) {
    if (byte == kSectionWindows1252) {
        ++windows1252Letters_;
    } else if (byte == kSectionCp437) {
        ++cp437Letters_;
    } else if (byte >= 0x80 && (asciiLetter(before) || asciiLetter(after))) {
        if (germanLetterWindows1252(byte)) {
            ++windows1252Letters_;
        } else if (germanLetterCp437(byte)) {
            // ä and ö of code page 437 are the quotes „ and ” of Windows-1252, which stand
            // beside a word: as letters they count only inside one.
            bool quote = byte == 0x84 || byte == 0x94;
            if (!quote || (asciiLetter(before) && asciiLetter(after))) ++cp437Letters_;
        }
    }
}

void Detector::add(std::string_view piece) {
    utf8_.add(piece);
    if (piece.empty()) return;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(piece[i]); };
    if (pending_) {
        judge(pendingBefore_, pendingByte_, byte(0));
        pending_ = false;
    }
    const size_t n = piece.size();
    for (size_t i = 0; i < n; ++i) {
        // Only bytes above ASCII and the § of code page 437 count; their neighbours decide.
        // Plain text, the bulk of a file, is passed over eight bytes at a time.
        while (i + 8 <= n && !mayCount(piece.data() + i)) i += 8;
        if (i >= n) break;
        const unsigned char b = byte(i);
        if (b < 0x80 && b != kSectionCp437) continue;
        const unsigned char before = i > 0 ? byte(i - 1) : lastByte_;
        if (i + 1 < n) {
            judge(before, b, byte(i + 1));
        } else {  // the next piece gives what stands after it
            pending_ = true;
            pendingBefore_ = before;
            pendingByte_ = b;
        }
    }
    lastByte_ = byte(n - 1);
}

Encoding Detector::encoding() const {
    if (utf8_.readsAsUtf8()) return Encoding::Utf8;
    Detector end = *this;  // a byte at the end has nothing after it
    if (end.pending_) end.judge(end.pendingBefore_, end.pendingByte_, 0);
    return end.windows1252Letters_ > end.cp437Letters_ ? Encoding::Windows1252 : Encoding::Cp437;
}

Encoding detect(std::string_view bytes) {
    Detector d;
    d.add(bytes);
    return d.encoding();
}

utf8::Converted toCp437(std::string_view text, Encoding encoding, size_t most) {
    if (encoding == Encoding::Utf8) return utf8::toCp437(text, most);
    utf8::Converted out;
    size_t at = 0;
    if (encoding == Encoding::Cp437) {
        out.text.assign(text.substr(0, most));
        at = out.text.size();
    } else {
        out.text.reserve(std::min(text.size(), most));
        for (; at < text.size() && out.text.size() < most; ++at) {
            unsigned char b = static_cast<unsigned char>(text[at]);
            if (b < 0x80) {
                out.text += static_cast<char>(b);
                continue;
            }
            char32_t c = b < 0xA0 ? kWindows1252High[b - 0x80] : b;
            if (c == 0) {
                out.text += '?';  // a byte the code page leaves unused
                ++out.substituted;
            } else if (utf8::appendCp437(out.text, c)) {
                ++out.substituted;
            }
        }
    }
    utf8::cutTo(out, text.substr(at), most);
    return out;
}

const char* name(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Windows1252:
            return "Windows-1252";
        case Encoding::Cp437:
            break;
    }
    return "Codepage 437";
}

}  // namespace text_encoding
