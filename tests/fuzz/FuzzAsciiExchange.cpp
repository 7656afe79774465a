// The reader of the ASCII exchange file on any bytes, read as code page 437 or converted from
// UTF-8 or Windows-1252: records are read (or skipped after a format error) until the file ends;
// only error 62 (the file ends inside a record) may come out. A converted field never exceeds its
// width.
#include <cstddef>
#include <cstdint>

#include "exchange/AsciiExchange.h"
#include "platform/DosError.h"
#include "tests/fuzz/FuzzFileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AsciiLineReader in(fuzzInputFile(data, size));
    try {
        // Every record takes at least one line, and every line at least one byte.
        for (size_t n = 0; n <= size + 1 && in.recordsLeft(); ++n) {
            AsciiRecord record;
            if (readAsciiRecord(in, record) == AsciiRead::FormatError) {
                skipAsciiRecord(in);
            } else {
                if (record.rubrik < 1 || record.rubrik > 10) __builtin_trap();
                Datensatz d = record.datensatz();
                if (d.aktenzeichen.size() != Datensatz::FieldWidth) __builtin_trap();
                if (in.encoding() != text_encoding::Encoding::Cp437 &&
                    (record.gericht.size() > Datensatz::FieldWidth ||
                     record.text[0].size() > Datensatz::LineWidth))
                    __builtin_trap();
            }
        }
    } catch (const DosError& e) {
        if (e.number() != dos_error::ReadPastEnd) __builtin_trap();
    }
    return 0;
}
