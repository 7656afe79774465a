#pragma once
// The search terms and the fast test of one term against the fields of the record files.
//
// A term is looked for in each field and in each text line on its own, blind to the letter case
// of the code page's upper-casing rule. The test runs over whole blocks of records: a byte pair
// of the term that is rare in German text is compared 16 bytes at a time, and only where it
// stands is the whole term checked, together with the field and line limits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/Datensatz.h"

// The terms of one search as the user's input gives them.
struct SearchTerms {
    std::string searchTerm;  // the input upper-cased, blanks kept: shown and stored only
    std::string term1, term2;
    bool andSearch = false;  // "a+b": both terms must occur in the record
};

// Upper-cases the input; drops every blank and byte 0; splits at the first "+" when what is
// left is at least three characters long.
SearchTerms prepareTerms(const std::string& input);

class TermMatcher {
  public:
    // The fields handed to the tests must be followed by this many readable bytes (their
    // content does not matter): the block scan reads past a field's end.
    static constexpr size_t Padding = 64;
    // The Aktenzeichen field is compared with every blank and byte 0 taken out.
    static constexpr size_t AktenzeichenBytes = Datensatz::FieldWidth;

    // The vector instructions the byte pairs are compared with: 16, 32 or 64 bytes at a time.
    enum class Vectors { Sse2, Avx2, Avx512 };
    // The widest the processor has.
    static Vectors best();
    static bool supported(Vectors v);

    // `term` is already upper-cased and free of blanks and bytes 0.
    explicit TermMatcher(std::string term) : TermMatcher(std::move(term), best()) {}
    // The same with the given vectors, which the processor must have.
    TermMatcher(std::string term, Vectors vectors);

    const std::string& term() const { return term_; }

    // Whether the term occurs in the `length` bytes at `span`, which are lines of `lineLength`
    // bytes each (a field is one line); a match never runs across a line's end. An empty term
    // occurs in every non-empty span.
    bool inLines(const unsigned char* span, size_t length, size_t lineLength) const;
    // Whether the term occurs in an Aktenzeichen field of AktenzeichenBytes bytes once its
    // blanks and bytes 0 are taken out.
    bool inAktenzeichen(const unsigned char* field) const;

    // What the vectors test: the byte pair at `pairAt` and the term's bytes.
    struct Pair {
        size_t at = 0;  // the rare byte pair starts at this offset of the term
        // The bytes that upper-case to the pair's bytes (the same byte twice where there is one).
        unsigned char first[2] = {0, 0}, second[2] = {0, 0};
        bool two = false;  // the term has two bytes or more: the second one of the pair counts
    };

  private:
    std::string term_;
    Pair pair_;
    bool (*inLines_)(const std::string& term, const Pair& pair, const unsigned char* span,
                     size_t length, size_t lineLength) = nullptr;
    bool compress_ = false;  // the blanks of an Aktenzeichen are taken out 64 bytes at a time
};
