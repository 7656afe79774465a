// judex-import: adds the records of a CSV or JSON-lines file (as judex-export writes them, or
// as a spreadsheet saves them) to the Rubriken of a JUDEX data directory.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Terminal.h"
#include "tools/judex-import/DirectoryImport.h"

namespace {

const char kUsage[] =
    "Aufruf: judex-import [--json] DATEI [DATENVERZEICHNIS]\n"
    "\n"
    "Fügt die Datensätze der DATEI (\"-\": die Standardeingabe) den Rubriken des\n"
    "Datenverzeichnisses hinzu (ohne Angabe: das aktuelle Verzeichnis):\n"
    "  ohne --json  aus CSV in UTF-8 mit der Kopfzeile\n"
    "               Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\n"
    "               (Trennzeichen Komma, Semikolon oder Tabulator; \"Nr\" wird\n"
    "               nicht benutzt)\n"
    "  --json       aus JSON-Zeilen, ein Objekt je Datensatz mit denselben Namen\n"
    "\"Rubrik\" ist die Nummer (1 bis 10) oder der Titel der Rubrik. Die ganze\n"
    "Datei wird zuerst geprüft; ist etwas falsch, wird nichts importiert. Mit der\n"
    "AZ-Kontrolle (jxtitel.dat; ohne Titeldatei an) bleibt ein Datensatz weg,\n"
    "dessen Aktenzeichen schon gespeichert ist oder weiter oben in der Datei steht.\n"
    "Beispiel: judex-export ~/JUDEX > urteile.csv\n"
    "          judex-import urteile.csv ~/Kanzlei/JUDEX\n"
    "Status: 0 importiert, 1 Fehler in der Datei (nichts importiert) oder beim\n"
    "Lesen und Schreiben, 2 falscher Aufruf, 3 das Verzeichnis ist in einem JUDEX\n"
    "(oder judex-import) geöffnet.\n";

int badCall(const std::string& what) {
    std::fprintf(stderr, "judex-import: %s\n\n%s", what.c_str(), kUsage);
    return import_status::BadCall;
}

bool readStandardInput(std::string& out) {
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) out.append(buffer, n);
    return !std::ferror(stdin);
}

}  // namespace

int main(int argc, char** argv) {
    ImportRequest request;
    std::string file;
    bool haveFile = false, haveDir = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return import_status::Done;
        }
        if (a == "--json") {
            request.format = InputFormat::JsonLines;
        } else if (a == "--csv") {
            request.format = InputFormat::Csv;
        } else if (!a.empty() && (a[0] != '-' || a == "-") && !haveFile) {
            file = a;
            haveFile = true;
        } else if (!a.empty() && a[0] != '-' && !haveDir) {
            request.dir = a;
            haveDir = true;
        } else {
            return badCall("unbekanntes Argument \u201e" + a + "\u201c");
        }
    }
    if (!haveFile) return badCall("die DATEI fehlt");
    if (!haveDir) request.dir = ".";

    std::string input;
    if (file == "-") {
        request.inputName = "Standardeingabe";
        if (!readStandardInput(input)) {
            std::fprintf(stderr, "judex-import: Die Standardeingabe lässt sich nicht lesen: %s\n",
                         std::strerror(errno));
            return import_status::Failed;
        }
    } else {
        request.inputName = file;
        if (!readInputFile(file, input, stderr)) return import_status::Failed;
    }
    request.input = input;
    request.progress = terminal::standardErrorIsTerminal();
    return importRecords(request, stderr);
}
