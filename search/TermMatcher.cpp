/*
 * Turns the input of a word search into upper-cased terms and phrases and tests stored records for
 * them, ignoring case. prepareTerms splits the input; RecordTest holds a TermTest for each side of
 * an AND, and a TermTest holds a TermMatcher for the term without blanks and, if there is one,
 * another for the phrase. A TermMatcher picks its vector routine and the term's rarest byte pair
 * once, on construction; the routine then looks for that pair across a span and hands the starts
 * to checkCandidates. Record bytes are folded while they are compared, but terms have to arrive
 * already folded.
 */
#include "search/TermMatcher.h"

#include <immintrin.h>

#include <cstring>

#include "platform/Cp437.h"

namespace {

// Upper case of every byte, built once from the code page's rule. A byte 0 is a stored blank:
// it compares as one with the blank of a phrase (no other term holds a blank or a byte 0).
struct FoldTable {
    std::array<unsigned char, 256> upper{};
    FoldTable() {
        for (int c = 0; c < 256; ++c) upper[c] = cp437::upperCase(static_cast<unsigned char>(c));
        upper[0] = ' ';
    }
};
// C++ lets only one thread build the table when several get here at once; afterwards it is only
// read.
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
    // Indexed from A to Z, so E gives 174 and Q gives 1. A letter has to be folded before it is
    // looked up, as a lower-case one would fall to the default of 1.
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
        case ' ':  // the blank of a phrase: the most common byte of the files, padding included
            return 400;
        default:
            return 1;
    }
}

// What the candidates of one window of the span come to.
enum class Candidates { None, Found, PastTheEnd };

// Checks the starts that the vectors found in the window at `base` (a bit each): inside one
// line, and the whole term there. Kept out of the loops, so that they hold their values in
// registers.
__attribute__((noinline)) Candidates checkCandidates(const std::string& term,
                                                     const unsigned char* span, size_t base,
                                                     uint64_t bits, size_t last,
                                                     size_t lineLength) {
    const size_t len = term.size();
    const auto& up = fold().upper;
    const auto* t = reinterpret_cast<const unsigned char*>(term.data());
    // Each turn clears the lowest bit, so the starts come in ascending order and the first one
    // beyond last settles the rest as well.
    for (; bits != 0; bits &= bits - 1) {
        size_t start = base + static_cast<size_t>(__builtin_ctzll(bits));
        if (start > last) return Candidates::PastTheEnd;
        // A match may not run over a line's end: with lines of 10 bytes and a term of 4, start 16
        // fits (6 + 4 = 10) and start 17 does not (7 + 4 = 11).
        if (start % lineLength + len > lineLength) continue;
        const unsigned char* p = span + start;
        size_t k = 0;
        while (k < len && up[p[k]] == t[k]) ++k;
        if (k == len) return Candidates::Found;
    }
    return Candidates::None;
}

// The same search three times, 16, 32 and 64 bytes at a time: a bit for every start whose pair
// of bytes (upper-cased) is the term's rare pair, then each such start checked in full. The loads
// reach up to a vector's width less one past the span (TermMatcher::Padding).
using Pair = TermMatcher::Pair;

bool inLinesSse2(const std::string& term, const Pair& pair, const unsigned char* span,
                 size_t length, size_t lineLength) {
    // inLines has made sure that the term is no longer than the span; otherwise this unsigned
    // difference would wrap.
    const size_t last = length - term.size();
    // Reading from pair.at onward makes bit i of a window stand for a term that starts at base +
    // i, not for the place of the pair.
    const unsigned char* const at = span + pair.at;
    const bool two = pair.two;
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(pair.first[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(pair.first[1]));
    const __m128i s0 = _mm_set1_epi8(static_cast<char>(pair.second[0]));
    const __m128i s1 = _mm_set1_epi8(static_cast<char>(pair.second[1]));
    for (size_t base = 0; base <= last; base += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + base));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
        if (two) {
            // pair.at + 1 is at most the term's last index and base at most last, so this load
            // begins no later than the span's last byte.
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + base + 1));
            hit = _mm_and_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(b, s0), _mm_cmpeq_epi8(b, s1)));
        }
        uint64_t bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (__builtin_expect(bits == 0, 1)) continue;
        Candidates c = checkCandidates(term, span, base, bits, last, lineLength);
        if (c != Candidates::None) return c == Candidates::Found;
    }
    return false;
}

// Compiled for AVX2 whatever the rest of the build uses, so it may be called only where
// supported(Vectors::Avx2) holds.
__attribute__((target("avx2"))) bool inLinesAvx2(const std::string& term, const Pair& pair,
                                                 const unsigned char* span, size_t length,
                                                 size_t lineLength) {
    const size_t last = length - term.size();
    const unsigned char* const at = span + pair.at;
    const bool two = pair.two;
    const __m256i f0 = _mm256_set1_epi8(static_cast<char>(pair.first[0]));
    const __m256i f1 = _mm256_set1_epi8(static_cast<char>(pair.first[1]));
    const __m256i s0 = _mm256_set1_epi8(static_cast<char>(pair.second[0]));
    const __m256i s1 = _mm256_set1_epi8(static_cast<char>(pair.second[1]));
    for (size_t base = 0; base <= last; base += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + base));
        __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi8(a, f0), _mm256_cmpeq_epi8(a, f1));
        if (two) {
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + base + 1));
            hit = _mm256_and_si256(
                hit, _mm256_or_si256(_mm256_cmpeq_epi8(b, s0), _mm256_cmpeq_epi8(b, s1)));
        }
        // The mask comes as a signed int; without the cast to 32 unsigned bits, a hit at byte 31
        // would be sign-extended and set bits 32 to 63 too.
        uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(hit));
        if (__builtin_expect(bits == 0, 1)) continue;
        Candidates c = checkCandidates(term, span, base, bits, last, lineLength);
        if (c != Candidates::None) return c == Candidates::Found;
    }
    return false;
}

__attribute__((target("avx512f,avx512bw"))) bool inLinesAvx512(const std::string& term,
                                                               const Pair& pair,
                                                               const unsigned char* span,
                                                               size_t length, size_t lineLength) {
    const size_t last = length - term.size();
    const unsigned char* const at = span + pair.at;
    const bool two = pair.two;
    const __m512i f0 = _mm512_set1_epi8(static_cast<char>(pair.first[0]));
    const __m512i f1 = _mm512_set1_epi8(static_cast<char>(pair.first[1]));
    const __m512i s0 = _mm512_set1_epi8(static_cast<char>(pair.second[0]));
    const __m512i s1 = _mm512_set1_epi8(static_cast<char>(pair.second[1]));
    for (size_t base = 0; base <= last; base += 64) {
        __m512i a = _mm512_loadu_si512(at + base);
        uint64_t bits = _mm512_cmpeq_epi8_mask(a, f0) | _mm512_cmpeq_epi8_mask(a, f1);
        if (two) {
            __m512i b = _mm512_loadu_si512(at + base + 1);
            bits &= _mm512_cmpeq_epi8_mask(b, s0) | _mm512_cmpeq_epi8_mask(b, s1);
        }
        if (__builtin_expect(bits == 0, 1)) continue;
        Candidates c = checkCandidates(term, span, base, bits, last, lineLength);
        if (c != Candidates::None) return c == Candidates::Found;
    }
    return false;
}

// The Aktenzeichen's bytes without blanks and bytes 0, 64 bytes at a time; their number.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) size_t packAktenzeichen(
    const unsigned char* field, unsigned char* packed) {
    constexpr uint64_t fieldBits = (uint64_t{1} << TermMatcher::AktenzeichenBytes) - 1;
    __m512i v = _mm512_loadu_si512(field);  // the field and a few bytes of its padding
    uint64_t keep = ~(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')) |
                      _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512())) &
                    fieldBits;
    // Moves the kept bytes together at the front and fills up with zeros: "1 BvR 23" becomes
    // "1BvR23", count 6. The store writes 64 bytes whatever the count, so packed needs that much
    // room.
    _mm512_storeu_si512(packed, _mm512_maskz_compress_epi8(keep, v));
    return static_cast<size_t>(__builtin_popcountll(keep));
}

bool blank(char c) {
    return c == ' ' || c == '\0';
}

// A part of the input as a phrase: upper-cased, each run of blanks one blank, none at its ends;
// empty when no blank is left inside it.
std::string phraseOf(std::string_view part) {
    std::string p;
    bool gap = false;
    for (char c : part) {
        if (blank(c)) {
            // A gap is only noted here and written before the next other character, so blanks at
            // either end never reach p: " das  alte Haus " gives DAS ALTE HAUS.
            gap = !p.empty();
            continue;
        }
        if (gap) p += ' ';
        gap = false;
        p += c;
    }
    // A single word would only repeat the term, so it gives no phrase.
    return p.find(' ') == std::string::npos ? std::string() : upperCased(std::move(p));
}

}  // namespace

// Terms lose all blanks, phrases keep single ones: "Kauf + neue Miete" gives the terms KAUF and
// NEUEMIETE, an empty phrase1 and the phrase2 NEUE MIETE.
SearchTerms prepareTerms(const std::string& input) {
    SearchTerms t;
    t.searchTerm = upperCased(input);
    std::string s;
    for (char c : input)
        if (!blank(c)) s += c;
    size_t plus = s.find('+');
    // Fewer than 3 characters are no AND: "+a" is searched as the literal +A. Only the first plus
    // splits, so "a+b+c" gives A and B+C.
    if (plus != std::string::npos && s.size() >= 3) {
        t.andSearch = true;
        t.term1 = upperCased(s.substr(0, plus));
        t.term2 = upperCased(s.substr(plus + 1));
        // Blanks are no "+": the input's first one is the one that splits s.
        size_t inputPlus = input.find('+');
        t.phrase1 = phraseOf(std::string_view(input).substr(0, inputPlus));
        t.phrase2 = phraseOf(std::string_view(input).substr(inputPlus + 1));
    } else {
        t.term1 = upperCased(s);
        t.phrase1 = phraseOf(input);
    }
    return t;
}

TermMatcher::Vectors TermMatcher::best() {
    static const Vectors b = supported(Vectors::Avx512) ? Vectors::Avx512
                             : supported(Vectors::Avx2) ? Vectors::Avx2
                                                        : Vectors::Sse2;
    return b;
}

bool TermMatcher::supported(Vectors v) {
    switch (v) {
        case Vectors::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        case Vectors::Avx2:
            return __builtin_cpu_supports("avx2");
        case Vectors::Sse2:
            break;
    }
    return true;
}

// The term must already be upper-cased with byte 0 as a blank, as prepareTerms leaves it, and the
// processor must support the chosen vectors, since inLines_ is called without a further check.
TermMatcher::TermMatcher(std::string term, Vectors vectors) : term_(std::move(term)) {
    inLines_ = vectors == Vectors::Avx512 ? inLinesAvx512
               : vectors == Vectors::Avx2 ? inLinesAvx2
                                          : inLinesSse2;
    compress_ = vectors == Vectors::Avx512 && __builtin_cpu_supports("avx512vbmi2");
    if (term_.empty()) return;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(term_[i]); };
    if (term_.size() >= 2) {
        long best = -1;
        for (size_t i = 0; i + 1 < term_.size(); ++i) {
            // For RECHT the products are RE 12180, EC 5394, CH 1488 and HT 2976, so at becomes 2;
            // on a tie the earlier pair stays.
            long score = static_cast<long>(frequency(byte(i))) * frequency(byte(i + 1));
            if (best < 0 || score < best) {
                best = score;
                pair_.at = i;
            }
        }
    }
    // Collects the bytes that fold to c, so that record bytes can be compared unfolded: A gives A
    // and a, the blank gives the blank and byte 0. There is room for c and one other byte, so a
    // fold that sent three bytes to one would lose hits.
    auto preimages = [&](unsigned char c, unsigned char(&into)[2]) {
        into[0] = into[1] = c;
        const auto& up = fold().upper;
        for (int x = 0; x < 256; ++x)
            if (up[x] == c && x != c) into[1] = static_cast<unsigned char>(x);
    };
    pair_.two = term_.size() >= 2;
    preimages(byte(pair_.at), pair_.first);
    preimages(byte(pair_.two ? pair_.at + 1 : pair_.at), pair_.second);
}

bool TermMatcher::inLines(const unsigned char* span, size_t length, size_t lineLength) const {
    const size_t len = term_.size();
    // An empty term is found in any span that has bytes.
    if (len == 0) return length > 0;
    if (len > lineLength || len > length) return false;
    return inLines_(term_, pair_, span, length, lineLength);
}

// Blanks are taken out so that a term, which holds none, matches however the field was spaced; the
// packed bytes are searched as one line of n. A field of blanks alone does not match, even for an
// empty term.
bool TermMatcher::inAktenzeichen(const unsigned char* field) const {
    unsigned char packed[AktenzeichenBytes + Padding];
    size_t n = 0;
    if (compress_) {
        n = packAktenzeichen(field, packed);
    } else {
        for (size_t i = 0; i < AktenzeichenBytes; ++i)
            if (field[i] != ' ' && field[i] != 0) packed[n++] = field[i];
    }
    if (n == 0) return false;
    // The vector loads read beyond n, so the bytes there are given a fixed value.
    std::memset(packed + n, 0, sizeof packed - n);
    return inLines(packed, n, n);
}

TermTest::TermTest(const std::string& term, const std::string& phrase) : term_(term) {
    if (!phrase.empty()) phrase_.emplace(phrase);
}

// No phrase is tried on the Aktenzeichen, since a phrase holds a blank and the packed field has
// none.
bool TermTest::inShortFields(const unsigned char* a, const unsigned char* g,
                             const unsigned char* s) const {
    constexpr size_t width = Datensatz::FieldWidth;
    if (term_.inAktenzeichen(a) || term_.inLines(g, width, width) || term_.inLines(s, width, width))
        return true;
    return phrase_ && (phrase_->inLines(g, width, width) || phrase_->inLines(s, width, width));
}

// The whole text is searched in one pass, and the line width keeps a match from running from one
// line into the next.
bool TermTest::inText(const unsigned char* t) const {
    constexpr size_t length = Datensatz::TextLength, line = Datensatz::LineWidth;
    return term_.inLines(t, length, line) || (phrase_ && phrase_->inLines(t, length, line));
}

// Bit n of parts stands for the part numbered n; a part whose bit is clear is not read.
bool TermTest::inParts(unsigned parts, const unsigned char* a, const unsigned char* g,
                       const unsigned char* s, const unsigned char* t) const {
    constexpr size_t width = Datensatz::FieldWidth;
    auto named = [&](int part) { return (parts & (1u << part)) != 0; };
    auto inField = [&](const unsigned char* f) {
        return term_.inLines(f, width, width) || (phrase_ && phrase_->inLines(f, width, width));
    };
    return (named(record_part::A) && term_.inAktenzeichen(a)) ||
           (named(record_part::G) && inField(g)) || (named(record_part::S) && inField(s)) ||
           (named(record_part::T) && inText(t));
}

RecordTest::RecordTest(const SearchTerms& terms)
    : first_(terms.term1, terms.phrase1),
      second_(terms.term2, terms.phrase2),
      andSearch_(terms.andSearch) {}

// The T part is looked at only when the short fields do not hold the term, and the two terms of an
// AND may be found in different parts.
bool RecordTest::hit(const unsigned char* a, const unsigned char* g, const unsigned char* s,
                     const unsigned char* t) const {
    auto in = [&](const TermTest& term) { return term.inShortFields(a, g, s) || term.inText(t); };
    return in(first_) && (!andSearch_ || in(second_));
}

// Tests each term only in the parts named for it; without an AND, secondParts has no effect.
bool RecordTest::hitIn(unsigned firstParts, unsigned secondParts, const unsigned char* a,
                       const unsigned char* g, const unsigned char* s,
                       const unsigned char* t) const {
    return first_.inParts(firstParts, a, g, s, t) &&
           (!andSearch_ || second_.inParts(secondParts, a, g, s, t));
}
