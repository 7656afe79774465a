#pragma once
// The search terms and the fast test of one term against the fields of the record files.
//
// A term is looked for in each field and in each text line on its own, blind to the letter case
// of the code page's upper-casing rule. The test runs over whole blocks of records: a byte pair
// of the term that is rare in German text is compared 16 bytes at a time, and only where it
// stands is the whole term checked, together with the field and line limits.
//
// When a record is a hit (RecordTest holds the rule; the scan applies it block by block):
// - A term occurs in a record when, without its blanks, it stands in the Aktenzeichen taken
//   without its blanks and bytes 0, in the Gericht, in the Stichwort or in one text line
//   (upper-cased, each field and line on its own; an empty term stands in every non-empty one).
// - A term typed with blanks inside it ("§ 574", "12 O 345/93") also occurs where its phrase
//   stands: the term upper-cased, each run of blanks one blank, none at its ends, in the
//   Gericht, the Stichwort or one text line, where a stored blank is a space or a byte 0. So
//   "§ 574" finds "nach § 574 BGB" as well as "§574"; a term without blanks finds what it
//   always found.
// - With "+" ("miete+lärm") each of the two terms must occur so, in any fields.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "store/Datensatz.h"
#include "store/RecordLayout.h"

// The terms of one search as the user's input gives them.
struct SearchTerms {
    std::string searchTerm;  // the input upper-cased, blanks kept: shown and stored only
    std::string term1, term2;
    // The phrase of a term typed with blanks inside it: upper-cased, each run of blanks (and
    // bytes 0) one blank, none at its ends; empty for a term without inner blanks.
    std::string phrase1, phrase2;
    bool andSearch = false;  // "a+b": both terms must occur in the record
};

// Upper-cases the input; drops every blank and byte 0; splits at the first "+" when what is
// left is at least three characters long. The input's parts before and after that "+" (or the
// whole input) give the phrases.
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

    // `term` is already upper-cased and free of bytes 0; a blank in it (a phrase) stands for a
    // stored blank or byte 0.
    explicit TermMatcher(std::string term) : TermMatcher(std::move(term), best()) {}
    // The same with the given vectors, which the processor must have.
    TermMatcher(std::string term, Vectors vectors);

    const std::string& term() const { return term_; }

    // Whether the term occurs in the `length` bytes at `span`, which are lines of `lineLength`
    // bytes each (a field is one line); a match never runs across a line's end. An empty term
    // occurs in every non-empty span.
    bool inLines(const unsigned char* span, size_t length, size_t lineLength) const;
    // Whether the term occurs in an Aktenzeichen field of AktenzeichenBytes bytes once its
    // blanks and bytes 0 are taken out (so a term with a blank never does).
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

// One term of a search as a record is tested for it: the term without blanks, and its phrase
// where it has one (see the rule at the top). The fields handed in are followed by
// TermMatcher::Padding readable bytes.
class TermTest {
  public:
    TermTest(const std::string& term, const std::string& phrase);
    // In the Aktenzeichen, the Gericht or the Stichwort (Datensatz::FieldWidth bytes each).
    bool inShortFields(const unsigned char* aktenzeichen, const unsigned char* gericht,
                       const unsigned char* stichwort) const;
    // In one of the text lines of a T record (Datensatz::TextLength bytes).
    bool inText(const unsigned char* text) const;
    // In one of the parts of a record that `parts` names (a bit 1 << record_part:: each), each
    // as the record files hold it; a part not named is not read (its pointer may be null).
    bool inParts(unsigned parts, const unsigned char* aktenzeichen, const unsigned char* gericht,
                 const unsigned char* stichwort, const unsigned char* text) const;

  private:
    TermMatcher term_;
    std::optional<TermMatcher> phrase_;
};

// The test of one search: whether a record is a hit, record by record (the scan tests the short
// fields of a block first and the text only where they left a record open).
class RecordTest {
  public:
    explicit RecordTest(const SearchTerms& terms);
    const TermTest& first() const { return first_; }
    // The second term of a "+" search; none otherwise.
    const TermTest* second() const { return andSearch_ ? &second_ : nullptr; }
    // The four parts of a record as the record files hold them, each followed by
    // TermMatcher::Padding readable bytes.
    bool hit(const unsigned char* aktenzeichen, const unsigned char* gericht,
             const unsigned char* stichwort, const unsigned char* text) const;
    // hit() for a record known to hold the first term in no part but those `firstParts` names
    // and the second in none but `secondParts` (a bit 1 << record_part:: each): the same answer,
    // reading only those parts (the others may be null).
    bool hitIn(unsigned firstParts, unsigned secondParts, const unsigned char* aktenzeichen,
               const unsigned char* gericht, const unsigned char* stichwort,
               const unsigned char* text) const;

  private:
    TermTest first_, second_;
    bool andSearch_;
};
