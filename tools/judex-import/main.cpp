// judex-import: adds records to the Rubriken of a JUDEX data directory: from a CSV or JSON-lines
// file (as judex-export writes them, or as a spreadsheet saves them), from the federal courts'
// decision files (XML, ZIP, a folder of them) or from CSL-JSON (reference managers, pandoc,
// judex-export --csl).

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/Terminal.h"
#include "platform/ToolErrorText.h"
#include "tools/judex-import/DirectoryImport.h"

namespace {

// Goes to standard output for --help and to standard error after the message of a bad call.
const char kUsage[] =
    "Aufruf: judex-import [--json] [--zeichensatz Z] DATEI [DATENVERZEICHNIS]\n"
    "        judex-import --rubrik R DATEI... [DATENVERZEICHNIS]\n"
    "        judex-import --csl [--rubrik R] DATEI [DATENVERZEICHNIS]\n"
    "\n"
    "Fügt die Datensätze der DATEI (\"-\": die Standardeingabe) den Rubriken des\n"
    "Datenverzeichnisses hinzu. Ohne Angabe gilt das Datenverzeichnis des\n"
    "Menüeintrags JUDEX: $JUDEX_DATA, sonst ~/JUDEX (nie das aktuelle Verzeichnis).\n"
    "  ohne --json  aus CSV mit der Kopfzeile\n"
    "               Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\n"
    "               (Trennzeichen Komma, Semikolon oder Tabulator; \"Nr\" wird\n"
    "               nicht benutzt), in UTF-8; eine Datei, die kein UTF-8 ist\n"
    "               (aus Excel oder LibreOffice unter Windows, aus DOS), als\n"
    "               Windows-1252 oder Codepage 437, je nachdem, was deutschen\n"
    "               Text ergibt\n"
    "  --zeichensatz Z  die CSV-Datei in Z: utf-8, windows-1252 oder cp437\n"
    "  --json       aus JSON-Zeilen, ein Objekt je Datensatz mit denselben Namen\n"
    "  --rubrik R   aus Entscheidungen der Bundesgerichte in die Rubrik R: je\n"
    "               DATEI eine XML-Datei, ein ZIP davon (jb-KORE...zip), ein ZIP\n"
    "               mit vielen oder ein Ordner damit; bei mehr als einer Angabe\n"
    "               ist die letzte das Datenverzeichnis\n"
    "  --csl        aus CSL-JSON (Zotero, JabRef, Citavi, judex-export --csl):\n"
    "               jedes Urteil (legal_case) ein Datensatz, in die Rubrik R oder\n"
    "               die, die seine Notiz (note) nennt\n"
    "\"Rubrik\" (und R) ist die Nummer (1 bis 10) oder der Titel der Rubrik. Die\n"
    "ganze Eingabe wird zuerst geprüft; ist etwas falsch, wird nichts importiert.\n"
    "Mit der AZ-Kontrolle (jxtitel.dat; ohne Titeldatei an) bleibt ein Datensatz\n"
    "weg, dessen Aktenzeichen schon gespeichert ist oder weiter oben in der Datei\n"
    "steht; eine Entscheidung (--rubrik, --csl), wenn ihre Rubrik schon eine mit\n"
    "demselben Aktenzeichen und derselben Gericht-Zeile hat. Die ersten zehn, die\n"
    "wegbleiben, werden mit ihrer Zeile genannt.\n"
    "Beispiel: judex-export > urteile.csv\n"
    "          judex-import urteile.csv ~/Kanzlei/JUDEX\n"
    "          judex-import --rubrik Mietrecht jb-KORE600500.zip\n"
    "Status: 0 importiert, 1 Fehler in der Datei (nichts importiert) oder beim\n"
    "Lesen und Schreiben, 2 falscher Aufruf, 3 das Verzeichnis ist in einem JUDEX\n"
    "(oder judex-import) geöffnet.\n";

// Returns the status so that main can report and leave in one statement.
int badCall(const std::string& what) {
    std::fprintf(stderr, "judex-import: %s\n\n%s", what.c_str(), kUsage);
    return import_status::BadCall;
}

// Appends to out in blocks. fread returns 0 at the end of the input and on an error alike, so
// ferror tells the two apart; on false, out may hold the part read so far.
bool readStandardInput(std::string& out) {
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) out.append(buffer, n);
    return !std::ferror(stdin);
}

// The request's inputs and data directory from the arguments that are no options: one DATEI and
// an optional directory; for decision files any number of them, the last of two or more being
// the directory.
std::string takePositionals(ImportRequest& request, std::vector<std::string>& positionals,
                            std::string& file) {
    // Returns the message for badCall, or an empty string when the arguments are accepted.
    if (positionals.empty()) return "die DATEI fehlt";
    bool many = request.format == InputFormat::Decisions;
    // A file and a directory are the most that CSV, JSON and CSL take, so the third argument is
    // the one named.
    if (!many && positionals.size() > 2)
        return "unbekanntes Argument \u201e" + positionals[2] + "\u201c";
    request.dir.clear();  // none given: the user's data directory
    // "a.zip b.zip ~/JUDEX" gives the files a.zip and b.zip and the directory ~/JUDEX. A single
    // argument is a file, and the directory stays empty for main to fill in.
    if (positionals.size() > 1) {
        request.dir = positionals.back();
        // Taken off before the list is copied, or the data directory would be read as one more
        // decision file.
        positionals.pop_back();
    }
    if (many)
        request.files = positionals;
    else
        file = positionals[0];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    ImportRequest request;
    std::string file;
    std::vector<std::string> positionals;
    // Remembered rather than acted on at once: --rubrik means decisions unless --csl is given too,
    // and --csl may come after it.
    bool haveRubrik = false;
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
        } else if (a == "--csl") {
            request.format = InputFormat::Csl;
        } else if (a == "--zeichensatz") {
            if (i + 1 == argc) return badCall("nach --zeichensatz fehlt der Zeichensatz");
            // The ++i steps over the value, so the loop does not take it for an argument of its
            // own.
            request.encoding = encodingNamed(argv[++i]);
            if (!request.encoding)
                return badCall(std::string("unbekannter Zeichensatz \u201e") + argv[i] +
                               "\u201c (erwartet: utf-8, windows-1252 oder cp437)");
        } else if (a == "--rubrik") {
            if (i + 1 == argc) return badCall("nach --rubrik fehlt die Rubrik");
            request.rubrik = argv[++i];
            haveRubrik = true;
        } else if (!a.empty() && (a[0] != '-' || a == "-")) {
            // A lone "-" counts as a file and stands for standard input. An empty argument falls
            // through to the message below, as does an unknown option.
            positionals.push_back(a);
        } else {
            return badCall("unbekanntes Argument \u201e" + a + "\u201c");
        }
    }
    // Settles the format once all arguments are known. With --csl the Rubrik is just the target
    // and the format stays; with JSON lines it is a contradiction; otherwise it selects decision
    // files.
    if (haveRubrik && request.format != InputFormat::Csl) {
        if (request.format == InputFormat::JsonLines)
            return badCall("--rubrik gilt für Entscheidungen und --csl, nicht für --json");
        request.format = InputFormat::Decisions;
    }
    // Has to follow the step above, so that --zeichensatz together with --rubrik is refused as
    // well: the format is no longer Csv by then.
    if (request.encoding && request.format != InputFormat::Csv)
        return badCall(
            "--zeichensatz gilt für CSV (JSON ist immer UTF-8, und die XML-Dateien "
            "der Gerichte nennen ihren Zeichensatz selbst)");
    // Court decisions are compared by Aktenzeichen and Gericht line within their Rubrik, as the
    // usage text says; CSV and JSON lines keep the rule the request starts with.
    if (request.format == InputFormat::Decisions || request.format == InputFormat::Csl)
        request.duplicates = DuplicateRule::SameDecision;
    // Called after the format is settled, because it decides from request.format whether several
    // files are allowed.
    if (std::string what = takePositionals(request, positionals, file); !what.empty())
        return badCall(what);
    // No directory on the command line: the standard one is used and named on standard error, so
    // that the user sees where the records go. An empty path here ends the call before any input
    // is read.
    if (request.dir.empty()) {
        request.dir = data_directory::standard().path;
        if (request.dir.empty())
            return badCall(std::string("kein DATENVERZEICHNIS angegeben, und es gilt ") +
                           data_directory::Rule + ": weder JUDEX_DATA noch HOME ist gesetzt");
        std::fprintf(stderr, "judex-import: Datenverzeichnis %s (ohne Angabe gilt %s)\n",
                     request.dir.c_str(), data_directory::Rule);
    }
    request.progress = terminal::standardErrorIsTerminal();
    // Decision files are passed on by name and not read here, unlike the other formats, whose
    // whole text main loads first.
    if (request.format == InputFormat::Decisions) {
        for (const std::string& f : request.files)
            if (f == "-")
                return badCall("Entscheidungen werden aus Dateien gelesen, nicht von \"-\"");
        // There is at least one file: an empty list was refused, and the directory is taken off
        // only when two or more arguments were given.
        request.inputName = request.files[0];
        return importRecords(request, stderr);
    }

    // Declared at this level so that the text lives until importRecords has returned, whether or
    // not the request keeps a copy.
    std::string input;
    if (file == "-") {
        // The name stands in for a file name, which standard input does not have.
        request.inputName = "Standardeingabe";
        if (!readStandardInput(input)) {
            std::fprintf(stderr, "judex-import: Die Standardeingabe lässt sich nicht lesen: %s\n",
                         dos_error::systemErrorText(errno, dos_error::ToolUse::Reading));
            return import_status::Failed;
        }
    } else {
        request.inputName = file;
        if (!readInputFile(file, input, stderr)) return import_status::Failed;
    }
    request.input = input;
    return importRecords(request, stderr);
}
