// UTF-8 text on its way in: which files read as UTF-8, and the one table of substitutes.
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp437.h"
#include "platform/Utf8Text.h"

TEST(Utf8Text, WhichBytesReadAsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid, readsAsUtf8;
    };
    const Case cases[] = {
        {"plain ASCII", "AZ 12/95\r\nLG Koeln\r\n", true, false},
        {"UTF-8 umlauts", "OLG D\xC3\xBCsseldorf \xC2\xA7 8 StVO", true, true},
        {"a byte-order mark and ASCII only",
         "\xEF\xBB\xBF"
         "AZ 1/95",
         true, true},
        // The same words as code page 437 writes them: ü is 0x81, § is 0x15, ä 0x84, ß 0xE1.
        {"CP437 umlauts",
         "OLG D\x81sseldorf \x15 8 StVO, Kl\x84ger, Stra\xE1"
         "e",
         false, false},
        {"CP437 box and block characters", "\xC9\xCD\xCD\xBB\xDB\xB0", false, false},
        {"a CP437 pair that looks like a lead byte", "\xC3\x20", false, false},
        {"an overlong slash", "\xC0\xAF", false, false},
        {"a surrogate", "\xED\xA0\x80", false, false},
        {"a sequence cut off", "Stra\xC3", false, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, false},
        // Valid UTF-8 for most of its length, then one byte of code page 437 (ü): the whole
        // file is code page 437.
        {"UTF-8, then a CP437 byte", "D\xC3\xBCsseldorf\r\nM\x81nchen\r\n", false, false},
        {"a four-byte character", "\xF0\x9F\x98\x80", true, true},
        {"a byte-order mark before CP437 bytes", "\xEF\xBB\xBF\x81", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::isValid(c.bytes), c.valid) << c.what;
        EXPECT_EQ(utf8::readsAsUtf8(c.bytes), c.readsAsUtf8) << c.what;
        // Read in pieces, cut anywhere (inside a character, inside the byte-order mark), the
        // answer is the same.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            utf8::Detector d;
            d.add(std::string_view(c.bytes).substr(0, cut));
            d.add(std::string_view(c.bytes).substr(cut));
            EXPECT_EQ(d.readsAsUtf8(), c.readsAsUtf8) << c.what << ", cut at " << cut;
        }
        utf8::Detector bytewise;
        for (char b : c.bytes) bytewise.add(std::string_view(&b, 1));
        EXPECT_EQ(bytewise.readsAsUtf8(), c.readsAsUtf8) << c.what << ", byte by byte";
    }
}

TEST(Utf8Text, ConvertsToCodePage437WithTheTableOfSubstitutes) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp437;
        int64_t substituted;
    };
    const Case cases[] = {
        {"umlauts, sharp s, paragraph, degree, micro",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC2\xA7\xC2\xB0\xC2\xB5",
         "\x84\x94\x81\x8E\x99\x9A\xE1\x15\xF8\xE6", 0},
        {"a byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "AZ",
         "AZ", 0},
        {"en and em dash",
         "1\xE2\x80\x93"
         "2\xE2\x80\x94"
         "3",
         "1-2-3", 2},
        {"German quotes",
         "\xE2\x80\x9E"
         "ja\xE2\x80\x9C \xE2\x80\x9D",
         "\"ja\" \"", 3},
        {"single quotes",
         "\xE2\x80\x9A"
         "a\xE2\x80\x98"
         "b\xE2\x80\x99",
         "'a'b'", 3},
        {"ellipsis and euro", "\xE2\x80\xA6 5 \xE2\x82\xAC", "... 5 EUR", 2},
        {"no-break space",
         "\xC2\xA7\xC2\xA0"
         "8",
         "\x15 8", 1},
        {"no substitute", "\xE4\xB8\xAD \xF0\x9F\x98\x80", "? ?", 2},
        {"a malformed byte",
         "a\xFF"
         "b",
         "a?b", 1},
    };
    for (const Case& c : cases) {
        utf8::Converted got = utf8::toCp437(c.utf8);
        EXPECT_EQ(got.text, c.cp437) << c.what;
        EXPECT_EQ(got.substituted, c.substituted) << c.what;
    }
}

TEST(Utf8Text, CutToAWidthCountsOnlyWhatItKeeps) {
    struct Case {
        std::string utf8;
        size_t most;
        std::string cp437;
        int64_t substituted;
    };
    const Case cases[] = {
        // Umlauts take two bytes in UTF-8 and one in code page 437: the width counts the latter.
        {"\xC3\xA4\xC3\xB6\xC3\xBC"
         "abc",
         4,
         "\x84\x94\x81"
         "a",
         0},
        {"ab\xE2\x80\x93"
         "cd\xE2\x80\x93",
         4, "ab-c", 1},                   // the dash past the cut
        {"ab\xE2\x80\xA6", 3, "ab.", 1},  // "..." cut after its first dot
        {"ab\xE2\x80\xA6", 2, "ab", 0},
        {"\xEF\xBB\xBF"
         "abc",
         2, "ab", 0},
        {"abc", 0, "", 0},
    };
    for (const Case& c : cases) {
        utf8::Converted got = utf8::toCp437(c.utf8, c.most);
        EXPECT_EQ(got.text, c.cp437) << c.utf8 << " to " << c.most;
        EXPECT_EQ(got.substituted, c.substituted) << c.utf8 << " to " << c.most;
    }
}

TEST(Utf8Text, EveryTwoByteCharacterAndAsciiRunsOfAnyLength) {
    // The conversion takes ASCII eight bytes at a time and two-byte characters from a table made
    // once: every two-byte character, at every place inside a run of ASCII, gives its substitute,
    // its CP437 byte or "?", as the table of substitutes and code page 437 say.
    const std::string ascii = "Aktenzeichen 12/95";
    for (char32_t cp = 0x80; cp < 0x800; ++cp) {
        bool known = false;
        std::string_view sub = utf8::substitute(cp, &known);
        int c = cp437::fromUnicode(cp);
        std::string form = known ? std::string(sub) : c < 0 ? "?" : std::string(1, char(c));
        const int64_t substituted = known || c < 0 ? 1 : 0;
        const std::string bytes = {static_cast<char>(0xC0 | (cp >> 6)),
                                   static_cast<char>(0x80 | (cp & 0x3F))};
        for (size_t before : {size_t{0}, size_t{7}, size_t{8}, size_t{9}, ascii.size()}) {
            std::string utf8Text = ascii.substr(0, before) + bytes + ascii.substr(before);
            std::string out = "old text";
            utf8::Counts counts = utf8::toCp437Into(out, utf8Text);
            ASSERT_EQ(out, ascii.substr(0, before) + form + ascii.substr(before))
                << "U+" << std::hex << static_cast<unsigned>(cp) << " after " << std::dec << before;
            ASSERT_EQ(counts.substituted, substituted)
                << "U+" << std::hex << static_cast<unsigned>(cp);
            ASSERT_EQ(counts.malformed, 0);
        }
    }
}

TEST(Utf8Text, MalformedBytesAreCountedWhereverTheyStand) {
    // What tells a caller that the text is no UTF-8 at all: every malformed byte, counted as a
    // "?", also where a run of ASCII or a two-byte lead byte ends before it.
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp437;
        int64_t malformed;
    };
    const Case cases[] = {
        {"valid text",
         "Stra\xC3\x9F"
         "e \xE2\x80\x93 K\xC3\xB6ln 12345678",
         "Stra\xE1"
         "e - K\x94ln 12345678",
         0},
        {"a lead byte before ASCII",
         "Stra\xC3"
         "e",
         "Stra?e", 1},
        {"a lead byte at the end", "12345678Stra\xC3", "12345678Stra?", 1},
        {"an overlong two-byte form", "\xC1\xBF", "??", 2},
        {"a lone continuation byte after eight ASCII",
         "12345678\x80"
         "1",
         "12345678?1", 1},
        {"code page 437 bytes", "D\x81sseldorf", "D?sseldorf", 1},
    };
    for (const Case& c : cases) {
        std::string out;
        utf8::Counts counts = utf8::toCp437Into(out, c.utf8);
        EXPECT_EQ(out, c.cp437) << c.what;
        EXPECT_EQ(counts.malformed, c.malformed) << c.what;
        EXPECT_EQ(counts.malformed == 0, utf8::isValid(c.utf8)) << c.what;
    }
}
