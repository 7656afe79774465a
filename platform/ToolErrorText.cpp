#include "platform/ToolErrorText.h"

#include <cerrno>

#include "platform/DosError.h"

namespace dos_error {

namespace {

// An error's text for a tool that reads and for one that writes (nullptr: the general text). A
// row names the DOS error, the errno or both (0: any); the most particular row that fits wins.
struct ToolText {
    int number;
    int osError;
    const char* reading;
    const char* writing;
};

constexpr ToolText kTexts[] = {
    // By the system's cause.
    {PathNotFound, ENOENT, "das Verzeichnis gibt es nicht", "das Verzeichnis gibt es nicht"},
    {0, ENOENT, "nicht gefunden", "nicht gefunden"},
    {0, ENOTDIR, "ist kein Verzeichnis", "ist kein Verzeichnis"},
    {0, EACCES, "keine Berechtigung", "keine Berechtigung"},
    {0, EPERM, "keine Berechtigung", "keine Berechtigung"},
    {0, EROFS, "das Dateisystem ist nur lesbar", "das Dateisystem ist nur lesbar"},
    {0, ENOSPC, "die Platte ist voll", "die Platte ist voll"},
    {0, EDQUOT, "der zugeteilte Platz (Quota) ist erschöpft",
     "der zugeteilte Platz (Quota) ist erschöpft"},
    {0, EFBIG, "die Datei ist zu groß", "die Datei würde zu groß"},
    {0, EIO, "Ein-/Ausgabefehler des Datenträgers", "Ein-/Ausgabefehler des Datenträgers"},
    {0, ENAMETOOLONG, "der Name ist zu lang", "der Name ist zu lang"},
    {0, ENOMEM, "zu wenig Arbeitsspeicher", "zu wenig Arbeitsspeicher"},
    {0, EPIPE, "die Gegenseite ist geschlossen",
     "das Programm, das die Ausgabe liest, ist beendet"},
    {0, EBADF, "ist nicht geöffnet", "ist nicht geöffnet"},
    // By the DOS error where the system's cause has no row (or there is none).
    {FileNotFound, 0, "eine Datei fehlt", "eine Datei fehlt"},
    {PathNotFound, 0, "das Verzeichnis gibt es nicht", "das Verzeichnis gibt es nicht"},
    {WriteProtected, 0, "keine Leseberechtigung", "keine Schreibberechtigung"},
    {AccessDenied, 0, "keine gewöhnliche Datei",
     "keine gewöhnliche Datei (ein Verzeichnis, ein Gerät, ein Verweis ins Leere) oder gesperrt"},
    {DiskFull, 0, nullptr, "die Platte ist voll"},
    {ReadPastEnd, 0, "die Datei wurde beim Lesen kürzer (von einem anderen Programm gekürzt?)",
     "eine Datei ist zu kurz oder verstümmelt"},
    {OutOfMemory, 0, "zu wenig Arbeitsspeicher", "zu wenig Arbeitsspeicher"},
    {NoDisk, 0, "kein Datenträger (nicht eingelegt oder nicht erreichbar)",
     "kein Datenträger (nicht eingelegt oder nicht erreichbar)"},
    {BadFileName, 0, "unzulässiger Dateiname", "unzulässiger Dateiname"},
};

constexpr ToolText kGeneral = {0, 0, "Lesefehler", "Lese- oder Schreibfehler"};

const char* textFor(const ToolText& t, ToolUse use) {
    return use == ToolUse::Reading ? t.reading : t.writing;
}

// The text of the first row that fits both, the errno alone, the number alone.
const char* lookUp(int number, int osError, ToolUse use) {
    auto find = [&](int n, int err) -> const char* {
        for (const ToolText& t : kTexts)
            if (t.number == n && t.osError == err && textFor(t, use)) return textFor(t, use);
        return nullptr;
    };
    const char* text = nullptr;
    if (osError != 0 && number != 0) text = find(number, osError);
    if (!text && osError != 0) text = find(0, osError);
    if (!text && number != 0) text = find(number, 0);
    return text ? text : textFor(kGeneral, use);
}

}  // namespace

const char* toolErrorText(int number, ToolUse use, int osError) {
    return lookUp(number, osError, use);
}

const char* toolErrorText(const DosError& e, ToolUse use) {
    return lookUp(e.number(), e.osError(), use);
}

const char* systemErrorText(int osError, ToolUse use) {
    return lookUp(0, osError, use);
}

std::string toolErrorLine(const DosError& e, const std::string& subject, ToolUse use) {
    const std::string& named =
        e.number() == PathNotFound || e.osPath().empty() ? subject : e.osPath();
    return named + ": " + toolErrorText(e, use) + " (Fehler " + std::to_string(e.number()) + ")";
}

}  // namespace dos_error
