#pragma once
// The user's real printer. Without a print system on the machine it is a printer that is never
// ready (error 27).

#include <memory>

#include "platform/Printer.h"

std::unique_ptr<Printer> makeSystemPrinter();
