#pragma once
// The printer of the desktop: each sheet goes to the user's default CUPS destination as one job.
// A raw queue (one without a driver, or one that cannot render plain text) gets the bytes exactly
// as the program gives them; a queue with a driver gets the same sheet as UTF-8 plain text, which
// CUPS renders for the printer. Errors: 27 when no printer can be reached (no CUPS server, no
// default destination, the printer stopped or not accepting jobs), 25 when the server refuses
// the job, 57 when sending the job fails.

#include <memory>
#include <string>

#include "platform/Printer.h"

std::unique_ptr<Printer> makeCupsPrinter();

// Whether a queue takes the sheet's code-page-437 bytes raw: a queue CUPS keeps without a driver
// (its make and model "Local Raw Printer"), or one that cannot take plain text.
bool isRawQueue(const char* makeAndModel, bool takesPlainText);
// The sheet (code page 437, CR LF line ends) as UTF-8 plain text with LF line ends.
std::string sheetAsPlainText(const std::string& cp437Sheet);
