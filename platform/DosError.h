#pragma once
// The one error type of the program: every failed file, disk, printer or memory operation is
// thrown as a DosError carrying the DOS error number the error box shows (53 file not found,
// 61 disk full, 70 write-protected, 27 printer not ready, ...). Only the places where the program
// resumes after an error catch it.

#include <new>
#include <stdexcept>
#include <string>

// The DOS error numbers the program raises and checks. The number is what the error box shows
// (its German text beside each), so the values are fixed.
namespace dos_error {
constexpr int IllegalFunctionCall = 5;  // a request it cannot carry out: "Allgemeiner Fehler"
constexpr int OutOfMemory = 7;          // "OUT OF MEMORY"
constexpr int DeviceFault = 25;         // "Peripherieprobleme": the printer's hardware
constexpr int PrinterNotReady = 27;     // "Kein Papier im Drucker, nicht eingeschaltet o.a."
constexpr int BadFileNumber = 52;       // a file used that is not open: "Allgemeiner Fehler"
constexpr int FileNotFound = 53;        // "Datei nicht gefunden"
constexpr int FileAlreadyOpen = 55;     // "Datei bereits geöffnet"
constexpr int DeviceIo = 57;            // "Geräte I/O-Fehler": a read or write failed
constexpr int DiskFull = 61;            // "Diskette/Festplatte voll"
constexpr int ReadPastEnd = 62;         // "Dateiende überschritten": a file short or garbled
constexpr int BadRecordNumber = 63;     // a record number below 1: "Allgemeiner Fehler"
constexpr int BadFileName = 64;         // "Unzulässiger Dateiname"
constexpr int WriteProtected = 70;      // "Diskette schreibgeschützt": no right to write
constexpr int NoDisk = 71;              // "Keine Diskette oder Laufwerksklappe offen"
constexpr int BadSector = 72;           // "Spur/Sektor defekt"
constexpr int AccessDenied = 75;        // "Datei gegen Zugriff gesperrt": not a file, or locked
constexpr int PathNotFound = 76;        // "Suchweg existiert nicht bzw. Laufwerk nicht ansprechbar"
}  // namespace dos_error

class DosError : public std::runtime_error {
  public:
    explicit DosError(int number, const std::string& what = {})
        : std::runtime_error(what.empty() ? "DOS error " + std::to_string(number) : what),
          number_(number) {}
    // A failure at `osPath` (the name as the system has it), with the errno that caused it (0:
    // none, the fault is the program's finding): what a command-line tool tells its user.
    DosError(int number, int osError, const std::string& osPath, const std::string& what = {})
        : std::runtime_error(what.empty() ? osPath + ": error " + std::to_string(osError) : what),
          number_(number),
          osError_(osError),
          osPath_(osPath) {}
    int number() const { return number_; }
    // The errno behind the error; 0 when the system gave none (a fault the program found).
    int osError() const { return osError_; }
    // The path that failed; empty when the error names none.
    const std::string& osPath() const { return osPath_; }

  private:
    int number_;
    int osError_ = 0;
    std::string osPath_;
};

// Runs `f`; running out of memory (std::bad_alloc) comes out as DosError 7 ("OUT OF MEMORY"), so
// the places that resume after an error show it in the error box like any other error.
template <class F>
decltype(auto) memoryErrorsAsDosError(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw DosError(dos_error::OutOfMemory, "out of memory");
    }
}

// Thrown by a backend to stop the program where it stands: the script of the harness ran out,
// or the session is ending (SIGTERM, SIGHUP). It is never caught by the program's error handling.
class ProgramStop {
  public:
    explicit ProgramStop(int exitCode = 0) : exitCode(exitCode) {}
    int exitCode;
};

// The DOS error number for a POSIX errno value. `pathMissing` tells whether the directory of the
// path does not exist, which DOS reports as "path not found". A negative value -N (an injected
// fault) is DOS error N itself.
int dosErrorFromErrno(int err, bool pathMissing = false);
