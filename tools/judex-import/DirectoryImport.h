#pragma once
// judex-import's run: records from an input (CSV, JSON lines, the courts' decision files,
// CSL-JSON) added to the Rubriken of a data directory, the way the program's ASCII import adds
// them, under the directory's lock, its journal and its key index.
//
// The whole input is checked first; a fault anywhere (with the line its record starts on, or the
// file or entry that holds it) and nothing is written. A record that is stored already is left
// out and counted, by the request's rule: with AZ-Kontrolle on (the title file's setting; on
// without one), one whose Aktenzeichen is stored already or came earlier in the input; or, for
// decisions, one whose Rubrik has a record of the same Aktenzeichen and the same Gericht line.
// The records go in input order in blocks (up to 2048 of a Rubrik), each under the journal and
// durable before the next (there is no sync of each record, and none besides the blocks' at the
// end): a run that is stopped leaves the first records of the input, whole.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextEncoding.h"
#include "tools/judex-import/InputRecords.h"

namespace import_status {
constexpr int Done = 0;
constexpr int Failed = 1;          // a fault of the input (nothing written), a read or write error
constexpr int BadCall = 2;         // unknown arguments (main)
constexpr int DirectoryInUse = 3;  // JUDEX or another judex-import holds the directory
}  // namespace import_status

// When a record counts as stored already.
enum class DuplicateRule {
    Aktenzeichen,  // its Aktenzeichen is, anywhere (while AZ-Kontrolle is on)
    SameDecision,  // its Rubrik has one of the same Aktenzeichen and the same Gericht line
};

struct ImportRequest {
    std::string_view input;  // the bytes of the input (CSV, JSON lines, CSL-JSON)
    InputFormat format = InputFormat::Csv;
    // The encoding of a CSV input as given (--zeichensatz); none: UTF-8, or when it is none,
    // code page 437 or Windows-1252 as the whole input reads (text_encoding::detect). JSON is
    // UTF-8.
    std::optional<text_encoding::Encoding> encoding;
    std::vector<std::string> files;  // the decision files, folders and ZIPs (Decisions)
    std::string rubrik;              // the Rubrik given for every record (Decisions, Csl)
    DuplicateRule duplicates = DuplicateRule::Aktenzeichen;
    std::string inputName;  // for the messages ("-" is standard input)
    std::string dir;        // the data directory as the file system names it
    bool progress = false;  // a progress line on `messages` (a terminal)
    // The checked records are kept (in a compact form) for writing while they take no more
    // than this; a larger input is read and converted a second time.
    size_t keptBytes = size_t{256} << 20;
};

struct ImportCounts {
    int64_t imported = 0, skipped = 0;
};

// The word that names an encoding in the call (--zeichensatz): "utf-8", "windows-1252",
// "cp437"; and the encoding a word names (in any letter case), none for another word.
const char* encodingArgument(text_encoding::Encoding encoding);
std::optional<text_encoding::Encoding> encodingNamed(std::string_view word);

// The bytes of the input file `file` (its name as the file system has it), read into memory whole:
// one that another program cuts shorter while it is read gives a message, not a crash. False,
// with the message (German, UTF-8) on `messages`, when it cannot be read.
bool readInputFile(const std::string& file, std::string& bytes, std::FILE* messages);

// Runs the import; every message (German, UTF-8) goes to `messages`. Returns an import_status.
int importRecords(const ImportRequest& request, std::FILE* messages,
                  ImportCounts* counts = nullptr);
