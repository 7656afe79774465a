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

    // `term` is already upper-cased and free of blanks and bytes 0.
    explicit TermMatcher(std::string term);

    const std::string& term() const { return term_; }

    // Whether the term occurs in the `length` bytes at `span`, which are lines of `lineLength`
    // bytes each (a field is one line); a match never runs across a line's end. An empty term
    // occurs in every non-empty span.
    bool inLines(const unsigned char* span, size_t length, size_t lineLength) const;
    // Whether the term occurs in an Aktenzeichen field of AktenzeichenBytes bytes once its
    // blanks and bytes 0 are taken out.
    bool inAktenzeichen(const unsigned char* field) const;

  private:
    std::string term_;
    size_t pairAt_ = 0;  // the rare byte pair starts at this offset of the term
    // The bytes that upper-case to the pair's bytes (the same byte twice where there is one).
    unsigned char first_[2] = {0, 0}, second_[2] = {0, 0};
};
