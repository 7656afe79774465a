#pragma once
// A fault of the input that judex-import reads: the line on which the record (or the row) starts,
// and what is wrong, in German.

#include <cstdint>
#include <stdexcept>
#include <string>

class InputError : public std::runtime_error {
  public:
    InputError(int64_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int64_t line() const { return line_; }

  private:
    int64_t line_;
};
