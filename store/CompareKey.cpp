#include "store/CompareKey.h"

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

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

constexpr size_t kFieldBytes = 60;  // Datensatz::FieldWidth

// The hash of a key of `length` bytes from its eight-byte words, the last one filled with bytes
// 0: each word mixed with a multiplier of its own, side by side (no word waits for the one
// before), the sum and the length stirred at the end. A key holds no byte 0, so the bytes 0 that
// fill its last word cannot make two keys alike.
uint64_t hashWords(const uint64_t* words, size_t length) {
    if (length == 0) return 0;
    static constexpr uint64_t mix[8] = {
        0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
        0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull, 0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};
    uint64_t h = length * 0x2545F4914F6CDD1Dull;
    for (size_t i = 0; i * 8 < length; ++i) {
        uint64_t w = (words[i] ^ mix[(i + 3) % 8]) * mix[i];
        h += w ^ (w >> 31);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h == 0 ? 1 : h;
}

// The key of a field at once: the field loaded under a mask (nothing past it is read), a-z
// upper-cased by subtraction and the bytes from 0x80 through a table, the blanks and bytes 0
// squeezed out; its words taken from the register.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"))) uint64_t fieldHashVectors(
    const char* field) {
    constexpr uint64_t fieldMask = (uint64_t{1} << kFieldBytes) - 1;
    static const std::array<unsigned char, 128> high = [] {
        std::array<unsigned char, 128> t{};
        for (int c = 0; c < 128; ++c) t[c] = cp437::upperCase(static_cast<unsigned char>(c + 128));
        return t;
    }();
    __m512i v = _mm512_maskz_loadu_epi8(fieldMask, field);
    uint64_t keep = ~(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) |
                      _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512())) &
                    fieldMask;
    uint64_t lower =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('a')), _mm512_set1_epi8(25));
    v = _mm512_mask_sub_epi8(v, lower, v, _mm512_set1_epi8(0x20));
    __m512i upperHigh = _mm512_permutex2var_epi8(_mm512_loadu_si512(high.data()), v,
                                                 _mm512_loadu_si512(high.data() + 64));
    v = _mm512_mask_mov_epi8(v, _mm512_movepi8_mask(v), upperHigh);
    __m512i key = _mm512_maskz_compress_epi8(keep, v);
    const __m128i q0 = _mm512_maskz_extracti32x4_epi32(0xF, key, 0);
    const __m128i q1 = _mm512_maskz_extracti32x4_epi32(0xF, key, 1);
    const __m128i q2 = _mm512_maskz_extracti32x4_epi32(0xF, key, 2);
    const __m128i q3 = _mm512_maskz_extracti32x4_epi32(0xF, key, 3);
    const uint64_t words[8] = {static_cast<uint64_t>(_mm_cvtsi128_si64(q0)),
                               static_cast<uint64_t>(_mm_extract_epi64(q0, 1)),
                               static_cast<uint64_t>(_mm_cvtsi128_si64(q1)),
                               static_cast<uint64_t>(_mm_extract_epi64(q1, 1)),
                               static_cast<uint64_t>(_mm_cvtsi128_si64(q2)),
                               static_cast<uint64_t>(_mm_extract_epi64(q2, 1)),
                               static_cast<uint64_t>(_mm_cvtsi128_si64(q3)),
                               static_cast<uint64_t>(_mm_extract_epi64(q3, 1))};
    return hashWords(words, static_cast<size_t>(__builtin_popcountll(keep)));
}

bool vectorsForKeys() {
    static const bool yes =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    return yes;
}

}  // namespace

uint64_t compareKeyHash(const char* key, size_t length) {
    uint64_t words[8] = {};
    if (length <= sizeof words) {
        std::memcpy(words, key, length);
        return hashWords(words, length);
    }
    // A key longer than a field's (a typed one is never): word by word.
    std::vector<uint64_t> all((length + 7) / 8, 0);
    std::memcpy(all.data(), key, length);
    return hashWords(all.data(), length);
}

uint64_t fieldKeyHash(const char* aktenzeichen) {
    if (vectorsForKeys()) return fieldHashVectors(aktenzeichen);
    char key[kFieldBytes];
    return compareKeyHash(key, compareKeyInto(aktenzeichen, kFieldBytes, key));
}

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
