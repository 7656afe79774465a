#include "search/TermMatcher.h"

#include <cstring>

#include "platform/Cp437.h"

namespace {

// Upper case of every byte, built once from the code page's rule.
struct FoldTable {
    std::array<unsigned char, 256> upper{};
    FoldTable() {
        for (int c = 0; c < 256; ++c) upper[c] = cp437::upperCase(static_cast<unsigned char>(c));
    }
};
const FoldTable& fold() {
    static const FoldTable table;
    return table;
}

std::string upperCased(std::string s) {
    const auto& up = fold().upper;
    for (char& c : s) c = static_cast<char>(up[static_cast<unsigned char>(c)]);
    return s;
}

// How often a byte stands in German text, roughly, in tenths of a percent; the byte pair of a
// term with the smallest product is the one compared across the whole block.
int frequency(unsigned char upper) {
    static const std::array<int, 26> letters = {65, 19, 31, 51, 174, 17, 30, 48, 76,
                                                3,  12, 34, 25, 98,  25, 8,  1,  70,
                                                73, 62, 44, 7,  19,  1,  1,  11};
    if (upper >= 'A' && upper <= 'Z') return letters[upper - 'A'];
    if (upper >= '0' && upper <= '9') return 8;
    switch (upper) {
        case '.':
        case ',':
            return 10;
        case '/':
        case '-':
            return 5;
        case 0x8E:  // Ä
        case 0x99:  // Ö
        case 0x9A:  // Ü
        case 0xE1:  // ß
            return 4;
        default:
            return 1;
    }
}

using Vec = unsigned char __attribute__((vector_size(16)));
constexpr size_t VecBytes = sizeof(Vec);

inline Vec load(const unsigned char* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// 0xFF in every byte where `v` holds `a` or `b`.
inline Vec either(Vec v, unsigned char a, unsigned char b) {
    return (Vec)((v == a) | (v == b));
}

}  // namespace

SearchTerms prepareTerms(const std::string& input) {
    SearchTerms t;
    t.searchTerm = upperCased(input);
    std::string s;
    for (char c : input)
        if (c != ' ' && c != '\0') s += c;
    size_t plus = s.find('+');
    if (plus != std::string::npos && s.size() >= 3) {
        t.andSearch = true;
        t.term1 = upperCased(s.substr(0, plus));
        t.term2 = upperCased(s.substr(plus + 1));
    } else {
        t.term1 = upperCased(s);
    }
    return t;
}

TermMatcher::TermMatcher(std::string term) : term_(std::move(term)) {
    if (term_.empty()) return;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(term_[i]); };
    if (term_.size() >= 2) {
        long best = -1;
        for (size_t i = 0; i + 1 < term_.size(); ++i) {
            long score = static_cast<long>(frequency(byte(i))) * frequency(byte(i + 1));
            if (best < 0 || score < best) {
                best = score;
                pairAt_ = i;
            }
        }
    }
    auto preimages = [&](unsigned char c, unsigned char(&into)[2]) {
        into[0] = into[1] = c;
        const auto& up = fold().upper;
        for (int x = 0; x < 256; ++x)
            if (up[x] == c && x != c) into[1] = static_cast<unsigned char>(x);
    };
    preimages(byte(pairAt_), first_);
    preimages(byte(term_.size() >= 2 ? pairAt_ + 1 : pairAt_), second_);
}

bool TermMatcher::inLines(const unsigned char* span, size_t length, size_t lineLength) const {
    const size_t len = term_.size();
    if (len == 0) return length > 0;
    if (len > lineLength || len > length) return false;
    const auto& up = fold().upper;
    const auto* term = reinterpret_cast<const unsigned char*>(term_.data());
    const size_t last = length - len;  // the last start a match may have
    const bool pair = len >= 2;
    for (size_t base = 0; base <= last; base += VecBytes) {
        Vec hits = either(load(span + base + pairAt_), first_[0], first_[1]);
        if (pair) hits &= either(load(span + base + pairAt_ + 1), second_[0], second_[1]);
        uint64_t words[2];
        std::memcpy(words, &hits, sizeof words);
        if ((words[0] | words[1]) == 0) continue;
        for (size_t w = 0; w < 2; ++w) {
            // One bit per matching byte, at the byte's lowest bit.
            for (uint64_t bits = words[w] & 0x0101010101010101ull; bits != 0; bits &= bits - 1) {
                size_t start = base + w * 8 + static_cast<size_t>(__builtin_ctzll(bits)) / 8;
                if (start > last) return false;
                if (start % lineLength + len > lineLength) continue;
                const unsigned char* p = span + start;
                size_t k = 0;
                while (k < len && up[p[k]] == term[k]) ++k;
                if (k == len) return true;
            }
        }
    }
    return false;
}

bool TermMatcher::inAktenzeichen(const unsigned char* field) const {
    unsigned char packed[AktenzeichenBytes + Padding];
    size_t n = 0;
    for (size_t i = 0; i < AktenzeichenBytes; ++i)
        if (field[i] != ' ' && field[i] != 0) packed[n++] = field[i];
    if (n == 0) return false;
    std::memset(packed + n, 0, sizeof packed - n);
    return inLines(packed, n, n);
}
