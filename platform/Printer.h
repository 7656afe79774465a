#pragma once
// The printer takes a sheet line by line. Lines are CP437 bytes; the printer ends each with
// CR LF and sends nothing else (no form feed, no control sequences). Failures throw DosError:
// 27 no printer reachable / not ready, 25 device fault, 57 I/O error while sending.

#include <string>

class Printer {
  public:
    virtual ~Printer() = default;
    virtual void beginSheet() = 0;
    virtual void printLine(const std::string& line) = 0;
    // Ends the sheet; a spooling printer sends the job here.
    virtual void endSheet() = 0;
    // Drops a sheet that was abandoned by an error.
    virtual void abandonSheet() {}
    // The name of the printer the last sheet went to, as the user knows it (empty: unknown).
    virtual std::string destinationName() const { return {}; }
};
