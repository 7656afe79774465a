/*
 * Hands out one record at a time from a list of paths, either a decision or a fault. next works on
 * two stores: the open archives, innermost last, come before the queue of paths, so a ZIP is read
 * to its end before the next path is opened. takePath and takeEntry each do one step, which either
 * fills the record or only changes these stores, as when a folder queues its files or a ZIP is
 * pushed.
 */
#include "tools/judex-import/DecisionInput.h"

#include <string_view>

#include "platform/DosError.h"
#include "platform/ToolErrorText.h"
#include "tools/judex-import/DecisionFile.h"

namespace {

// Folds only A to Z of the name; the suffix must be in lower case already.
bool endsWithFolded(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    name.remove_prefix(name.size() - suffix.size());
    for (size_t i = 0; i < name.size(); ++i) {
        char c =
            name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != suffix[i]) return false;
    }
    return true;
}

// A name from inside an archive as it may be shown on a terminal: no control characters.
std::string shown(std::string_view name) {
    std::string out(name);
    // The cast matters where char is signed: the bytes of an umlaut in UTF-8 would be negative
    // there and turn into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// How many bytes tell a ZIP from an XML file.
constexpr size_t kHead = 4;

}  // namespace

DecisionSource::DecisionSource(std::vector<std::string> paths, std::string rubrik, ZipLimits limits)
    : paths_(paths.begin(), paths.end()), rubrik_(std::move(rubrik)), limits_(limits) {}

bool DecisionSource::next(InputRecord& out) {
    for (;;) {
        out.clear();
        if (!archives_.empty()) {
            if (takeEntry(out)) return true;
            continue;
        }
        if (paths_.empty()) return false;
        if (takePath(out)) return true;
    }
}

void DecisionSource::fault(const std::string& place, const std::string& what, InputRecord& out) {
    out.place = place;
    out.rubrik = rubrik_;
    out.fault = what;
}

void DecisionSource::record(std::string_view xml, const std::string& place, InputRecord& out) {
    try {
        // readDecision is done before decisionRecord touches out, so a DecisionFault leaves no
        // half-filled fields.
        decisionRecord(readDecision(xml), out);
        out.place = place;
        out.rubrik = rubrik_;
    } catch (const DecisionFault& e) {
        fault(place, e.what(), out);
    }
}

bool DecisionSource::takePath(InputRecord& out) {
    std::string path = paths_.front();
    paths_.pop_front();
    const std::string at = dos_.fromOsPath(path);
    try {
        auto file = std::make_unique<RecordFile>();
        try {
            file->openReadOnly(at, 1);
        } catch (const DosError& e) {
            // A DosError thrown again here, or by listDirectory, reaches the outer handler and
            // becomes a fault record.
            if (e.number() != dos_error::AccessDenied) throw;
            // Not a plain file: a folder gives its decision files, in the order of their names.
            std::vector<DirEntry> entries = dos_.listDirectory(at);
            std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
            // Walked backwards because each push_front lands before the last: a.xml ends up before
            // b.xml, and both before the paths still waiting.
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                if (it->attributes & 16) continue;
                if (endsWithFolded(it->osName, ".xml") || endsWithFolded(it->osName, ".zip"))
                    paths_.push_front(folder + it->osName);
            }
            return false;
        }
        std::string head(kHead, '\0');
        head.resize(file->readAt(0, head.data(), head.size()));
        if (looksLikeZip(head)) {
            // The zip reads from the file later, so the file sits on the heap, where its address
            // stays the same as the Archive is moved.
            Archive archive;
            archive.zip = std::make_unique<ZipArchive>(*file, limits_);
            archive.file = std::move(file);
            archive.place = path;
            archives_.push_back(std::move(archive));
            return false;
        }
        int64_t size = file->sizeBytes();
        if (static_cast<uint64_t>(size) > limits_.mostBytes) {
            fault(
                path,
                "größer als " + std::to_string(limits_.mostBytes >> 20) + " MB: keine Entscheidung",
                out);
            return true;
        }
        std::string xml(static_cast<size_t>(size), '\0');
        xml.resize(file->readAt(0, xml.data(), xml.size()));
        record(xml, path, out);
    } catch (const DosError& e) {
        fault(path,
              std::string(dos_error::toolErrorText(e, dos_error::ToolUse::Reading)) + " (Fehler " +
                  std::to_string(e.number()) + ")",
              out);
    } catch (const ZipError& e) {
        fault(path, e.what(), out);
    }
    return true;
}

bool DecisionSource::takeEntry(InputRecord& out) {
    // This reference ends with a push_back or pop_back on archives_, so what is needed later is
    // copied first.
    Archive& archive = archives_.back();
    if (archive.next == archive.zip->entries()) {
        bool found = archive.found;
        std::string place = archive.place;
        archives_.pop_back();
        // A decision in an inner ZIP counts for the outer one, which would otherwise be reported
        // as holding none.
        if (!archives_.empty()) archives_.back().found = archives_.back().found || found;
        if (found) return false;
        fault(place, "enthält keine Entscheidung (keine XML-Datei)", out);
        return true;
    }
    // Advanced before the entry is read: one that throws would otherwise come up again without
    // end.
    const size_t index = archive.next++;
    std::string place = archive.place;
    try {
        ZipArchive::Entry entry = archive.zip->entry(index);
        if (entry.directory || entry.name.rfind("__MACOSX/", 0) == 0) return false;
        place += ", " + shown(entry.name);
        if (endsWithFolded(entry.name, ".xml")) {
            // Set before reading, so an XML that fails gives its own fault and not a second one
            // for the archive.
            archive.found = true;
            record(archive.zip->read(index), place, out);
            return true;
        }
        // A ZIP in a ZIP of many is read as well; deeper ones are not.
        if (endsWithFolded(entry.name, ".zip") && archives_.size() == 1) {
            Archive inner;
            inner.bytes = std::make_unique<std::string>(archive.zip->read(index));
            inner.zip = std::make_unique<ZipArchive>(*inner.bytes, limits_);
            inner.place = place;
            archives_.push_back(std::move(inner));
        }
        return false;
    } catch (const ZipError& e) {
        fault(place, e.what(), out);
        return true;
    }
}
