#pragma once
// The records of an input for judex-import, one after the other from a source: CSV or JSON lines
// with the names of judex-export (Rubrik, Nr, Aktenzeichen, Gericht, Stichwort, Text; "Nr" is not
// used) here, the courts' decision files (DecisionInput.h) and CSL-JSON (CslInput.h) in files of
// their own; and each record turned into what the record files get: its Rubrik and the bytes of a
// Datensatz, built as the program's ASCII import builds them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextEncoding.h"
#include "store/Datensatz.h"
#include "store/ImportedRecord.h"
#include "store/RubrikTable.h"
#include "tools/judex-import/CsvReader.h"
#include "tools/judex-import/InputError.h"

enum class InputFormat { Csv, JsonLines, Decisions, Csl };

// A record as the input states it: the fields in UTF-8, the line the record starts on (or, where
// the input has no lines to speak of, the place that names it: a file, an entry).
struct InputRecord {
    int64_t line = 0;
    std::string place;     // when not empty, it names the record in messages instead of the line
    std::string rubrik;    // a number or a Rubrik's title
    int rubrikNumber = 0;  // a JSON number given for the Rubrik (0: given as text)
    std::string aktenzeichen, gericht, stichwort, text;
    std::string fault;  // what is wrong with it as stated (a missing column ...); empty: nothing

    // Empties it for the next record; the strings keep their room.
    void clear();
};

// Where the records of an input come from, one at a time.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // The next record; false at the end. A record stated wrongly comes with its fault set; where
    // the input cannot be read on InputError is thrown.
    virtual bool next(InputRecord& out) = 0;
    // What the source passed over that is no record, said after the summary ("4 Einträge
    // übersprungen: kein Urteil"); empty when nothing was.
    virtual std::string passedOver() const { return {}; }
};

// The records of CSV or JSON lines, read straight from its bytes (in UTF-8 a byte-order mark at
// the start is passed over). The fields keep the bytes of the input's encoding.
class RecordSource : public InputSource {
  public:
    // For CSV the header row is read here: throws InputError when it lacks columns (naming
    // every one, and the name of the header that may be meant for it).
    RecordSource(std::string_view input, InputFormat format,
                 text_encoding::Encoding encoding = text_encoding::Encoding::Utf8);

    // Empty rows and lines are passed over; a quote never closed throws InputError.
    bool next(InputRecord& out) override;

  private:
    bool nextCsv(InputRecord& out);
    bool nextJson(InputRecord& out);

    InputFormat format_;
    text_encoding::Encoding encoding_;
    std::string_view text_;
    // CSV: the reader, the column of each name (-1: none) and the header's number of fields.
    std::optional<CsvReader> csv_;
    std::vector<std::string> fields_;
    std::vector<int> columns_;
    size_t headerFields_ = 0;
    // JSON lines: where the next line starts and its number.
    size_t pos_ = 0;
    int64_t line_ = 0;
};

// What the record files get for a record: its Rubrik and its four parts.
struct PreparedRecord {
    int rubrik = 0;
    RecordParts parts;
};

// Text of the input in its encoding as a message shows it (UTF-8).
std::string shownText(std::string_view text, text_encoding::Encoding encoding);

// The Rubrik a value names: a title of `table` (as it stands, else in any letter case when only
// one title matches), else a number 1 to 10; 0 when it names none. `value` is CP437.
int rubrikNamed(std::string_view value, const RubrikTable& table);

// Turns records into what the record files get: each from the input's encoding into code page
// 437 (through the one table of substitutes), each field without its trailing blanks, a text
// line longer than 78 characters broken as the editor's word carry breaks it, the bytes 0, 10,
// 13 and 26 (which an exchange file cannot carry) as blanks; then built as the ASCII import
// builds a record.
class RecordPreparer {
  public:
    explicit RecordPreparer(const RubrikTable& table,
                            text_encoding::Encoding encoding = text_encoding::Encoding::Utf8);
    // Fills `out` (when given) and returns nothing, or returns what is wrong (German): the
    // record's own fault, an unknown Rubrik, a field over 60 characters, more than 15 text
    // lines, text that is no UTF-8 (the input read as UTF-8).
    std::string prepare(const InputRecord& in, PreparedRecord* out);
    // Whether a record prepared so far held text that is no UTF-8.
    bool sawMalformed() const { return sawMalformed_; }

    // The record last prepared (without a fault) appended to `kept` in a compact form, about as
    // long as its text; and such a form at `at` turned back into the record, `at` moved on to
    // the next one (false at the end).
    void keepLast(std::string& kept) const;
    bool takeKept(std::string_view kept, size_t& at, PreparedRecord& out);

  private:
    bool addTextLine(std::string_view line);
    // A field or line of the input in code page 437 (see cp437Line); false for malformed UTF-8.
    bool converted(std::string_view text, std::string& out);

    const RubrikTable& table_;
    text_encoding::Encoding encoding_;
    bool sawMalformed_ = false;
    int rubrik_ = 0;
    // Kept from one record to the next, for their room.
    std::string converted_, header_[3];
    std::vector<std::string> lines_;
    size_t used_ = 0;
    bool carried_ = false;
};
