/*
 * Makes chosen operations fail on request, so that error handling can be tried without a broken
 * disk. fire() gets from check() the error of the first fault that is due, then either acts on it
 * itself or returns it for the caller to treat as its own failure; 0 means carry on. The pending
 * faults form one process-wide list, which check() uses up under a mutex. parseOp() and
 * parseErrno() turn text into an operation and an error code.
 */
#include "platform/Faults.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <new>

Faults& Faults::instance() {
    static Faults faults;
    return faults;
}

int Faults::check(FaultOp op, const std::string& path) {
    // With nothing armed, an operation costs one atomic load and takes no lock.
    if (!armed_.load(std::memory_order_relaxed)) return 0;
    std::lock_guard lock(mutex_);
    if (faults_.empty()) return 0;
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->op != op && it->op != FaultOp::Any) continue;
        if (!it->nameMatch.empty() && path.find(it->nameMatch) == std::string::npos) continue;
        // A fault with nth 3 lets two matching operations pass (3 to 2 to 1) and fires on the
        // third. While it counts down the search goes on, so a later fault can still fire on this
        // same operation.
        if (it->nth > 1) {
            --it->nth;
            continue;
        }
        // Copied first, since erase() destroys the fault. One marked `every` stays in the list
        // with its count used up, so each later match that reaches it fires again.
        int err = it->err;
        if (!it->every) faults_.erase(it);
        if (faults_.empty()) armed_ = false;
        ++fired_;
        return err;
    }
    return 0;
}

int Faults::fire(FaultOp op, const std::string& path) {
    int err = check(op, path);
    if (err == fault_kind::Kill) {
        // Written straight to descriptor 2 because _exit() runs no destructors and flushes no
        // stdio buffers. For a path without "/", npos + 1 wraps to 0 and the whole path is shown.
        std::string line = "fault: stopped hard at " + std::string(opName(op)) + " " +
                           path.substr(path.find_last_of('/') + 1) + "\n";
        ssize_t ignored = ::write(2, line.data(), line.size());
        (void)ignored;
        ::_exit(137);
    }
    if (err == fault_kind::OutOfMemory) throw std::bad_alloc();
    // The file is emptied by its path, and the 0 lets the caller's operation run on against the
    // shortened file.
    if (err == fault_kind::Cut) {
        if (::truncate(path.c_str(), 0) != 0) {
            // The test asked for something that cannot be done here: the operation goes on.
        }
        return 0;
    }
    return err;
}

bool Faults::parseOp(const std::string& name, FaultOp& op) {
    static const std::map<std::string, FaultOp> ops = {
        {"open", FaultOp::Open},     {"read", FaultOp::Read},         {"write", FaultOp::Write},
        {"sync", FaultOp::Sync},     {"truncate", FaultOp::Truncate}, {"remove", FaultOp::Remove},
        {"create", FaultOp::Create}, {"print", FaultOp::Print},       {"any", FaultOp::Any}};
    auto it = ops.find(name);
    if (it == ops.end()) return false;
    op = it->second;
    return true;
}

const char* Faults::opName(FaultOp op) {
    switch (op) {
        case FaultOp::Open:
            return "open";
        case FaultOp::Read:
            return "read";
        case FaultOp::Write:
            return "write";
        case FaultOp::Sync:
            return "sync";
        case FaultOp::Truncate:
            return "truncate";
        case FaultOp::Remove:
            return "remove";
        case FaultOp::Create:
            return "create";
        case FaultOp::Print:
            return "print";
        case FaultOp::Any:
            break;
    }
    return "any";
}

int Faults::parseErrno(const std::string& name) {
    static const std::map<std::string, int> names = {{"ENOENT", ENOENT},
                                                     {"ENOTDIR", ENOTDIR},
                                                     {"EACCES", EACCES},
                                                     {"EPERM", EPERM},
                                                     {"EROFS", EROFS},
                                                     {"ENOSPC", ENOSPC},
                                                     {"EFBIG", EFBIG},
                                                     {"EIO", EIO},
                                                     {"EINVAL", EINVAL},
                                                     {"ENOMEM", ENOMEM},
                                                     {"EBUSY", EBUSY},
                                                     {"ENXIO", ENXIO},
                                                     {"ENAMETOOLONG", ENAMETOOLONG}};
    if (auto it = names.find(name); it != names.end()) return it->second;
    if (name == "short") return fault_kind::ShortWrite;
    if (name == "bad_alloc") return fault_kind::OutOfMemory;
    if (name == "kill") return fault_kind::Kill;
    if (name == "cut") return fault_kind::Cut;
    bool dos = name.rfind("dos:", 0) == 0;
    std::string digits = dos ? name.substr(4) : name;
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    // 0 means the text was not understood: "dos:" alone, "12x" and 40000 all end here, while
    // "dos:70" gives -70, the form dosErrorFromErrno() takes as DOS error 70.
    if (digits.empty() || !end || *end != 0 || v <= 0 || v > 32767) return 0;
    return dos ? -static_cast<int>(v) : static_cast<int>(v);
}
