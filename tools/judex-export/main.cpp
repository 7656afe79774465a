// judex-export: writes the whole database of a JUDEX data directory as UTF-8 CSV or JSON lines
// to standard output, for spreadsheets and reference managers. It only reads.

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "platform/DataDirectory.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/ToolErrorText.h"
#include "tools/judex-export/RecordExport.h"

namespace {

// Printed to standard output for --help and to standard error, through "%s", after an argument
// error. It is never itself a format string, so a percent sign in it would need no doubling.
const char kUsage[] =
    "Aufruf: judex-export [--json | --csl] [DATENVERZEICHNIS]\n"
    "\n"
    "Schreibt alle Datensätze des Datenverzeichnisses in UTF-8 auf die\n"
    "Standardausgabe. Ohne Angabe gilt das Datenverzeichnis des Menüeintrags\n"
    "JUDEX: $JUDEX_DATA, sonst ~/JUDEX (nie das aktuelle Verzeichnis).\n"
    "  ohne --json  als CSV (RFC 4180) mit der Kopfzeile\n"
    "               Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\n"
    "  --json       als JSON-Zeilen, ein Objekt je Datensatz mit denselben Namen\n"
    "  --csl        als CSL-JSON zum Zitieren (Literaturverwaltung, pandoc --citeproc):\n"
    "               je Datensatz ein Urteil; die id aus Gericht und\n"
    "               Aktenzeichen (BGH-IX-ZR-55/93), Datum und Fundstelle nach den\n"
    "               Regeln \"Zitieren\" der Hilfe (Gericht, Urteil vom 12.03.1994;\n"
    "               Fundstelle: NJW 1994, 1341)\n"
    "Beispiel: judex-export > urteile.csv\n"
    "          judex-export --json ~/Kanzlei/JUDEX > kanzlei.jsonl\n"
    "Die Daten werden nur gelesen, nie verändert.\n";

}  // namespace

// Exit status: 0 when everything went out (or after --help), 1 when a file or the directory could
// not be read or the output not written, 2 when the arguments do not yield a directory to read.
int main(int argc, char** argv) {
    ExportFormat format = ExportFormat::Csv;
    std::string dir;
    bool haveDir = false;
    // Arguments take effect from left to right: of several format options the last one counts
    // ("--csl --json" writes JSON lines), and --help ends the run at once unless a bad argument
    // stands before it.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--json") {
            format = ExportFormat::JsonLines;
        } else if (a == "--csl") {
            format = ExportFormat::Csl;
        } else if (a == "--csv") {
            // The first argument that is no option is the directory. A second one ends in the
            // error below, and so does an empty one: with an unset shell variable, judex-export
            // "$DIR" stops with 2 instead of exporting the standard directory.
            format = ExportFormat::Csv;
        } else if (!haveDir && !a.empty() && a[0] != '-') {
            dir = a;
            haveDir = true;
        } else {
            std::fprintf(stderr, "judex-export: unbekanntes Argument \u201e%s\u201c\n\n%s",
                         a.c_str(), kUsage);
            return 2;
        }
    }
    if (!haveDir) {
        dir = data_directory::standard().path;
        if (dir.empty()) {
            std::fprintf(stderr,
                         "judex-export: kein DATENVERZEICHNIS angegeben, und es gilt %s: weder "
                         "JUDEX_DATA noch HOME ist gesetzt\n\n%s",
                         data_directory::Rule, kUsage);
            return 2;
        }
    }
    // exportDatabase expects the name to end in "/". The test for empty comes first because back()
    // must not be called on an empty string.
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    // A Rubrik whose files cannot be read is left out, named here; the others go out.
    std::vector<UnreadableFile> unreadable;
    try {
        // The name as typed (UTF-8) as the Dos takes it: "~/Büro" opens, as any name does.
        bool written = exportDatabase(Dos().fromOsPath(dir), format, stdout, &unreadable);
        // Copied at once, since the calls that print the unreadable files may change errno. The
        // value is used only when `written` is false.
        int writeError = errno;
        for (const UnreadableFile& f : unreadable)
            std::fprintf(stderr, "judex-export: %s: %s (Fehler %d)\n",
                         f.path.empty() ? dir.c_str() : cp437::toFileName(f.path).c_str(),
                         dos_error::toolErrorText(f.error, dos_error::ToolUse::Reading, f.osError),
                         f.error);
        if (!written) {
            std::fprintf(stderr, "judex-export: Die Ausgabe lässt sich nicht schreiben: %s\n",
                         dos_error::systemErrorText(writeError, dos_error::ToolUse::Writing));
            return 1;
        }
    } catch (const DosError& e) {
        // As a list for unreadable files is passed above, one bad record file does not end up
        // here, but a directory that cannot be read does.
        std::fprintf(stderr, "judex-export: %s\n",
                     dos_error::toolErrorLine(e, dir, dos_error::ToolUse::Reading).c_str());
        if (!haveDir)
            std::fprintf(stderr, "judex-export: (ohne Angabe gilt als Datenverzeichnis %s)\n",
                         data_directory::Rule);
        return 1;
    }
    // Left-out files make the status 1 even though the other Rubriken were written, so a script
    // can tell a partial export from a whole one.
    return unreadable.empty() ? 0 : 1;
}
