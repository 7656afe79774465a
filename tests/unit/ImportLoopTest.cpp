// The import loop on its own, with a source and an observer of the test's: what each duplicate
// policy takes and leaves out (a caller's rule of the same record included, against stored
// records and against records the import still collects, and what the observer hears of each
// record left out), that the records taken are in the
// files before anyone is told or asked anything, and what a failed write leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Faults.h"
#include "store/ImportLoop.h"
#include "store/ImportedRecord.h"
#include "store/RecordImport.h"
#include "store/RubrikReader.h"
#include "tests/support/Play.h"

namespace {

std::string dirOf(const DataDir& d) {
    return d.path().string() + "/";
}

struct Item {
    SourceStep step;
    int rubrik = 0;
    std::string aktenzeichen, gericht;
};

// The items in order, each record built as the imports build theirs.
class ListSource : public ImportSource {
  public:
    explicit ListSource(std::vector<Item> items) : items_(std::move(items)) {}
    SourceStep next(ImportRecord& out) override {
        if (at_ == items_.size()) return SourceStep::End;
        const Item& item = items_[at_++];
        out.rubrik = item.rubrik;
        out.position = static_cast<int64_t>(at_);
        if (item.step == SourceStep::Record) {
            makeImportedRecord(parts_, item.aktenzeichen, item.gericht, "S", {});
            for (int p = 0; p < record_part::Count; ++p) out.parts[p] = parts_[p];
        }
        return item.step;
    }
    size_t read() const { return at_; }

  private:
    std::vector<Item> items_;
    size_t at_ = 0;
    RecordParts parts_;
};

// The trimmed Aktenzeichen of every record of a Rubrik in the files.
std::vector<std::string> stored(const DataDir& d, int rubrik) {
    RubrikTable table;
    RubrikReader files(table, dirOf(d), rubrik);
    std::vector<std::string> out;
    if (!files.openIfExists(record_part::A)) return out;
    for (int64_t n = 1; n <= files.wholeRecords(record_part::A); ++n) {
        std::string a = files.record(record_part::A, n);
        out.push_back(a.substr(0, a.find_last_not_of(' ') + 1));
    }
    return out;
}

// Remembers what it was told; answers every query with `answer`.
struct Watcher : ImportObserver {
    const DataDir& d;
    DuplicateAnswer answer = DuplicateAnswer::Skip;
    std::function<void()> afterFault;
    std::vector<std::string> told;
    // Each record left out: "POSITION as RUBRIK/RECNO", and " of POSITION" when the record it
    // repeats came earlier in the import.
    std::vector<std::string> skips;
    explicit Watcher(const DataDir& dir) : d(dir) {}

    // What the files of Rubrik 1 and 2 hold at the moment.
    std::string files() const {
        return std::to_string(stored(d, 1).size()) + "+" + std::to_string(stored(d, 2).size());
    }
    void progress(const ImportRecord& r, bool fault) override {
        told.push_back((fault ? "fault at " : "read ") + std::to_string(r.position));
    }
    void fault(const ImportRecord& r) override {
        told.push_back("fault " + std::to_string(r.position) + ", files " + files());
        if (afterFault) afterFault();
    }
    DuplicateAnswer ask(const ImportRecord& r, const StoredRecord& s) override {
        told.push_back("ask " + std::to_string(r.position) + " about " +
                       std::to_string(s.hit().rubrik) + "/" + std::to_string(s.hit().recNo) +
                       ", files " + files());
        return answer;
    }
    void groupDone(int rubrik, int64_t taken) override {
        told.push_back("group " + std::to_string(rubrik) + " took " + std::to_string(taken) +
                       ", files " + files());
    }
    void skipped(const ImportRecord& r, const StoredRecord& s, int64_t earlier) override {
        skips.push_back(std::to_string(r.position) + " as " + std::to_string(s.hit().rubrik) + "/" +
                        std::to_string(s.hit().recNo) +
                        (earlier ? " of " + std::to_string(earlier) : ""));
    }
    void sourceDone() override { told.push_back("done"); }
    void kept(int64_t records) override { told.push_back("kept " + std::to_string(records)); }
};

// A data directory and an import into it under its journal, made once the directory holds
// what the test puts there.
struct Directory {
    DataDir d;
    Dos dos;
    RubrikTable table;
    std::optional<RecordImport> import;
    RecordImport& target(bool useIndex = true) {
        return import.emplace(table, dirOf(d), nullptr, useIndex, &dos);
    }
};

// Trailing blanks do not count: the files hold each field padded to its width.
std::string trimmed(std::string s) {
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(ImportLoop, DuplicatePoliciesAndTheCallersRuleOfTheSameRecord) {
    // Stored: AZ 1 at the LG Köln, AZ 2 at the AG.
    const std::vector<Item> items = {
        {SourceStep::Record, 2, "az 1", "LG Köln"},  // key and court of a stored record
        {SourceStep::Record, 1, "AZ 3", "X"},        // new
        {SourceStep::Record, 1, "az3", "Y"},         // key of the record before, another court
        {SourceStep::Record, 2, "AZ 2", "OLG"},      // key of a stored record, another court
        {SourceStep::Record, 2, "AZ 3", "X"},        // key and court of the second record
    };
    // The same decision in a case when Aktenzeichen and Gericht agree.
    SameRecordRule sameCourt = [](const ImportRecord& in, const StoredRecord& s) {
        return trimmed(s.part(record_part::G)) == trimmed(std::string(in.parts[record_part::G]));
    };
    using Mode = DuplicatePolicy::Mode;
    struct Case {
        const char* name;
        DuplicatePolicy policy;
        int64_t taken, skipped;
        std::vector<std::string> rubrik1, rubrik2;
        std::vector<std::string> skips;  // what the observer heard of the records left out
    } cases[] = {
        {"take all",
         {Mode::TakeAll, nullptr},
         5,
         0,
         {"AZ 1", "AZ 3", "az3"},
         {"AZ 2", "az 1", "AZ 2", "AZ 3"},
         {}},
        {"skip",
         {Mode::SkipAndCount, nullptr},
         1,
         4,
         {"AZ 1", "AZ 3"},
         {"AZ 2"},
         {"1 as 1/1", "3 as 1/2 of 2", "4 as 2/1", "5 as 1/2 of 2"}},
        {"skip, same court",
         {Mode::SkipAndCount, sameCourt},
         3,
         2,
         {"AZ 1", "AZ 3", "az3"},
         {"AZ 2", "AZ 2"},
         {"1 as 1/1", "5 as 1/2 of 2"}},
        {"ask, skipped",
         {Mode::Ask, sameCourt},
         3,
         2,
         {"AZ 1", "AZ 3", "az3"},
         {"AZ 2", "AZ 2"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        const DataDir& d = dir.d;
        d.addRecords(1, {{"AZ 1", cp("LG Köln"), "", ""}});
        d.addRecords(2, {{"AZ 2", "AG", "", ""}});
        RecordImport& target = dir.target();
        std::vector<Item> cp437Items = items;
        for (Item& i : cp437Items) i.gericht = cp(i.gericht);
        ListSource source(cp437Items);
        Watcher watcher(d);
        ImportResult result = runImport(source, target, c.policy, watcher);
        EXPECT_EQ(result.taken, c.taken);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_FALSE(result.aborted);
        EXPECT_EQ(stored(d, 1), c.rubrik1);
        EXPECT_EQ(stored(d, 2), c.rubrik2);
        EXPECT_EQ(watcher.skips, c.skips);
        EXPECT_EQ(watcher.told.back(), "done");
        if (c.policy.mode == Mode::Ask) {
            // Asked about the stored record, with every record taken before in the files.
            std::vector<std::string> expected = {
                "read 1", "ask 1 about 1/1, files 1+1", "read 2", "read 3", "read 4",
                "read 5", "ask 5 about 1/2, files 3+2", "done"};
            EXPECT_EQ(watcher.told, expected);
        }
    }
}

TEST(ImportLoop, AbortEndsTheImportAndKeepsWhatCameBefore) {
    Directory dir;
    const DataDir& d = dir.d;
    d.addRecords(1, {{"AZ 1", "", "", ""}});
    RecordImport& target = dir.target();
    ListSource source({{SourceStep::Record, 2, "AZ 5", ""},
                       {SourceStep::Record, 2, "AZ 1", ""},
                       {SourceStep::Record, 2, "AZ 6", ""}});
    Watcher watcher(d);
    watcher.answer = DuplicateAnswer::Abort;
    ImportResult result = runImport(source, target, {DuplicatePolicy::Mode::Ask, nullptr}, watcher);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.taken, 1);
    EXPECT_EQ(source.read(), 2u);  // nothing is read after the answer
    EXPECT_EQ(stored(d, 2), std::vector<std::string>{"AZ 5"});
    EXPECT_NE(watcher.told.back(), "done");
}

TEST(ImportLoop, FaultsAndGroupEndsComeWithTheRecordsBeforeThemInTheFiles) {
    Directory dir;
    const DataDir& d = dir.d;
    RecordImport& target = dir.target(false);
    ListSource source({{SourceStep::Record, 1, "AZ 1", ""},
                       {SourceStep::Fault, 0, "", ""},
                       {SourceStep::Record, 1, "AZ 2", ""},
                       {SourceStep::GroupEnd, 1, "", ""},
                       {SourceStep::Record, 2, "AZ 3", ""},
                       {SourceStep::GroupEnd, 2, "", ""}});
    Watcher watcher(d);
    ImportResult result = runImport(source, target, {}, watcher);
    EXPECT_EQ(result.taken, 3);
    std::vector<std::string> expected = {"read 1",
                                         "fault at 2",
                                         "fault 2, files 1+0",
                                         "read 3",
                                         "group 1 took 2, files 2+0",
                                         "read 5",
                                         "group 2 took 1, files 2+1",
                                         "done"};
    EXPECT_EQ(watcher.told, expected);
}

TEST(ImportLoop, AFailedWriteTellsWhatTheFilesKeptAndGoesOn) {
    Directory dir;
    const DataDir& d = dir.d;
    RecordImport& target = dir.target(false);
    ListSource source({{SourceStep::Record, 1, "AZ 1", ""},
                       {SourceStep::Fault, 0, "", ""},
                       {SourceStep::Record, 1, "AZ 2", ""}});
    Watcher watcher(d);
    // The records taken before the fault are written; from then on every write fails.
    watcher.afterFault = [] { Faults::instance().add({FaultOp::Write, ENOSPC, 1, true, ""}); };
    try {
        runImport(source, target, {}, watcher);
        ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
        EXPECT_EQ(e.number(), dos_error::DiskFull);
    }
    Faults::instance().clear();
    EXPECT_EQ(watcher.told.back(), "kept 1");
    EXPECT_EQ(stored(d, 1), std::vector<std::string>{"AZ 1"});
}
