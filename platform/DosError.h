#pragma once
// The one error type of the program: every failed file, disk, printer or memory operation is
// thrown as a DosError carrying the DOS error number the error box shows (53 file not found,
// 61 disk full, 70 write-protected, 27 printer not ready, ...). Only the places where the program
// resumes after an error catch it.

#include <new>
#include <stdexcept>
#include <string>

class DosError : public std::runtime_error {
  public:
    explicit DosError(int number, const std::string& what = {})
        : std::runtime_error(what.empty() ? "DOS error " + std::to_string(number) : what),
          number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

// Runs `f`; running out of memory (std::bad_alloc) comes out as DosError 7 ("OUT OF MEMORY"), so
// the places that resume after an error show it in the error box like any other error.
template <class F>
decltype(auto) memoryErrorsAsDosError(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw DosError(7, "out of memory");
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
