#pragma once
// A record made from text, as an import writes it: the three fields and the text lines each cut
// to or padded with blanks to its width, the lines the text does not have written as blanks.
// The program's ASCII import and judex-import build their records here, so both write the same
// bytes for the same text.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "store/Datensatz.h"
#include "store/RecordLayout.h"

// The record's four parts as its files hold them (record_part:: A, G, S: 60 bytes each, T: the
// 1170 bytes of the fifteen lines), written into `parts`, whose strings keep their room (for many
// records one after the other). `lines` are the text lines from line 1 on; those past the
// fifteenth are not taken.
void makeImportedRecord(RecordParts& parts, std::string_view aktenzeichen, std::string_view gericht,
                        std::string_view stichwort, std::span<const std::string> lines);

// The same record as a Datensatz.
Datensatz importedRecord(std::string_view aktenzeichen, std::string_view gericht,
                         std::string_view stichwort, std::span<const std::string> lines);
