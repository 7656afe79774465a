#pragma once
// The grams of the search index: what it keeps of the bytes of a field, and what a search term
// asks of them.
//
// Every byte is upper-cased as the search does (a-z and ä ö ü é ñ å ç, ß unchanged) and then
// given one of 64 symbols: the letters, digits, umlauts and the common punctuation of German
// text each a symbol of their own, every other byte one of a few shared ones. Blanks and bytes 0
// are no symbol: they split a field into words, and a line end ends a word too. Of every word
// the index keeps the triples of symbols (trigrams) that stand in it, and of a word of two
// symbols the pair (bigram); the Aktenzeichen counts as one word with its blanks and bytes 0
// taken out, as the search compares it. A term that stands in a field therefore finds all of its
// trigrams among the field's, and a term of two symbols stands as a word of two or at the start
// or end of a trigram: the index never misses a record the scan finds. A term of one symbol asks
// nothing of the index: nearly every record holds it. Two bytes of one shared symbol give the same
// grams, so a candidate is only that: the search confirms every one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/RecordLayout.h"

namespace index_key {
constexpr uint32_t Trigrams = 1u << 18;     // keys 0 .. 2^18 - 1
constexpr uint32_t FirstBigram = Trigrams;  // then 2^12 bigrams
constexpr uint32_t Count = FirstBigram + 4096;
constexpr bool isShort(uint32_t key) {
    return key >= FirstBigram;
}
}  // namespace index_key

// The field classes of the index, a bit each, as record_part:: numbers them.
namespace index_field {
constexpr unsigned Aktenzeichen = 1u << record_part::A;
constexpr unsigned Gericht = 1u << record_part::G;
constexpr unsigned Stichwort = 1u << record_part::S;
constexpr unsigned Text = 1u << record_part::T;
constexpr unsigned All = Aktenzeichen | Gericht | Stichwort | Text;
}  // namespace index_field

// The symbol of every byte; NoSymbol for the blanks that split words.
struct IndexSymbols {
    static constexpr uint8_t NoSymbol = 0xFF;
    std::array<uint8_t, 256> of{};
    // What identifies the table in an index file: a file made with another one is no use.
    uint64_t fingerprint() const;
};

// The table of the search's own upper-casing.
const IndexSymbols& searchSymbols();
// A table made with another upper-casing (the tests show that the index notices a wrong one).
IndexSymbols symbolsFolding(unsigned char (*fold)(unsigned char));

// The key of the bigram of two symbols, and of a trigram.
constexpr uint32_t bigramKey(uint32_t a, uint32_t b) {
    return index_key::FirstBigram + (a << 6 | b);
}
constexpr uint32_t trigramKey(uint32_t a, uint32_t b, uint32_t c) {
    return a << 12 | b << 6 | c;
}

// Calls emit(key) for every gram of one word of `n` symbols (none NoSymbol): its trigrams, or the
// bigram of a word of two.
template <class Emit>
inline void wordGrams(const uint8_t* s, size_t n, Emit&& emit) {
    if (n == 2) emit(bigramKey(s[0], s[1]));
    if (n < 3) return;
    uint32_t key = uint32_t{s[0]} << 6 | s[1];
    for (size_t i = 2; i < n; ++i) {
        key = (key << 6 | s[i]) & (index_key::Trigrams - 1);
        emit(key);
    }
}

// Calls emit(key) for every gram of the bytes of one record part as the index reads it: the
// Aktenzeichen compacted to one word, the Gericht and Stichwort split at blanks, the text split at
// blanks and line ends. `scratch` has room for a part's bytes.
template <class Emit>
inline void partGrams(const IndexSymbols& symbols, int part, const unsigned char* bytes,
                      uint8_t* scratch, Emit&& emit) {
    const auto& of = symbols.of;
    if (part == record_part::A) {
        size_t n = 0;
        for (int i = 0; i < partBytes(part); ++i)
            if (uint8_t s = of[bytes[i]]; s != IndexSymbols::NoSymbol) scratch[n++] = s;
        wordGrams(scratch, n, emit);
        return;
    }
    const int line = part == record_part::T ? Datensatz::LineWidth : Datensatz::FieldWidth;
    for (int at = 0; at < partBytes(part); at += line) {
        const unsigned char* p = bytes + at;
        // The blanks that end a line (most of the text's last lines) hold no word: passed over
        // eight bytes at a time (a blank or a byte 0 or-ed with a blank is a blank).
        int end = line;
        for (uint64_t eight; end >= 8; end -= 8) {
            std::memcpy(&eight, p + end - 8, 8);
            if ((eight | 0x2020202020202020ull) != 0x2020202020202020ull) break;
        }
        while (end > 0 && of[p[end - 1]] == IndexSymbols::NoSymbol) --end;
        size_t n = 0;
        for (int i = 0; i < end; ++i) {
            uint8_t s = of[p[i]];
            if (s != IndexSymbols::NoSymbol) {
                scratch[n++] = s;
            } else if (n > 0) {
                wordGrams(scratch, n, emit);
                n = 0;
            }
        }
        if (n > 0) wordGrams(scratch, n, emit);
    }
}

// What one search term asks of a record's field: the keys that must all stand in one field
// class. A term matches as the search compares it (blanks taken out) or, when it was typed with
// blanks, as the phrase of its words; so a term asks one or two such sets, and a field class
// holds it where it holds either.
struct TermGrams {
    // Each set: the trigrams of its words, sorted, no key twice; or, for words of two symbols
    // only, the bigram of one of them alone (a word of one symbol asks nothing).
    std::vector<std::vector<uint32_t>> sets;
    // The term asks nothing the index can answer (empty, or one of its sets asks nothing).
    bool unconstrained() const { return sets.empty(); }
};

// Whether a record part whose keys are `keys` (sorted) holds every key of the set, as the index
// counts it: a bigram stands as itself or at the start or end of a trigram.
bool keysHold(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& set);

// The grams of a term as the search prepares it (upper-cased; blanks and bytes 0 between its
// words, where it was typed so).
TermGrams termGrams(const IndexSymbols& symbols, std::string_view term);
