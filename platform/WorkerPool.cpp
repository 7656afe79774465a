#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Threads.h"

unsigned workerCount(size_t pieces, unsigned maxThreads) {
    const size_t cores = static_cast<size_t>(std::max(usableCores(), 1));
    return static_cast<unsigned>(
        std::max<size_t>(1, std::min({pieces, static_cast<size_t>(maxThreads), cores})));
}

void parallelFor(size_t pieces, unsigned maxThreads,
                 const std::function<void(size_t piece, unsigned worker)>& work) {
    if (pieces == 0) return;
    const unsigned workers = workerCount(pieces, maxThreads);
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    size_t failedPiece = SIZE_MAX;
    std::exception_ptr failure;
    auto run = [&](unsigned worker) {
        while (!stop.load(std::memory_order_relaxed)) {
            const size_t piece = next.fetch_add(1, std::memory_order_relaxed);
            if (piece >= pieces) return;
            try {
                work(piece, worker);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (piece < failedPiece) {
                    failedPiece = piece;
                    failure = std::current_exception();
                }
                stop = true;
                return;
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(workers - 1);
        for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(run, w);
    } catch (const std::system_error&) {
        // No more threads to be had: the workers there share the pieces (this one at least).
    } catch (const std::bad_alloc&) {
    }
    run(0);
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
}

bool parallelInOrder(size_t pieces, unsigned maxThreads, size_t window,
                     const std::function<void(size_t piece, unsigned worker)>& make,
                     const std::function<bool(size_t piece)>& take) {
    window = std::max<size_t>(window, 1);
    std::mutex mutex;
    std::condition_variable advanced;  // a piece was taken, or the pieces stopped
    size_t taken = 0;                  // the pieces taken; the next one in line
    bool taking = false;               // a worker takes the pieces in line
    bool stopped = false, refused = false;
    std::exception_ptr failure;  // of the piece at which the pieces stopped
    // By slot (piece % window): whether its piece is made, and what making it threw.
    std::vector<char> made(window, 0);
    std::vector<std::exception_ptr> failed(window);
    parallelFor(pieces, maxThreads, [&](size_t piece, unsigned worker) {
        const size_t slot = piece % window;
        {
            std::unique_lock lock(mutex);
            advanced.wait(lock, [&] { return stopped || piece < taken + window; });
            if (stopped) return;
        }
        std::exception_ptr error;
        try {
            make(piece, worker);
        } catch (...) {
            error = std::current_exception();
        }
        std::unique_lock lock(mutex);
        made[slot] = 1;
        failed[slot] = std::move(error);
        // The worker already taking takes this one too when its turn comes.
        if (taking || piece != taken) return;
        taking = true;
        while (!stopped && made[taken % window]) {
            const size_t next = taken;
            std::exception_ptr e = std::exchange(failed[next % window], nullptr);
            bool goOn = false;
            if (!e) {
                lock.unlock();
                try {
                    goOn = take(next);
                } catch (...) {
                    e = std::current_exception();
                }
                lock.lock();
            }
            made[next % window] = 0;
            taken = next + 1;
            if (e) {
                failure = std::move(e);
                stopped = true;
            } else if (!goOn) {
                refused = true;
                stopped = true;
            }
            advanced.notify_all();
        }
        taking = false;
    });
    if (failure) std::rethrow_exception(failure);
    return !refused;
}
