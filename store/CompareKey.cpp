#include "store/CompareKey.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/Cp437.h"

namespace {

struct KeyTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> keep{};
    KeyTables() {
        for (int c = 0; c < 256; ++c) {
            upper[c] = cp437::upperCase(static_cast<unsigned char>(c));
            keep[c] = c != ' ' && c != 0;
        }
    }
};
const KeyTables& tables() {
    static const KeyTables t;
    return t;
}

// Only blanks and bytes 0 in the eight bytes.
bool blankWord(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & ~0x2020202020202020ull) == 0;
}

}  // namespace

size_t compareKeyInto(const char* aktenzeichen, size_t length, char* out) {
    // Most references are short and blank-padded: find the end of the text eight bytes at a time.
    while (length >= 8 && blankWord(aktenzeichen + length - 8)) length -= 8;
    const KeyTables& t = tables();
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(aktenzeichen[i]);
        out[n] = static_cast<char>(t.upper[c]);
        n += t.keep[c];
    }
    return n;
}

std::string compareKey(const std::string& aktenzeichen) {
    std::string key(aktenzeichen.size(), '\0');
    key.resize(compareKeyInto(aktenzeichen.data(), aktenzeichen.size(), key.data()));
    return key;
}
