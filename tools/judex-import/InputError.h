#pragma once
// A fault of the input that judex-import reads: the line on which the record (or the row) starts,
// and what is wrong, in German; or several faults found at once on that line (all those of a
// header row).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class InputError : public std::runtime_error {
  public:
    InputError(int64_t line, const std::string& what)
        : std::runtime_error(what), line_(line), faults_{what} {}
    // `faults` holds one at least.
    InputError(int64_t line, std::vector<std::string> faults)
        : std::runtime_error(faults.front()), line_(line), faults_(std::move(faults)) {}
    int64_t line() const { return line_; }
    // Every fault, the first being what().
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    int64_t line_;
    std::vector<std::string> faults_;
};
