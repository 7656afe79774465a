/*
 * Lays text out as the fixed-width parts of a record. makeImportedRecord clears and refills the
 * caller's strings; importedRecord runs it on parts of its own and converts them.
 */
#include "store/ImportedRecord.h"

#include <algorithm>

namespace {

// Appends `s` cut to or padded with blanks to `width`.
void appendFitted(std::string& out, std::string_view s, size_t width) {
    size_t n = std::min(s.size(), width);
    out.append(s.data(), n);
    out.append(width - n, ' ');
}

}  // namespace

void makeImportedRecord(RecordParts& parts, std::string_view aktenzeichen, std::string_view gericht,
                        std::string_view stichwort, std::span<const std::string> lines) {
    // Indexed by part number below, so the order here must be that of A, G and S.
    const std::string_view fields[] = {aktenzeichen, gericht, stichwort};
    for (int p : {record_part::A, record_part::G, record_part::S}) {
        parts[p].clear();
        appendFitted(parts[p], fields[p], Datensatz::FieldWidth);
    }
    std::string& t = parts[record_part::T];
    t.clear();
    size_t n = std::min<size_t>(lines.size(), Datensatz::Lines);
    for (size_t k = 0; k < n; ++k) appendFitted(t, lines[k], Datensatz::LineWidth);
    // Fills the missing lines: two lines give 156 bytes, so 1014 blanks follow. `n` is at most 15,
    // so the difference cannot go below 0.
    t.append(Datensatz::TextLength - t.size(), ' ');
}

Datensatz importedRecord(std::string_view aktenzeichen, std::string_view gericht,
                         std::string_view stichwort, std::span<const std::string> lines) {
    RecordParts parts;
    makeImportedRecord(parts, aktenzeichen, gericht, stichwort, lines);
    return datensatzOf(parts[record_part::A], parts[record_part::G], parts[record_part::S],
                       parts[record_part::T]);
}
