#pragma once
// What a DOS error number means, in German, to someone who runs a command-line tool on a data
// directory: the one table of these texts for judex-export (which reads the directory) and
// judex-import (which writes it).

namespace dos_error {

// What the tool does with the data directory: the same error reads differently for each.
enum class ToolUse { Reading, Writing };

// The text of error `number` for a tool that reads or writes, e.g. "eine Datei fehlt"; a number
// without a text of its own gives the tool's general one ("Lesefehler", "Lese- oder
// Schreibfehler").
const char* toolErrorText(int number, ToolUse use);

}  // namespace dos_error
