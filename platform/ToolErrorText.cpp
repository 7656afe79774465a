#include "platform/ToolErrorText.h"

#include "platform/DosError.h"

namespace dos_error {

namespace {

// An error's text for a tool that reads and for one that writes; nullptr: the general text.
struct ToolText {
    int number;
    const char* reading;
    const char* writing;
};

constexpr ToolText kTexts[] = {
    {FileNotFound, "eine Datei fehlt", "eine Datei fehlt"},
    {PathNotFound, "das Verzeichnis gibt es nicht", "das Verzeichnis gibt es nicht"},
    {WriteProtected, "keine Leseberechtigung", "keine Schreibberechtigung"},
    {AccessDenied, "keine gewöhnliche Datei",
     "keine gewöhnliche Datei (ein Verzeichnis, ein Gerät, ein Verweis ins Leere) oder gesperrt"},
    {DiskFull, nullptr, "die Platte ist voll"},
    {ReadPastEnd, "die Datei wurde beim Lesen kürzer (von einem anderen Programm gekürzt?)",
     "eine Datei ist zu kurz oder verstümmelt"},
    {OutOfMemory, "zu wenig Arbeitsspeicher", "zu wenig Arbeitsspeicher"},
};

constexpr ToolText kGeneral = {0, "Lesefehler", "Lese- oder Schreibfehler"};

const char* textFor(const ToolText& t, ToolUse use) {
    return use == ToolUse::Reading ? t.reading : t.writing;
}

}  // namespace

const char* toolErrorText(int number, ToolUse use) {
    for (const ToolText& t : kTexts)
        if (t.number == number && textFor(t, use)) return textFor(t, use);
    return textFor(kGeneral, use);
}

}  // namespace dos_error
