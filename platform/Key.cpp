/*
 * Turns a letter of either case into the scan code of its key through a table indexed from A, so
 * 'u' gives 22, the value of AltU.
 */
#include "platform/Key.h"

namespace keys {
unsigned char altScanCode(char letter) {
    static const unsigned char codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    return letter >= 'A' && letter <= 'Z' ? codes[letter - 'A'] : 0;
}
}  // namespace keys
