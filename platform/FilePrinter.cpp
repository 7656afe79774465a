/*
 * Prints by appending lines to a file, with one open descriptor standing for the sheet in
 * progress. beginSheet opens it, printLine opens it itself if none is open, and endSheet or
 * abandonSheet closes it and sets fd_ back to -1. Failures, real or injected through Faults, reach
 * the caller as DosError.
 */
#include "platform/FilePrinter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DosError.h"
#include "platform/Faults.h"

FilePrinter::~FilePrinter() {
    if (fd_ >= 0) ::close(fd_);
}

void FilePrinter::beginSheet() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A negative fault carries a DOS error number: -25 is thrown as 25. ShortWrite is excluded
    // because it is INT_MIN, which cannot be negated in an int.
    if (int err = Faults::instance().fire(FaultOp::Print, path_))
        throw DosError(err < 0 && err != fault_kind::ShortWrite ? -err : dos_error::PrinterNotReady,
                       "printer not ready");
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw DosError(dos_error::PrinterNotReady, "printer not ready: " + path_);
}

void FilePrinter::printLine(const std::string& line) {
    if (fd_ < 0) beginSheet();
    std::string bytes = line + "\r\n";
    if (int err = Faults::instance().fire(FaultOp::Write, path_)) {
        abandonSheet();
        throw DosError(err < 0 && err != fault_kind::ShortWrite ? -err : dos_error::DeviceIo,
                       "printer I/O error");
    }
    // write may take fewer bytes than offered, so the loop goes on from `done`; an interrupted
    // call is simply repeated.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            abandonSheet();
            throw DosError(dos_error::DeviceIo, "printer I/O error");
        }
        done += put;
    }
}

void FilePrinter::endSheet() {
    if (fd_ < 0) return;
    int rc = ::close(fd_);
    // Cleared before the throw, so the destructor does not close the same descriptor again.
    fd_ = -1;
    if (rc != 0) throw DosError(dos_error::DeviceIo, "printer I/O error");
}

void FilePrinter::abandonSheet() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string FilePrinter::destinationName() const {
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}
