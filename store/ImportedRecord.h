#pragma once
// A record made from text, as an import writes it: the three fields and the text lines each cut
// to or padded with blanks to its width, the lines the text does not have written as blanks.
// The program's ASCII import and judex-import build their records here, so both write the same
// bytes for the same text.

#include <span>
#include <string>
#include <string_view>

#include "store/Datensatz.h"

// `lines` are the text lines from line 1 on; those past the fifteenth are not taken.
Datensatz importedRecord(std::string_view aktenzeichen, std::string_view gericht,
                         std::string_view stichwort, std::span<const std::string> lines);
