#include "tools/judex-import/DirectoryImport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/Cp437.h"
#include "platform/DirectoryLock.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/ToolErrorText.h"
#include "store/ImportLoop.h"
#include "store/Journal.h"
#include "store/RecordImport.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"
#include "store/TitleFile.h"
#include "tools/judex-import/CslInput.h"
#include "tools/judex-import/DecisionInput.h"

namespace {

// Faults of the input shown one by one before the rest are only counted.
constexpr size_t kShownFaults = 10;

// The titles and settings of the directory's title file; the built-in ones without one, and
// (with a warning) when it cannot be read, as the program does.
void readSettings(Dos& dos, const std::string& dir, const std::string& shownDir, RubrikTable& table,
                  TitleSettings& settings, std::FILE* messages) {
    std::string path = dir + title_file::Name;
    if (dos.testReadable(path) == dos_error::FileNotFound) return;
    try {
        readTitleFile(dos.readFile(path), table, settings);
    } catch (const DosError& e) {
        std::fprintf(messages,
                     "judex-import: %s%s lässt sich nicht lesen (Fehler %d); es gelten die "
                     "eingebauten Titel und Einstellungen.\n",
                     shownDir.c_str(), title_file::Name, e.number());
    }
}

// A progress line that rewrites itself, at most ten times a second.
class Progress {
  public:
    Progress(std::FILE* out, bool shown) : out_(out), shown_(shown) {}
    int64_t total = 0;  // 0 while the input is checked
    void at(int64_t done) {
        if (!shown_ || done % 1024 != 0) return;
        auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        if (total == 0)
            std::fprintf(out_, "\rPrüfe Datensatz %lld ...", static_cast<long long>(done));
        else
            std::fprintf(out_, "\rImportiere Datensatz %lld von %lld ...",
                         static_cast<long long>(done), static_cast<long long>(total));
        std::fflush(out_);
        drawn_ = true;
    }
    void clear() {
        if (drawn_) std::fprintf(out_, "\r%60s\r", "");
        drawn_ = false;
    }

  private:
    std::FILE* out_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// The source of the request's records.
std::unique_ptr<InputSource> openSource(const ImportRequest& request) {
    switch (request.format) {
        case InputFormat::Decisions:
            return std::make_unique<DecisionSource>(request.files, request.rubrik);
        case InputFormat::Csl:
            return std::make_unique<CslSource>(request.input, request.rubrik);
        default:
            return std::make_unique<RecordSource>(request.input, request.format);
    }
}

// Where a record of the input is, for a message: its line, or the file or entry that holds it.
std::string positionOf(const ImportRequest& request, int64_t line, const std::string& place) {
    if (request.format == InputFormat::Decisions && !place.empty()) return place;
    return request.inputName + ", " + (place.empty() ? "Zeile " + std::to_string(line) : place);
}

// The same decision: stored in the same Rubrik with the same Gericht line (a byte 0 read as a
// blank), beside the same compare key of the Aktenzeichen.
bool sameDecision(const ImportRecord& incoming, const StoredRecord& stored) {
    if (stored.hit().rubrik != incoming.rubrik) return false;
    auto gericht = [](std::string_view field) {
        std::string g = cp437::zerosAsBlanks(std::string(field.substr(0, Datensatz::FieldWidth)));
        g.resize(Datensatz::FieldWidth, ' ');
        return g;
    };
    return gericht(incoming.parts[record_part::G]) == gericht(stored.part(record_part::G));
}

// Checks every record of the input; prints the faults. True when there are none. The records
// go into `kept` while it stays within the request's keptBytes; `whole` tells whether all did.
// `passedOver` gets what the source passed over that is no record.
bool checkInput(const ImportRequest& request, const RubrikTable& table, int64_t& records,
                std::string& kept, bool& whole, std::string& passedOver, Progress& progress,
                std::FILE* messages) {
    std::vector<std::pair<std::string, std::string>> faults;  // position, what
    int64_t faultCount = 0;
    auto fault = [&](int64_t line, const std::string& place, const std::string& what) {
        if (faults.size() < kShownFaults)
            faults.emplace_back(positionOf(request, line, place), what);
        ++faultCount;
    };
    records = 0;
    whole = true;
    // The compact form is about as long as the input: room for it at once, not copied as it grows.
    kept.reserve(std::min(request.input.size(), request.keptBytes) + 1024);
    try {
        std::unique_ptr<InputSource> source = openSource(request);
        RecordPreparer preparer(table);
        InputRecord in;
        while (source->next(in)) {
            progress.at(++records);
            std::string what = preparer.prepare(in, nullptr);
            if (!what.empty()) fault(in.line, in.place, what);
            if (!whole || faultCount > 0) continue;
            preparer.keepLast(kept);
            if (kept.size() > request.keptBytes) {
                whole = false;
                std::string().swap(kept);
            }
        }
        passedOver = source->passedOver();
    } catch (const InputError& e) {
        fault(e.line(), {}, e.what());
    }
    progress.clear();
    if (faultCount == 0) return true;
    for (const auto& [position, what] : faults)
        std::fprintf(messages, "judex-import: %s: %s\n", position.c_str(), what.c_str());
    if (faultCount > static_cast<int64_t>(faults.size()))
        std::fprintf(messages, "judex-import: ... und %lld weitere Fehler\n",
                     static_cast<long long>(faultCount - static_cast<int64_t>(faults.size())));
    std::fprintf(messages, "judex-import: Nichts importiert: die Eingabe bitte berichtigen.\n");
    return false;
}

// The checked records, as they were kept or read from the input and prepared again, as the
// source of the import loop; each numbered by its place in the input.
class CheckedRecords : public ImportSource {
  public:
    CheckedRecords(const ImportRequest& request, const RubrikTable& table, const std::string& kept,
                   bool whole)
        : source_(whole ? nullptr : openSource(request)),
          preparer_(table),
          kept_(kept),
          whole_(whole) {}

    SourceStep next(ImportRecord& out) override {
        if (whole_) {
            if (!preparer_.takeKept(kept_, at_, prepared_)) return SourceStep::End;
        } else {
            if (!source_->next(in_)) return SourceStep::End;
            preparer_.prepare(in_, &prepared_);
        }
        out.rubrik = prepared_.rubrik;
        out.position = ++position_;
        for (int p = 0; p < record_part::Count; ++p) out.parts[p] = prepared_.parts[p];
        return SourceStep::Record;
    }

  private:
    std::unique_ptr<InputSource> source_;  // none: the records come from `kept`
    RecordPreparer preparer_;
    const std::string& kept_;
    bool whole_;
    size_t at_ = 0;
    InputRecord in_;
    PreparedRecord prepared_;
    int64_t position_ = 0;
};

// The progress line of the import.
class ProgressLine : public ImportObserver {
  public:
    explicit ProgressLine(Progress& line) : line_(line) {}
    void progress(const ImportRecord& record, bool) override { line_.at(record.position); }

  private:
    Progress& line_;
};

}  // namespace

bool readInputFile(const std::string& file, std::string& bytes, std::FILE* messages) {
    try {
        // Read, not mapped: the input is read through many times while it is checked and
        // written, and a mapped file that another program cuts shorter would end the process.
        Dos dos;
        bytes = memoryErrorsAsDosError(
            [&] { return dos.readFile(dos.fromOsPath(file), read_limit::ImportInput); });
        return true;
    } catch (const DosError& e) {
        if (e.number() == dos_error::ReadPastEnd)
            std::fprintf(messages,
                         "judex-import: %s wurde beim Lesen kürzer (von einem anderen Programm "
                         "gekürzt?); nichts importiert (Fehler %d: %s)\n",
                         file.c_str(), e.number(), e.what());
        else
            std::fprintf(messages, "judex-import: %s lässt sich nicht lesen (Fehler %d: %s)\n",
                         file.c_str(), e.number(), e.what());
        return false;
    }
}

int importRecords(const ImportRequest& request, std::FILE* messages, ImportCounts* counts) {
    Dos dos;
    std::string shownDir = request.dir.empty() ? "./" : request.dir;
    if (shownDir.back() != '/') shownDir += '/';
    std::string dir = dos.fromOsPath(shownDir);
    ImportCounts done;
    std::string passedOver;
    // The lock is held until the import is done with, its error path included.
    DirectoryLock lock;
    // The search index is noted for every block: it stays in step with the files (behind where a
    // block holds more records than a note indexes at once), so that the program's next start
    // indexes the new records alone instead of checking every record of a stale index.
    RubrikTable indexTable;
    std::optional<SearchIndex> searchIndex;
    std::optional<RecordImport> target;
    Progress progress(messages, request.progress);
    try {
        dos.listDirectory(dir);  // the directory must be there: nothing is created
        if (!lock.acquire(shownDir)) {
            std::fprintf(messages,
                         "judex-import: Das Datenverzeichnis %s ist schon in einem anderen JUDEX "
                         "oder judex-import geöffnet; nichts importiert.\n",
                         shownDir.c_str());
            return import_status::DirectoryInUse;
        }
        RubrikTable table;
        TitleSettings settings;
        readSettings(dos, dir, shownDir, table, settings, messages);
        int64_t records = 0;
        std::string kept;
        bool whole = true;
        if (!checkInput(request, table, records, kept, whole, passedOver, progress, messages))
            return import_status::Failed;

        // A journal that an interrupted run left is carried out before anything is read.
        Journal::recover(dos, dir);
        bool azCheck = settings.azCheck == 1;
        searchIndex.emplace(dos, indexTable, dir);
        target.emplace(table, dir, nullptr,
                       azCheck || request.duplicates == DuplicateRule::SameDecision, &dos,
                       &*searchIndex);
        progress.total = records;
        CheckedRecords source(request, table, kept, whole);
        ProgressLine line(progress);
        DuplicatePolicy policy;
        if (request.duplicates == DuplicateRule::SameDecision) {
            // A decision stored in its Rubrik (or taken before in the input) is left out; a
            // second decision in the same case comes in.
            policy.mode = DuplicatePolicy::Mode::SkipAndCount;
            policy.same = sameDecision;
        } else if (azCheck) {
            // A record whose Aktenzeichen is stored, or came before in the input, is left out.
            policy.mode = DuplicatePolicy::Mode::SkipAndCount;
        }
        ImportResult result = runImport(source, *target, policy, line);
        done.imported = result.taken;
        done.skipped = result.skipped;
        progress.clear();
    } catch (const DosError& e) {
        progress.clear();
        int64_t kept = 0;
        if (target) {
            target->abandon();
            kept = target->recordsWritten();
        }
        std::fprintf(messages, "judex-import: %s: %s (Fehler %d: %s)\n", shownDir.c_str(),
                     dos_error::toolErrorText(e.number(), dos_error::ToolUse::Writing), e.number(),
                     e.what());
        if (kept > 0)
            std::fprintf(messages,
                         "judex-import: %lld Datensätze sind importiert (die ersten der Eingabe), "
                         "die übrigen nicht.\n",
                         static_cast<long long>(kept));
        else
            std::fprintf(messages, "judex-import: Nichts importiert.\n");
        return import_status::Failed;
    } catch (const std::bad_alloc&) {
        progress.clear();
        if (target) target->abandon();
        std::fprintf(messages, "judex-import: zu wenig Arbeitsspeicher (Fehler %d)\n",
                     dos_error::OutOfMemory);
        return import_status::Failed;
    }
    if (counts) *counts = done;
    std::fprintf(
        messages, "%lld Datensätze importiert, %lld übersprungen (%s)\n",
        static_cast<long long>(done.imported), static_cast<long long>(done.skipped),
        request.duplicates == DuplicateRule::SameDecision ? "schon gespeichert" : "AZ vorhanden");
    if (!passedOver.empty()) std::fprintf(messages, "%s\n", passedOver.c_str());
    return import_status::Done;
}
