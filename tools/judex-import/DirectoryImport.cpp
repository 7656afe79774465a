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
#include "platform/Utf8Text.h"
#include "store/ImportLoop.h"
#include "store/Journal.h"
#include "store/RecordImport.h"
#include "store/RubrikTable.h"
#include "store/SearchIndex.h"
#include "store/TitleFile.h"
#include "tools/judex-import/CountText.h"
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
        std::fprintf(
            messages, "judex-import: %s; es gelten die eingebauten Titel und Einstellungen.\n",
            dos_error::toolErrorLine(e, shownDir + title_file::Name, dos_error::ToolUse::Reading)
                .c_str());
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

// A field of a record (or a Rubrik's title) as a message shows it: UTF-8, a byte 0 as a blank,
// without the blanks that pad it.
std::string shownField(std::string_view cp437Field) {
    std::string text = cp437::zerosAsBlanks(std::string(cp437Field));
    text.erase(text.find_last_not_of(' ') + 1);
    return cp437::toUtf8(text);
}

// The source of the request's records, its text read in `encoding` (CSV).
std::unique_ptr<InputSource> openSource(const ImportRequest& request,
                                        text_encoding::Encoding encoding) {
    switch (request.format) {
        case InputFormat::Decisions:
            return std::make_unique<DecisionSource>(request.files, request.rubrik);
        case InputFormat::Csl:
            return std::make_unique<CslSource>(request.input, request.rubrik);
        default:
            return std::make_unique<RecordSource>(request.input, request.format, encoding);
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

// Where each record of the input is, by its running number: its line, or for the inputs that
// name their records by a file or an entry, that name. For the messages after the import.
class RecordPlaces {
  public:
    explicit RecordPlaces(InputFormat format)
        : byName_(format == InputFormat::Decisions || format == InputFormat::Csl) {}
    void add(const InputRecord& in) {
        if (byName_)
            names_.push_back(in.place);
        else
            lines_.push_back(in.line);
    }
    // "Zeile 5", "Urteile/jb-KORE600500.zip, KORE600500.xml", "Eintrag 3 (BGH-IX-ZR-55/93)".
    std::string of(int64_t number) const {
        const size_t at = static_cast<size_t>(number - 1);
        if (byName_) return at < names_.size() ? names_[at] : std::string();
        return at < lines_.size() ? "Zeile " + std::to_string(lines_[at]) : std::string();
    }

  private:
    bool byName_;
    std::vector<int64_t> lines_;
    std::vector<std::string> names_;
};

// The input as checked: its encoding, its records, kept in a compact form while they stay
// within the request's keptBytes (`whole` tells whether all did), where each of them is, and
// what the source passed over that is no record.
struct CheckedInput {
    explicit CheckedInput(InputFormat format) : places(format) {}
    text_encoding::Encoding encoding = text_encoding::Encoding::Utf8;
    int64_t records = 0;
    std::string kept;
    bool whole = true;
    RecordPlaces places;
    std::string passedOver;
};

// The faults of an input, the first ones with their position.
struct InputFaults {
    std::vector<std::pair<std::string, std::string>> shown;  // position, what
    int64_t count = 0;
};

// One pass over the input in `input.encoding`: its records checked and kept, its faults
// collected. With `stopAtMalformed` it ends at the first text that is no UTF-8 and says so.
bool checkPass(const ImportRequest& request, const RubrikTable& table, CheckedInput& input,
               InputFaults& faults, bool stopAtMalformed, Progress& progress) {
    auto fault = [&](int64_t line, const std::string& place, const std::string& what) {
        if (faults.shown.size() < kShownFaults)
            faults.shown.emplace_back(positionOf(request, line, place), what);
        ++faults.count;
    };
    input.records = 0;
    input.whole = true;
    std::string& kept = input.kept;
    // The compact form is about as long as the input: room for it at once, not copied as it grows.
    kept.reserve(std::min(request.input.size(), request.keptBytes) + 1024);
    try {
        std::unique_ptr<InputSource> source = openSource(request, input.encoding);
        RecordPreparer preparer(table, input.encoding);
        InputRecord in;
        while (source->next(in)) {
            progress.at(++input.records);
            std::string what = preparer.prepare(in, nullptr);
            if (stopAtMalformed && preparer.sawMalformed()) return false;
            if (!what.empty()) fault(in.line, in.place, what);
            if (faults.count > 0) continue;
            input.places.add(in);
            if (!input.whole) continue;
            preparer.keepLast(kept);
            if (kept.size() > request.keptBytes) {
                input.whole = false;
                std::string().swap(kept);
            }
        }
        input.passedOver = source->passedOver();
    } catch (const InputError& e) {
        for (const std::string& what : e.faults()) fault(e.line(), {}, what);
    }
    return true;
}

// Checks every record of the input; prints the faults. True when there are none.
//
// CSV without an encoding given is read as UTF-8 first: the pass that finds no text that is no
// UTF-8 is the only one, which keeps the usual input as fast as it can be. At the first text
// that is no UTF-8 the whole input is judged (text_encoding::detect) and checked again in code
// page 437 or Windows-1252, whichever gives German text, and the user is told.
bool checkInput(const ImportRequest& request, const RubrikTable& table, CheckedInput& input,
                Progress& progress, std::FILE* messages) {
    using text_encoding::Encoding;
    const bool guess = request.format == InputFormat::Csv && !request.encoding;
    input.encoding =
        request.format == InputFormat::Csv && request.encoding ? *request.encoding : Encoding::Utf8;
    InputFaults faults;
    bool complete = checkPass(request, table, input, faults, guess, progress);
    // A header that names no column right ends the pass before any record: its names are
    // shown as the encoding of the whole input reads them.
    const bool headerFault = faults.count > 0 && input.records == 0;
    if (guess && (!complete || (headerFault && !utf8::isValid(request.input)))) {
        input = CheckedInput(request.format);
        faults = InputFaults();
        input.encoding = text_encoding::detect(request.input);
        if (input.encoding != Encoding::Utf8) {
            Encoding other =
                input.encoding == Encoding::Cp437 ? Encoding::Windows1252 : Encoding::Cp437;
            progress.clear();
            std::fprintf(messages,
                         "judex-import: %s ist kein UTF-8: gelesen als %s (sonst: --zeichensatz "
                         "%s)\n",
                         request.inputName.c_str(), text_encoding::name(input.encoding),
                         encodingArgument(other));
        }
        checkPass(request, table, input, faults, false, progress);
    }
    progress.clear();
    if (faults.count == 0) return true;
    for (const auto& [position, what] : faults.shown)
        std::fprintf(messages, "judex-import: %s: %s\n", position.c_str(), what.c_str());
    if (faults.count > static_cast<int64_t>(faults.shown.size()))
        std::fprintf(messages, "judex-import: ... und %s\n",
                     countText(faults.count - static_cast<int64_t>(faults.shown.size()),
                               "weiterer Fehler", "weitere Fehler")
                         .c_str());
    std::fprintf(messages, "judex-import: Nichts importiert: die Eingabe bitte berichtigen.\n");
    // Told to read UTF-8, a file that is none: what it reads as without being told.
    if (request.format == InputFormat::Csv && request.encoding == Encoding::Utf8 &&
        !utf8::isValid(request.input)) {
        Encoding guessed = text_encoding::detect(request.input);
        if (guessed != Encoding::Utf8)
            std::fprintf(messages,
                         "judex-import: %s ist kein UTF-8; ohne --zeichensatz utf-8 wird sie als "
                         "%s gelesen (oder mit --zeichensatz %s).\n",
                         request.inputName.c_str(), text_encoding::name(guessed),
                         encodingArgument(guessed));
    }
    return false;
}

// The checked records, as they were kept or read from the input and prepared again, as the
// source of the import loop; each numbered by its place in the input.
class CheckedRecords : public ImportSource {
  public:
    CheckedRecords(const ImportRequest& request, const RubrikTable& table,
                   const CheckedInput& input)
        : source_(input.whole ? nullptr : openSource(request, input.encoding)),
          preparer_(table, input.encoding),
          kept_(input.kept),
          whole_(input.whole) {}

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

// The import followed on the terminal: the progress line, and the first records left out as
// stored already, for the summary.
class ImportWatch : public ImportObserver {
  public:
    struct Skip {
        int64_t position = 0, earlier = 0;
        std::string aktenzeichen;  // UTF-8
        int rubrik = 0;
        int64_t recNo = 0;
    };

    explicit ImportWatch(Progress& line) : line_(line) {}
    void progress(const ImportRecord& record, bool) override { line_.at(record.position); }
    void skipped(const ImportRecord& record, const StoredRecord& stored, int64_t earlier) override {
        if (skips.size() == kShownSkips) return;
        skips.push_back({record.position, earlier,
                         shownField(record.parts[record_part::A].substr(0, Datensatz::FieldWidth)),
                         stored.hit().rubrik, stored.hit().recNo});
    }

    static constexpr size_t kShownSkips = 10;
    std::vector<Skip> skips;

  private:
    Progress& line_;
};

// The summary of a finished import, with the first records left out named: where the input has
// each, its Aktenzeichen and where it is stored ("Zeile 5: IX ZR 55/93 – schon in Mietrecht,
// Nr. 3"), or where the input had it before ("– schon in Zeile 2").
void printSummary(const ImportRequest& request, const ImportCounts& done, const RubrikTable& table,
                  const CheckedInput& input, const ImportWatch& watch, std::FILE* messages) {
    const bool listed = !watch.skips.empty();
    std::fprintf(
        messages, "%s importiert, %lld übersprungen (%s)%s\n",
        countText(done.imported, "Datensatz", "Datensätze").c_str(),
        static_cast<long long>(done.skipped),
        request.duplicates == DuplicateRule::SameDecision ? "schon gespeichert" : "AZ vorhanden",
        listed ? ":" : "");
    for (const ImportWatch::Skip& skip : watch.skips) {
        std::string where = skip.earlier > 0 ? input.places.of(skip.earlier)
                                             : shownField(table.caption(skip.rubrik)) + ", Nr. " +
                                                   std::to_string(skip.recNo);
        std::fprintf(messages, "  %s: %s \u2013 schon in %s\n",
                     input.places.of(skip.position).c_str(), skip.aktenzeichen.c_str(),
                     where.c_str());
    }
    const int64_t more = done.skipped - static_cast<int64_t>(watch.skips.size());
    if (listed && more > 0)
        std::fprintf(messages, "  und %s\n", countText(more, "weiterer", "weitere").c_str());
}

}  // namespace

const char* encodingArgument(text_encoding::Encoding encoding) {
    switch (encoding) {
        case text_encoding::Encoding::Windows1252:
            return "windows-1252";
        case text_encoding::Encoding::Cp437:
            return "cp437";
        case text_encoding::Encoding::Utf8:
            break;
    }
    return "utf-8";
}

std::optional<text_encoding::Encoding> encodingNamed(std::string_view word) {
    using text_encoding::Encoding;
    for (Encoding e : {Encoding::Utf8, Encoding::Windows1252, Encoding::Cp437}) {
        std::string_view name = encodingArgument(e);
        if (word.size() == name.size() &&
            std::equal(word.begin(), word.end(), name.begin(),
                       [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; }))
            return e;
    }
    return std::nullopt;
}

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
                         "gekürzt?); nichts importiert (Fehler %d)\n",
                         file.c_str(), e.number());
        else
            std::fprintf(messages, "judex-import: %s\n",
                         dos_error::toolErrorLine(e, file, dos_error::ToolUse::Reading).c_str());
        return false;
    }
}

int importRecords(const ImportRequest& request, std::FILE* messages, ImportCounts* counts) {
    Dos dos;
    std::string shownDir = request.dir.empty() ? "./" : request.dir;
    if (shownDir.back() != '/') shownDir += '/';
    std::string dir = dos.fromOsPath(shownDir);
    ImportCounts done;
    CheckedInput input(request.format);
    RubrikTable table;
    Progress progress(messages, request.progress);
    ImportWatch watch(progress);
    // The lock is held until the import is done with, its error path included.
    DirectoryLock lock;
    // The search index is noted for every block: it stays in step with the files (behind where a
    // block holds more records than a note indexes at once), so that the program's next start
    // indexes the new records alone instead of checking every record of a stale index.
    RubrikTable indexTable;
    std::optional<SearchIndex> searchIndex;
    std::optional<RecordImport> target;
    try {
        dos.listDirectory(dir);  // the directory must be there: nothing is created
        if (!lock.acquire(shownDir)) {
            std::fprintf(messages,
                         "judex-import: Das Datenverzeichnis %s ist schon in einem anderen JUDEX "
                         "oder judex-import geöffnet; nichts importiert.\n",
                         shownDir.c_str());
            return import_status::DirectoryInUse;
        }
        TitleSettings settings;
        readSettings(dos, dir, shownDir, table, settings, messages);
        if (!checkInput(request, table, input, progress, messages)) return import_status::Failed;

        // A journal that an interrupted run left is carried out before anything is read.
        Journal::recover(dos, dir);
        bool azCheck = settings.azCheck == 1;
        searchIndex.emplace(dos, indexTable, dir);
        target.emplace(table, dir, nullptr,
                       azCheck || request.duplicates == DuplicateRule::SameDecision, &dos,
                       &*searchIndex);
        progress.total = input.records;
        CheckedRecords source(request, table, input);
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
        ImportResult result = runImport(source, *target, policy, watch);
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
        std::fprintf(messages, "judex-import: %s\n",
                     dos_error::toolErrorLine(e, shownDir, dos_error::ToolUse::Writing).c_str());
        if (kept > 0)
            std::fprintf(messages,
                         "judex-import: %s importiert (die ersten der Eingabe), die übrigen "
                         "nicht.\n",
                         countText(kept, "Datensatz ist", "Datensätze sind").c_str());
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
    printSummary(request, done, table, input, watch, messages);
    if (!input.passedOver.empty()) std::fprintf(messages, "%s\n", input.passedOver.c_str());
    return import_status::Done;
}
