/*
 * Hands out one step per call and keeps its place between calls in records_: while that is set a
 * Rubrik is being read, once it is empty the next one is due.
 */
#include "store/RubrikSource.h"

#include <utility>

RubrikSource::RubrikSource(const RubrikTable& table, const std::string& dir,
                           std::vector<int> rubriken)
    : table_(table), dir_(dir), rubriken_(std::move(rubriken)) {}

SourceStep RubrikSource::next(ImportRecord& out) {
    for (;;) {
        if (records_) {
            if (records_->next()) {
                out.rubrik = files_->rubrik();
                out.position = records_->recNo();
                out.substituted = 0;
                for (int p = 0; p < record_part::Count; ++p) out.parts[p] = records_->field(p);
                return SourceStep::Record;
            }
            // The Rubrik's files stay open until the next one is opened: its end is handled
            // first.
            records_.reset();
            // Only the Rubrik is set here; position and parts still hold what the caller passed
            // in.
            out.rubrik = files_->rubrik();
            return SourceStep::GroupEnd;
        }
        if (at_ == rubriken_.size()) {
            files_.reset();
            return SourceStep::End;
        }
        files_.reset();
        files_.emplace(table_, dir_, rubriken_[at_++]);
        files_->openAll();
        // The loop then reads at once; a Rubrik without records yields just its GroupEnd.
        records_.emplace(*files_, 1, files_->roundedRecords(record_part::A));
    }
}
