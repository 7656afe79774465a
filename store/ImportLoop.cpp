/*
 * Drives an import step by step: a record pulled from the source is looked up if the policy wants
 * it, then written to the target or left out, while the observer hears of it. The target collects
 * what is written, so flush() comes before the observer is told of a group's end or a fault. The
 * source's end and an Abort both lead to commit(); an exception leads to abandon() and is thrown
 * on.
 */
#include "store/ImportLoop.h"

#include <optional>
#include <vector>

#include "platform/DosError.h"
#include "store/RubrikTable.h"

namespace {

using Mode = DuplicatePolicy::Mode;

// The stored record the policy finds for `record`, if any. Asking shows it to the user, so the
// records taken before are written first; leaving it out writes nothing.
std::optional<AktenzeichenIndex::Hit> storedDuplicate(RecordImport& target,
                                                      const DuplicatePolicy& policy,
                                                      const ImportRecord& record) {
    std::string_view aktenzeichen = record.parts[record_part::A];
    RecordImport::SameRecord same;
    // Without a rule `same` stays empty. The lambda refers to `record` and `target`, so it must
    // not outlive this call.
    if (policy.same)
        same = [&](const AktenzeichenIndex::Hit& hit) {
            return policy.same(record, StoredRecord(target, hit));
        };
    return policy.mode == Mode::Ask ? target.duplicate(aktenzeichen, same)
                                    : target.lookUp(aktenzeichen, same);
}

}  // namespace

ImportResult runImport(ImportSource& source, RecordImport& target, const DuplicatePolicy& policy,
                       ImportObserver& observer) {
    ImportResult result;
    int64_t groupTaken = 0;
    ImportRecord record;
    // Skipping, the positions of the records taken into each Rubrik, in order: a record left
    // out as the same as one of them is told where that one came from.
    const bool skipping = policy.mode == Mode::SkipAndCount;
    // Indexed by the Rubrik's number from 1 on, so place 0 stays empty.
    std::vector<int64_t> takenAt[RubrikTable::Rubriken + 1];
    try {
        for (;;) {
            SourceStep step = source.next(record);
            if (step == SourceStep::End) {
                observer.sourceDone();
                break;
            }
            if (step == SourceStep::GroupEnd) {
                target.flush();  // the group's records are in the files before it says so
                observer.groupDone(record.rubrik, groupTaken);
                groupTaken = 0;
                continue;
            }
            observer.progress(record, step == SourceStep::Fault);
            if (step == SourceStep::Fault) {
                target.flush();
                observer.fault(record);
                continue;
            }
            if (policy.mode != Mode::TakeAll) {
                if (auto hit = storedDuplicate(target, policy, record)) {
                    DuplicateAnswer answer = policy.mode == Mode::Ask
                                                 ? observer.ask(record, StoredRecord(target, *hit))
                                                 : DuplicateAnswer::Skip;
                    if (answer == DuplicateAnswer::Abort) {
                        result.aborted = true;
                        // Leaves the record loop for commit(): what was taken before the Abort is
                        // kept.
                        break;
                    }
                    if (answer == DuplicateAnswer::Skip) {
                        ++result.skipped;
                        if (skipping) {
                            const std::vector<int64_t>& taken = takenAt[hit->rubrik];
                            // The ordinal counts from 1 within the Rubrik: if the hit is the third
                            // record taken there, k is 3 and taken[2] has its position. Outside 1
                            // to taken.size() there is no position to tell, and `earlier` is 0.
                            const int64_t k = target.importedOrdinal(*hit);
                            const int64_t earlier =
                                k > 0 && k <= static_cast<int64_t>(taken.size()) ? taken[k - 1] : 0;
                            observer.skipped(record, StoredRecord(target, *hit), earlier);
                        }
                        continue;
                    }
                }
            }
            const auto& p = record.parts;
            target.write(record.rubrik, p[record_part::A], p[record_part::G], p[record_part::S],
                         p[record_part::T]);
            // Pushed once per write, so that the list's order matches the ordinals the target
            // gives.
            if (skipping) takenAt[record.rubrik].push_back(record.position);
            ++result.taken;
            ++groupTaken;
            result.substituted += record.substituted;
            result.cut += record.cut;
        }
        target.commit();
    } catch (const DosError&) {
        // Only a DosError is reported through kept(); the count is asked for after abandon().
        target.abandon();
        observer.kept(target.recordsWritten());
        throw;
    } catch (...) {
        target.abandon();
        throw;
    }
    return result;
}
