#pragma once
// The two imports of the dialog: an ASCII exchange file and a directory in JUDEX-Format, each a
// source of the data layer's import loop (store/ImportLoop.h) with its screen inside the import
// dialog. Both ask about duplicates when AZ-Kontrolle is on, and write through an ImportTarget.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/TextEncoding.h"

class App;

// What an import that ended wrote: its records, the characters of a UTF-8 or Windows-1252
// exchange file that they hold as substitutes (text_encoding::toCp437), the fields and text
// lines they hold cut to their width, and how the exchange file was read.
struct ImportCount {
    int64_t records = 0;
    int64_t substituted = 0;
    int64_t cut = 0;
    text_encoding::Encoding encoding = text_encoding::Encoding::Cp437;
};
// The count when the import ended; none when the dialog goes on (the source was not found).
using ImportOutcome = std::optional<ImportCount>;

// Reads the exchange file `dir` + `file` into the Rubriken of `targetDir`.
ImportOutcome importAscii(App& app, const std::string& dir, const std::string& file,
                          const std::string& targetDir);
// Reads every complete Rubrik of `sourceDir` into the same Rubrik of `targetDir`.
ImportOutcome importOwnFormat(App& app, const std::string& sourceDir, const std::string& targetDir);
