#pragma once
// The grams of the search index: what it keeps of the bytes of a field, and what a search term
// asks of them.
//
// Every byte is upper-cased as the search does (a-z and ä ö ü é ñ å ç, ß unchanged) and then
// given one of 64 symbols: the letters, digits, umlauts and the common punctuation of German
// text each a symbol of their own, every other byte one of a few shared ones. Blanks and bytes 0
// are no symbol: they split a field into words, and a line end ends a word too. Of every word
// the index keeps the symbols (unigrams), the pairs (bigrams) and the triples (trigrams) that
// stand in it; the Aktenzeichen counts as one word with its blanks and bytes 0 taken out, as the
// search compares it. A term that stands in a field therefore finds all of its grams among the
// field's: the index never misses a record the scan finds. Two bytes of one shared symbol give
// the same grams, so a candidate is only that: the search confirms every one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/RecordLayout.h"

namespace index_key {
constexpr uint32_t Trigrams = 1u << 18;                // keys 0 .. 2^18 - 1
constexpr uint32_t FirstBigram = Trigrams;             // then 2^12 bigrams
constexpr uint32_t FirstUnigram = FirstBigram + 4096;  // then 64 unigrams
constexpr uint32_t Count = FirstUnigram + 64;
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

// Calls emit(key) for every gram of one word of `n` symbols (none NoSymbol).
template <class Emit>
inline void wordGrams(const uint8_t* s, size_t n, Emit&& emit) {
    for (size_t i = 0; i < n; ++i) {
        emit(index_key::FirstUnigram + s[i]);
        if (i >= 1) emit(index_key::FirstBigram + (uint32_t{s[i - 1]} << 6 | s[i]));
        if (i >= 2) emit(uint32_t{s[i - 2]} << 12 | uint32_t{s[i - 1]} << 6 | s[i]);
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
        size_t n = 0;
        for (int i = 0; i < line; ++i) {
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
    // Each set: the keys of the longest grams of its words (trigrams, or the one bigram or unigram
    // of a shorter word), sorted, no key twice.
    std::vector<std::vector<uint32_t>> sets;
    // The term asks nothing the index can answer (it is empty).
    bool unconstrained() const { return sets.empty(); }
};

// The grams of a term as the search prepares it (upper-cased; blanks and bytes 0 between its
// words, where it was typed so).
TermGrams termGrams(const IndexSymbols& symbols, std::string_view term);
