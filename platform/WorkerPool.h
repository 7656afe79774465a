#pragma once
// Work cut into pieces and done side by side by a few worker threads: the one way the program
// spreads work over the cores.

#include <cstddef>
#include <functional>

// The number of workers parallelFor uses for `pieces` pieces: at most maxThreads, the usable
// cores (platform/Threads) and the pieces, at least 1.
unsigned workerCount(size_t pieces, unsigned maxThreads);

// Runs work(piece, worker) for every piece 0 .. pieces-1 on workerCount(pieces, maxThreads)
// workers; `worker` is 0 .. workers-1, so a caller can keep one buffer per worker. Where no
// thread can be had, the calling thread does the pieces itself. Returns when all pieces are done;
// the first exception a piece throws is thrown on after the others have stopped.
void parallelFor(size_t pieces, unsigned maxThreads,
                 const std::function<void(size_t piece, unsigned worker)>& work);
