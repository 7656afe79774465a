// The one pool of workers: every piece done once, by a worker of the number promised; a failing
// piece stops the others and its exception comes out once they have ended; pieces taken in
// their order never run more than their window ahead; a mapped read on a worker stays guarded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/MappedRead.h"
#include "platform/Threads.h"
#include "platform/WorkerPool.h"
#include "tests/support/Play.h"

namespace {

// An exception that names its piece.
struct PieceFailed : std::runtime_error {
    explicit PieceFailed(size_t piece) : std::runtime_error("piece"), piece(piece) {}
    size_t piece;
};

}  // namespace

TEST(WorkerPool, TheWorkersAreCappedByTheCallerTheCoresAndThePieces) {
    const unsigned cores = static_cast<unsigned>(usableCores());
    struct Case {
        size_t pieces;
        unsigned maxThreads;
        unsigned expected;
    } cases[] = {
        {0, 8, 1},                           // nothing to do: still one worker
        {1, AllCores, 1},                    // one piece
        {1000, 1, 1},                        // the caller allows one
        {1000, 0, 1},                        // a cap of 0 is one
        {1000, 2, std::min(2u, cores)},      // the caller's cap
        {3, AllCores, std::min(3u, cores)},  // the pieces
        {1000, AllCores, cores},             // every usable core
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, at most " + std::to_string(c.maxThreads));
        EXPECT_EQ(workerCount(c.pieces, c.maxThreads), c.expected);
    }
}

TEST(WorkerPool, EveryPieceRunsOnceOnAWorkerOfItsNumber) {
    struct Case {
        size_t pieces;
        unsigned maxThreads;
    } cases[] = {{0, 4}, {1, 16}, {7, 3}, {1000, 1}, {1000, 4}, {5000, AllCores}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, at most " + std::to_string(c.maxThreads));
        const unsigned workers = workerCount(c.pieces, c.maxThreads);
        std::vector<std::atomic<int>> runs(c.pieces);
        std::atomic<unsigned> highestWorker{0};
        std::mutex mutex;
        std::set<std::thread::id> threads;
        parallelFor(c.pieces, c.maxThreads, [&](size_t piece, unsigned worker) {
            ++runs[piece];
            unsigned seen = highestWorker.load();
            while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
            }
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (size_t p = 0; p < c.pieces; ++p) ASSERT_EQ(runs[p].load(), 1) << "piece " << p;
        EXPECT_LT(highestWorker.load(), workers);
        EXPECT_LE(threads.size(), workers);
        // One worker is the calling thread itself.
        if (workers == 1 && c.pieces > 0) {
            EXPECT_EQ(threads.size(), 1u);
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

TEST(WorkerPool, AFailingPieceStopsTheOthersAndItsExceptionComesOut) {
    // Pieces 300 and 301 fail; each piece takes a little while, so that others run beside them.
    // The lowest failing piece's exception comes out, every piece before it has run, and none
    // is still running when it does.
    constexpr size_t kPieces = 2000;
    for (unsigned maxThreads : {1u, 4u}) {
        SCOPED_TRACE(maxThreads);
        std::vector<std::atomic<int>> runs(kPieces);
        std::atomic<int> running{0};
        try {
            parallelFor(kPieces, maxThreads, [&](size_t piece, unsigned) {
                ++running;
                ++runs[piece];
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --running;
                if (piece == 300 || piece == 301) throw PieceFailed(piece);
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const PieceFailed& e) {
            EXPECT_EQ(e.piece, 300u);
            EXPECT_EQ(running.load(), 0);
        }
        for (size_t p = 0; p <= 300; ++p) ASSERT_EQ(runs[p].load(), 1) << "piece " << p;
        size_t ran = 0;
        for (const auto& r : runs) ran += static_cast<size_t>(r.load());
        EXPECT_LT(ran, kPieces);  // the pieces after the failure were not all started
    }
}

TEST(WorkerPool, AMappedFileCutUnderAWorkerIsAnErrorNotACrash) {
    // A mapped file cut to nothing while pieces read it: the read of each piece, on whichever
    // worker, faults and must come out as that piece's error 62.
    DataDir d;
    const size_t kPage = 4096, kPieces = 16;
    d.write("mapped.bin", std::string(kPage * kPieces, 'x'));
    RecordFile file;
    file.openReadOnly((d.path() / "mapped.bin").string(), 1);
    FileView view = file.view();
    ASSERT_TRUE(view.mapped());
    std::filesystem::resize_file(d.path() / "mapped.bin", 0);
    const FileView* views[] = {&view};
    std::vector<int> errors(kPieces, 0);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::condition_variable arrived;
    const bool several = workerCount(kPieces, 4) > 1;
    parallelFor(kPieces, 4, [&](size_t piece, unsigned) {
        {
            // Each piece waits a moment for a second worker: on a busy machine the first one
            // could otherwise take every piece before another thread is running.
            std::unique_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
            arrived.notify_all();
            if (several)
                arrived.wait_for(lock, std::chrono::seconds(5), [&] { return threads.size() > 1; });
        }
        try {
            readMapped(views, [&] {
                volatile char byte = view.data()[piece * kPage];
                (void)byte;
            });
        } catch (const DosError& e) {
            errors[piece] = e.number();
        }
    });
    for (size_t p = 0; p < kPieces; ++p) EXPECT_EQ(errors[p], 62) << "piece " << p;
    if (several) {
        EXPECT_GT(threads.size(), 1u) << "no piece on a thread";
    }
}

TEST(WorkerPool, PiecesInOrderAreTakenInTheirOrderWithinTheirWindow) {
    struct Case {
        size_t pieces;
        unsigned maxThreads;
        size_t window;
    } cases[] = {{0, 4, 8}, {1, 4, 8}, {300, 4, 8}, {300, 8, 1}, {300, 1, 2}, {300, AllCores, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, at most " + std::to_string(c.maxThreads) +
                     ", window " + std::to_string(c.window));
        std::vector<size_t> slots(c.window, SIZE_MAX);
        std::vector<size_t> order;
        std::atomic<size_t> ahead{0}, mostAhead{0};
        bool done = parallelInOrder(
            c.pieces, c.maxThreads, c.window,
            [&](size_t piece, unsigned) {
                size_t now = ++ahead;
                size_t seen = mostAhead.load();
                while (now > seen && !mostAhead.compare_exchange_weak(seen, now)) {
                }
                EXPECT_EQ(slots[piece % c.window], SIZE_MAX) << "slot of piece " << piece;
                std::this_thread::sleep_for(std::chrono::microseconds(piece % 7 * 50));
                slots[piece % c.window] = piece;
            },
            [&](size_t piece) {
                EXPECT_EQ(slots[piece % c.window], piece);
                slots[piece % c.window] = SIZE_MAX;
                --ahead;
                order.push_back(piece);
                return true;
            });
        EXPECT_TRUE(done);
        ASSERT_EQ(order.size(), c.pieces);
        for (size_t p = 0; p < c.pieces; ++p) ASSERT_EQ(order[p], p);
        EXPECT_LE(mostAhead.load(), c.window);
    }
}

TEST(WorkerPool, PiecesInOrderStopAtARefusalOrAFailureInTheirOrder) {
    // Piece 40 stops the pieces: its take refuses or throws, or its making throws (while piece
    // 45 throws too). The pieces before it are taken, none after it.
    enum class Stop { TakeRefuses, TakeThrows, MakeThrows };
    constexpr size_t kPieces = 200, kAt = 40, kWindow = 8;
    for (Stop stop : {Stop::TakeRefuses, Stop::TakeThrows, Stop::MakeThrows}) {
        for (unsigned maxThreads : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(stop)) + ", at most " +
                         std::to_string(maxThreads));
            std::vector<size_t> order;
            std::atomic<size_t> madeAfter{0};
            bool result = true;
            size_t thrown = SIZE_MAX;
            try {
                result = parallelInOrder(
                    kPieces, maxThreads, kWindow,
                    [&](size_t piece, unsigned) {
                        if (piece > kAt) ++madeAfter;
                        if (stop == Stop::MakeThrows && (piece == kAt || piece == kAt + 5))
                            throw PieceFailed(piece);
                    },
                    [&](size_t piece) {
                        order.push_back(piece);
                        if (piece == kAt && stop == Stop::TakeThrows) throw PieceFailed(piece);
                        return !(piece == kAt && stop == Stop::TakeRefuses);
                    });
            } catch (const PieceFailed& e) {
                thrown = e.piece;
            }
            if (stop == Stop::TakeRefuses) {
                EXPECT_FALSE(result);
                EXPECT_EQ(thrown, SIZE_MAX);
            } else {
                EXPECT_EQ(thrown, kAt);
            }
            const size_t taken = stop == Stop::MakeThrows ? kAt : kAt + 1;
            ASSERT_EQ(order.size(), taken);
            for (size_t p = 0; p < taken; ++p) ASSERT_EQ(order[p], p);
            EXPECT_LT(madeAfter.load(), kWindow);  // nothing made beyond the window
        }
    }
}
