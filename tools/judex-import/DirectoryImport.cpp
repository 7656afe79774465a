#include "tools/judex-import/DirectoryImport.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <vector>

#include "platform/DirectoryLock.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/ToolErrorText.h"
#include "store/Journal.h"
#include "store/RecordImport.h"
#include "store/RubrikTable.h"
#include "store/TitleFile.h"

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

// Checks every record of the input; prints the faults. True when there are none. The records
// go into `kept` while it stays within the request's keptBytes; `whole` tells whether all did.
bool checkInput(const ImportRequest& request, const RubrikTable& table, int64_t& records,
                std::string& kept, bool& whole, Progress& progress, std::FILE* messages) {
    std::vector<InputError> faults;
    int64_t faultCount = 0;
    auto fault = [&](int64_t line, const std::string& what) {
        if (faults.size() < kShownFaults) faults.emplace_back(line, what);
        ++faultCount;
    };
    records = 0;
    whole = true;
    // The compact form is about as long as the input: room for it at once, not copied as it grows.
    kept.reserve(std::min(request.input.size(), request.keptBytes) + 1024);
    try {
        RecordSource source(request.input, request.format);
        RecordPreparer preparer(table);
        InputRecord in;
        while (source.next(in)) {
            progress.at(++records);
            std::string what = preparer.prepare(in, nullptr);
            if (!what.empty()) fault(in.line, what);
            if (!whole || faultCount > 0) continue;
            preparer.keepLast(kept);
            if (kept.size() > request.keptBytes) {
                whole = false;
                std::string().swap(kept);
            }
        }
    } catch (const InputError& e) {
        fault(e.line(), e.what());
    }
    progress.clear();
    if (faultCount == 0) return true;
    for (const InputError& e : faults)
        std::fprintf(messages, "judex-import: %s, Zeile %lld: %s\n", request.inputName.c_str(),
                     static_cast<long long>(e.line()), e.what());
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
        if (!checkInput(request, table, records, kept, whole, progress, messages))
            return import_status::Failed;

        // A journal that an interrupted run left is carried out before anything is read.
        Journal::recover(dos, dir);
        bool azCheck = settings.azCheck == 1;
        target.emplace(table, dir, nullptr, azCheck, &dos);
        progress.total = records;
        // The checked records as they were kept, or read from the input again.
        RecordSource source(request.input, request.format);
        RecordPreparer preparer(table);
        InputRecord in;
        PreparedRecord out;
        size_t at = 0;
        auto next = [&] {
            if (whole) return preparer.takeKept(kept, at, out);
            if (!source.next(in)) return false;
            preparer.prepare(in, &out);
            return true;
        };
        for (int64_t n = 1; next(); ++n) {
            const RecordParts& p = out.parts;
            if (azCheck && target->lookUp(p[record_part::A])) {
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
    std::fprintf(messages, "%lld Datensätze importiert, %lld übersprungen (AZ vorhanden)\n",
                 static_cast<long long>(done.imported), static_cast<long long>(done.skipped));
    return import_status::Done;
}
