// judex-import's CSV reader on any bytes: with each separator every row is read or refused with
// the line it starts on, and rows start on later and later lines; then the records as the import
// takes them, read as UTF-8, Windows-1252 and code page 437, each prepared as a whole record or
// refused with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextEncoding.h"
#include "store/RubrikTable.h"
#include "tools/judex-import/CsvReader.h"
#include "tools/judex-import/InputRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char separator : {',', ';', '\t'}) {
        CsvReader in(text, separator);
        std::vector<std::string> fields;
        int64_t last = 0;
        try {
            while (in.next(fields)) {
                if (in.rowLine() <= last || fields.empty()) __builtin_trap();
                last = in.rowLine();
            }
        } catch (const InputError& e) {
            if (e.line() < 1) __builtin_trap();
        }
    }
    RubrikTable table;
    using text_encoding::Encoding;
    for (Encoding encoding : {Encoding::Utf8, Encoding::Windows1252, Encoding::Cp437}) {
        try {
            RecordSource source(text, InputFormat::Csv, encoding);
            RecordPreparer preparer(table, encoding);
            InputRecord in;
            PreparedRecord out;
            // Every record takes at least one byte.
            for (size_t n = 0; source.next(in); ++n) {
                if (n > size) __builtin_trap();
                std::string fault = preparer.prepare(in, &out);
                if (!fault.empty()) continue;
                if (out.rubrik < 1 || out.rubrik > RubrikTable::Rubriken ||
                    out.parts[record_part::A].size() != Datensatz::FieldWidth ||
                    out.parts[record_part::T].size() != Datensatz::TextLength)
                    __builtin_trap();
            }
            // Only UTF-8 can be malformed.
            if (encoding != Encoding::Utf8 && preparer.sawMalformed()) __builtin_trap();
        } catch (const InputError& e) {
            if (e.line() < 1 || e.faults().empty()) __builtin_trap();
        }
    }
    return 0;
}
