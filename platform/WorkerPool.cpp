/*
 * Shares numbered pieces of work among threads that draw the next number from one common counter,
 * so a quick worker simply takes more of them. The calling thread works along as worker 0, and the
 * call returns only after the started threads are joined. A piece that throws raises a flag that
 * stops further drawing.
 */
#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Threads.h"

unsigned workerCount(size_t pieces, unsigned maxThreads) {
    size_t n = std::min<size_t>({pieces, maxThreads, static_cast<size_t>(usableCores())});
    return static_cast<unsigned>(std::max<size_t>(n, 1));
}

void parallelFor(size_t pieces, unsigned maxThreads,
                 const std::function<void(size_t piece, unsigned worker)>& work) {
    if (pieces == 0) return;
    const unsigned workers = workerCount(pieces, maxThreads);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr first;
    auto run = [&](unsigned worker) {
        // The flag is tested first, so no number is drawn once a failure is seen. The counter may
        // end beyond pieces, by at most one step per worker.
        for (size_t piece; !failed && (piece = next++) < pieces;) {
            try {
                work(piece, worker);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!first) first = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(run, w);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there share the pieces
        }
    }
    run(0);
    for (std::thread& t : threads) t.join();
    if (first) std::rethrow_exception(first);
}
