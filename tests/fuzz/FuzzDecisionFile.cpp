// The reader of the courts' decision files on any bytes: a decision it accepts becomes a record
// that fits (fields of at most 60 characters but a Gericht line of an overlong court, at most 15
// text lines of at most 78), and the import's preparer takes it or names its fault; anything else
// is refused with a reason. No entity is ever looked up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/RubrikTable.h"
#include "tools/judex-import/DecisionFile.h"
#include "tools/judex-import/RecordText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    InputRecord in;
    try {
        decisionRecord(readDecision(xml), in);
    } catch (const DecisionFault& e) {
        if (std::string_view(e.what()).empty()) __builtin_trap();
        return 0;
    }
    using record_text::cp437Of;
    if (cp437Of(in.aktenzeichen).size() > 60 || cp437Of(in.stichwort).size() > 60) __builtin_trap();
    size_t lines = 0;
    for (size_t start = 0;; ++lines) {
        size_t end = in.text.find('\n', start);
        if (cp437Of(in.text.substr(start, end - start)).size() > 78) __builtin_trap();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (lines >= 15) __builtin_trap();
    RubrikTable table;
    RecordPreparer preparer(table);
    in.rubrik = "1";
    PreparedRecord out;
    if (preparer.prepare(in, &out).empty() && out.rubrik != 1) __builtin_trap();
    return 0;
}
