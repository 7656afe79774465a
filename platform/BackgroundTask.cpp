/*
 * Runs one piece of work at a time, on a thread or held back, and keeps its exception until
 * raiseFailure hands it on.
 */
#include "platform/BackgroundTask.h"

#include <system_error>
#include <utility>

BackgroundTask::~BackgroundTask() {
    if (running_.joinable()) running_.join();
}

void BackgroundTask::run(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void BackgroundTask::start(std::function<void()> work) {
    // Assigning to a std::thread that is still joinable would end the program.
    wait();
    if (heldBack_) {
        held_ = std::move(work);
        return;
    }
    // Cleared before the thread exists; afterwards it could overwrite the true set by quick work.
    ended_ = false;
    try {
        running_ = std::thread([this, work = std::move(work)] {
            run(work);
            // Set after run, so whoever reads true with acquire also sees failure_.
            ended_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        ended_ = true;
        run(work);  // no thread to be had: the work is done here
    }
}

void BackgroundTask::wait() {
    settle();
    if (running_.joinable()) running_.join();
}

void BackgroundTask::settle() {
    if (!held_) return;
    std::function<void()> work = std::exchange(held_, nullptr);
    run(work);
}

void BackgroundTask::raiseFailure() {
    if (held_ || !ended_.load(std::memory_order_acquire)) return;
    if (running_.joinable()) running_.join();
    if (std::exception_ptr e = std::exchange(failure_, nullptr)) std::rethrow_exception(e);
}
