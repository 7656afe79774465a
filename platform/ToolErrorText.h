#pragma once
// What an error means, in German, to someone who runs a command-line tool on a data directory:
// the one table of these texts for judex-export (which reads the directory) and judex-import
// (which writes it). A text names the cause the way the system found it ("nicht gefunden", "ist
// kein Verzeichnis", "keine Berechtigung", "die Platte ist voll"), never by a number of the
// system's.

#include <string>

class DosError;

namespace dos_error {

// What the tool does with the data directory: the same error reads differently for each.
enum class ToolUse { Reading, Writing };

// The text of DOS error `number` caused by the system's error `osError` (an errno; 0 when none
// is known): the cause the errno names where the table knows it, else the DOS error's own text,
// else the tool's general one ("Lesefehler", "Lese- oder Schreibfehler").
const char* toolErrorText(int number, ToolUse use, int osError = 0);
// The same for a thrown error.
const char* toolErrorText(const DosError& e, ToolUse use);
// The text of a failed system call by its errno alone (the tool's output, standard input).
const char* systemErrorText(int osError, ToolUse use);

// A tool's line for an error at `subject` (the data directory or a file, as the user named it):
// "SUBJECT: TEXT (Fehler N)". A directory that is not there is named as the subject; any other
// error names the file that failed when the error carries one (a Rubrik's file in the data
// directory).
std::string toolErrorLine(const DosError& e, const std::string& subject, ToolUse use);

}  // namespace dos_error
