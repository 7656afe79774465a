#pragma once
// Code page 437 is the program's one internal text encoding: every string of the program is a
// byte string of CP437 codes. UTF-8 exists only at the edges (window text input, file names,
// the harness's script, trace and cell dumps).

#include <string>
#include <string_view>

namespace cp437 {

// The Unicode code point of a CP437 code (codes 1-31 and 127 give their screen symbols).
char32_t toUnicode(unsigned char c);
// The CP437 code of a code point, or -1 when code page 437 has none.
int fromUnicode(char32_t u);
// UTF-8 to CP437; a character with no CP437 form becomes `replacement`.
std::string fromUtf8(std::string_view utf8, char replacement = '?');
// CP437 to UTF-8.
std::string toUtf8(std::string_view text);
// Upper case as the program compares: a-z and the CP437 letters with an upper-case form of
// their own (ä ö ü é ñ å ç); every other byte, ß included, stays as it is.
unsigned char upperCase(unsigned char c);
// The text as the screen shows it: a byte 0 (an empty cell of the record form) is a blank.
std::string zerosAsBlanks(std::string text);
// A CP437 path as the bytes Linux expects (UTF-8).
std::string toFileName(std::string_view text);
// UTF-8 decoding helpers for the edges.
std::u32string decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace cp437

// "Prüfe"_cp: a UTF-8 literal of the source as the CP437 bytes the program works with.
inline std::string operator""_cp(const char* s, std::size_t n) {
    return cp437::fromUtf8(std::string_view(s, n));
}
