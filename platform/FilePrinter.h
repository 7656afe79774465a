#pragma once
// The printer of the harness: every byte of a sheet appended to a file.

#include <string>
#include <utility>

#include "platform/Printer.h"

// Appends every byte to a file (the harness's --printer FILE).
class FilePrinter : public Printer {
  public:
    explicit FilePrinter(std::string path) : path_(std::move(path)) {}
    ~FilePrinter() override;
    void beginSheet() override;
    void printLine(const std::string& line) override;
    void endSheet() override;
    void abandonSheet() override;
    // The file's name without its directory.
    std::string destinationName() const override;

  private:
    std::string path_;
    int fd_ = -1;
};
