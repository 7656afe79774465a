/*
 * Hands the import loop one parsed record per call; after a format error the faulty record's
 * remaining lines are skipped at the start of the following call.
 */
#include "exchange/AsciiSource.h"

#include "store/ImportedRecord.h"

SourceStep AsciiSource::next(ImportRecord& out) {
    if (skipRest_) {
        skipAsciiRecord(in_);
        skipRest_ = false;
    }
    if (!in_.recordsLeft()) return SourceStep::End;
    // Raised before parsing, so a faulty record uses up its number too.
    out.position = ++position_;
    if (readAsciiRecord(in_, record_) == AsciiRead::FormatError) {
        skipRest_ = true;
        return SourceStep::Fault;
    }
    const AsciiRecord& r = record_;
    makeImportedRecord(parts_, r.aktenzeichen, r.gericht, r.stichwort, r.text);
    out.rubrik = r.rubrik;
    out.substituted = r.substituted;
    out.cut = r.cut;
    for (int p = 0; p < record_part::Count; ++p) out.parts[p] = parts_[p];
    return SourceStep::Record;
}
