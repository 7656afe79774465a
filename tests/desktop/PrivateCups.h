#pragma once
// A CUPS server of the test's own: cupsd with its configuration in a fresh directory, listening
// on a free port of 127.0.0.1, with two queues that write every job's bytes into a file each:
// "judex-test" (the default) takes raw jobs only, as a queue for a text-mode printer does;
// "judex-text" renders plain text, as a queue with a driver does, and its file holds the text as
// the job brought it. Their PPDs have a filter that passes the job through unchanged (a raw queue
// without a filter would write nothing to a file device). The process's CUPS_SERVER points at it.

#include <sys/types.h>

#include <filesystem>
#include <string>

class PrivateCups {
  public:
    // Empty when this machine has everything to run the server, else what is missing.
    static std::string missingTools();

    PrivateCups();
    ~PrivateCups();
    // Whether the server came up; `error()` says why not.
    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

    const std::string& server() const { return server_; }
    const std::filesystem::path& outputFile() const { return output_; }
    const std::filesystem::path& home() const { return home_; }
    // Runs a CUPS command-line tool against this server; true when it succeeded.
    bool run(const std::string& commandLine) const;
    // Waits until no job of either queue is pending or processing (at most `ms`).
    bool waitIdle(int ms) const;
    // The bytes the file device of the raw queue holds now.
    std::string output() const;
    // The bytes the file device of the text queue holds now.
    std::string textOutput() const;

    static constexpr const char* Queue = "judex-test";
    static constexpr const char* TextQueue = "judex-text";

  private:
    bool start();

    std::filesystem::path dir_, output_, textOutput_, home_;
    std::string server_, error_;
    pid_t pid_ = -1;
};
