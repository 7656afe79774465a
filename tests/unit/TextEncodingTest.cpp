// Telling code page 437, UTF-8 and Windows-1252 apart from a file's bytes, and Windows-1252
// text in code page 437.
#include <gtest/gtest.h>

#include "platform/TextEncoding.h"

using text_encoding::Encoding;

namespace {

const char* nameOf(Encoding e) {
    return text_encoding::name(e);
}

}  // namespace

TEST(TextEncoding, DecidedByTheBytesEachReadingMakesGermanLetters) {
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"nothing", "", Encoding::Cp437},
        {"ASCII only", "Kuendigung nach BGB\r\n", Encoding::Cp437},
        {"code page 437 umlauts",
         "Kl\x84ger, M\x81ller, Stra\xE1"
         "e, \x9A"
         "berweisung",
         Encoding::Cp437},
        {"Windows-1252 umlauts",
         "Kl\xE4ger, M\xFCller, Stra\xDF"
         "e, \xDC"
         "berweisung",
         Encoding::Windows1252},
        {"code page 437 section signs", "\x15 574 BGB, \x15\x15 1, 2", Encoding::Cp437},
        {"Windows-1252 section signs", "\xA7 574 BGB, \xA7\xA7 1, 2", Encoding::Windows1252},
        // A line of box characters, as code page 437 draws them, is no Windows-1252 "ÄÄÄ".
        {"box characters and a few umlauts",
         std::string(60, '\xC4') + "\r\n\xDA" + std::string(20, '\xC4') + "\xBF\r\nH\x84rte",
         Encoding::Cp437},
        // Typographic quotes of Windows-1252 („ is code page 437's ä) beside words.
        {"Windows-1252 quotes and one umlaut",
         "\x84Zitat\x93, \x84noch eins\x93, \x84"
         "drei\x93 und \x94vier\x94 - sch\xF6n",
         Encoding::Windows1252},
        {"UTF-8", "Kl\xC3\xA4ger \xC2\xA7 5", Encoding::Utf8},
        {"UTF-8 with a byte-order mark only", "\xEF\xBB\xBF", Encoding::Utf8},
        {"UTF-8 up to a byte that is not", "Kl\xC3\xA4ger, M\xFCller", Encoding::Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(nameOf(text_encoding::detect(c.bytes)), nameOf(c.encoding));
        // In pieces, cut anywhere, the answer is the same.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            text_encoding::Detector d;
            d.add(std::string_view(c.bytes).substr(0, cut));
            d.add(std::string_view(c.bytes).substr(cut));
            EXPECT_STREQ(nameOf(d.encoding()), nameOf(c.encoding)) << "cut at " << cut;
        }
    }
}

TEST(TextEncoding, Windows1252InCodePage437) {
    struct Case {
        std::string windows1252;
        std::string cp437;
        int64_t substituted;
    } cases[] = {
        {"Sch\xF6nheitsreparaturen \x96 Quotenabgeltung",
         "Sch\x94nheitsreparaturen - Quotenabgeltung", 1},
        {"\xA7 307 \x84"
         "BGB\x93 \xFC"
         "ber 300 \x80",
         "\x15 307 \"BGB\" \x81"
         "ber 300 EUR",
         3},
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xB0\xB5\xE9", "\x8E\x99\x9A\x84\x94\x81\xE1\xF8\xE6\x82", 0},
        {"a\xA0"
         "b\xAD"
         "c\x85",
         "a bc...", 3},                        // no-break space, soft hyphen, ellipsis
        {"\x81\x8D\x8F\x90\x9D", "?????", 5},  // bytes the code page leaves unused
        {"\x8A\x9E", "??", 2},                 // Š ž: no form, no substitute
        {std::string("\t\0\x1a", 3), std::string("\t\0\x1a", 3), 0},  // control bytes stay
    };
    for (const Case& c : cases) {
        utf8::Converted got = text_encoding::toCp437(c.windows1252, Encoding::Windows1252);
        EXPECT_EQ(got.text, c.cp437) << c.windows1252;
        EXPECT_EQ(got.substituted, c.substituted) << c.windows1252;
        EXPECT_FALSE(got.cut);
    }
    // Cut to a width: counted is what the text keeps; cut is set only where more than blanks
    // is left off.
    utf8::Converted euros = text_encoding::toCp437("\x80\x80\x80", Encoding::Windows1252, 4);
    EXPECT_EQ(euros.text, "EURE");
    EXPECT_EQ(euros.substituted, 2);
    EXPECT_TRUE(euros.cut);
    EXPECT_FALSE(text_encoding::toCp437("ab   ", Encoding::Windows1252, 2).cut);
    EXPECT_TRUE(text_encoding::toCp437("ab  c", Encoding::Cp437, 2).cut);
    EXPECT_EQ(text_encoding::toCp437("\x84\xE1", Encoding::Cp437).text, "\x84\xE1");
}
