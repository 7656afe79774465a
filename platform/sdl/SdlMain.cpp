/*
 * Runs a program in a window from start to exit status. Arguments are checked first, so help and
 * errors need no display; then the environment sets the start scale, the window opens, the printer
 * is made, and the caller's function runs on both. The status is 0 for help, 2 for an unknown
 * argument, 1 when the window fails to open or the program throws, and otherwise what the program
 * returns.
 */
#include "platform/sdl/SdlMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/SystemPrinter.h"
#include "platform/sdl/SdlBackend.h"

namespace {

const char kHelp[] =
    "JUDEX - Datenbank Gerichtsurteile\n"
    "\n"
    "Aufruf: judex\n"
    "\n"
    "JUDEX arbeitet im aktuellen Verzeichnis: dort liegen die Rubrik-Dateien, das\n"
    "Titelbild judex.pcx und der Hilfetext judex.doc. Wechseln Sie vor dem Start in\n"
    "Ihr Datenverzeichnis (der Menüeintrag startet in ~/JUDEX oder in $JUDEX_DATA).\n"
    "\n"
    "Im Fenster:\n"
    "  F11          Ansicht umschalten: pixelgenau / Seitenverhältnis 4:3\n"
    "  Alt+Eingabe  Vollbild ein und aus\n"
    "  Das Fenster lässt sich frei vergrößern; das Bild wird ganzzahlig vergrößert.\n"
    "\n"
    "Umgebung:\n"
    "  JUDEX_SCALE=N  Fenster beim Start N-fach vergrößert (sonst so groß, wie es passt)\n";

// The start scale from JUDEX_SCALE; 0 (fit the desktop) when unset or not a number 1-16.
int scaleFromEnvironment() {
    const char* v = std::getenv("JUDEX_SCALE");
    if (!v || !*v) return 0;
    char* end = nullptr;
    long s = std::strtol(v, &end, 10);
    // The whole value must be a number: "2x" leaves end on the x and "abc" gives 0, so both are
    // refused. A value too large for long comes back as LONG_MAX or LONG_MIN and fails the range
    // test.
    if (*end != '\0' || s < 1 || s > 16) {
        std::fprintf(stderr, "judex: JUDEX_SCALE=%s ist keine Zahl von 1 bis 16, wird ignoriert\n",
                     v);
        return 0;
    }
    return static_cast<int>(s);
}

}  // namespace

int runInWindow(int argc, char** argv, const ProgramRun& program) {
    // Both branches return, so only the first argument is ever looked at.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        std::fprintf(stderr, "judex: unbekanntes Argument \u201e%s\u201c (Hilfe: judex --help)\n",
                     argv[i]);
        return 2;
    }
    SdlBackend::Options options;
    options.scale = scaleFromEnvironment();
    // Declared outside the try block so that the window outlives it; the printer, made later, is
    // destroyed first.
    std::unique_ptr<SdlBackend> backend;
    try {
        backend = std::make_unique<SdlBackend>(options);
    } catch (const SdlError& e) {
        std::fprintf(stderr,
                     "judex: Das Fenster lässt sich nicht öffnen: %s.\n"
                     "JUDEX braucht eine grafische Sitzung (X11 oder Wayland).\n",
                     e.what());
        return 1;
    }
    std::unique_ptr<Printer> printer = makeSystemPrinter();
    try {
        return program(*backend, *printer);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "judex: Programmfehler: %s\n", e.what());
        return 1;
    }
}
