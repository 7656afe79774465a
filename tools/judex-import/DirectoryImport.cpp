#include "tools/judex-import/DirectoryImport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/DirectoryLock.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "store/Journal.h"
#include "store/RecordImport.h"
#include "store/RubrikTable.h"
#include "store/TitleFile.h"
#include "tools/judex-import/CslInput.h"
#include "tools/judex-import/DecisionInput.h"

namespace {

// Faults of the input shown one by one before the rest are only counted.
constexpr size_t kShownFaults = 10;

const char* errorText(int number) {
    switch (number) {
        case dos_error::FileNotFound:
            return "eine Datei fehlt";
        case dos_error::PathNotFound:
            return "das Verzeichnis gibt es nicht";
        case dos_error::WriteProtected:
            return "keine Schreibberechtigung";
        case dos_error::AccessDenied:
            return "keine gewöhnliche Datei oder gesperrt";
        case dos_error::DiskFull:
            return "die Platte ist voll";
        case dos_error::ReadPastEnd:
            return "eine Datei ist zu kurz oder verstümmelt";
        case dos_error::OutOfMemory:
            return "zu wenig Arbeitsspeicher";
        default:
            return "Lese- oder Schreibfehler";
    }
}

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

// Whether the record is stored already, by the request's rule.
bool isStored(const ImportRequest& request, bool azCheck, RecordImport& target,
              const PreparedRecord& record) {
    const RecordParts& p = record.parts;
    if (request.duplicates == DuplicateRule::SameDecision)
        return target.lookUp(p[record_part::A], record.rubrik, p[record_part::G]).has_value();
    return azCheck && target.lookUp(p[record_part::A]).has_value();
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

}  // namespace

int importRecords(const ImportRequest& request, std::FILE* messages, ImportCounts* counts) {
    Dos dos;
    std::string shownDir = request.dir.empty() ? "./" : request.dir;
    if (shownDir.back() != '/') shownDir += '/';
    std::string dir = dos.fromOsPath(shownDir);
    ImportCounts done;
    std::string passedOver;
    // The lock is held until the import is done with, its error path included.
    DirectoryLock lock;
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
        target.emplace(table, dir, nullptr,
                       azCheck || request.duplicates == DuplicateRule::SameDecision, &dos);
        progress.total = records;
        // The checked records as they were kept, or read from the input again.
        std::unique_ptr<InputSource> source;
        if (!whole) source = openSource(request);
        RecordPreparer preparer(table);
        InputRecord in;
        PreparedRecord out;
        size_t at = 0;
        auto next = [&] {
            if (whole) return preparer.takeKept(kept, at, out);
            if (!source->next(in)) return false;
            preparer.prepare(in, &out);
            return true;
        };
        for (int64_t n = 1; next(); ++n) {
            const RecordParts& p = out.parts;
            if (isStored(request, azCheck, *target, out)) {
                ++done.skipped;
            } else {
                target->write(out.rubrik, p[record_part::A], p[record_part::G], p[record_part::S],
                              p[record_part::T]);
                ++done.imported;
            }
            progress.at(n);
        }
        target->commit();
        progress.clear();
    } catch (const DosError& e) {
        progress.clear();
        int64_t kept = 0;
        if (target) {
            target->abandon();
            kept = target->recordsWritten();
        }
        std::fprintf(messages, "judex-import: %s: %s (Fehler %d: %s)\n", shownDir.c_str(),
                     errorText(e.number()), e.number(), e.what());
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
