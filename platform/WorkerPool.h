#pragma once
// The one pool of workers: the work the program does side by side (the scan of a search, the
// memo file, the key index, judex-export's text) is cut into pieces 0 .. pieces-1, which are
// handed out in order from one counter to as many threads as the caller allows and the process
// may run on. The calling thread is one of the workers; threads started for the others end
// before the call returns. A piece that reads a mapped file arms the guard of
// platform/MappedRead.h itself, on whichever worker it runs.

#include <climits>
#include <cstddef>
#include <functional>

// A cap that is no cap: as many workers as there are usable cores.
constexpr unsigned AllCores = UINT_MAX;

// The number of workers parallelFor uses for `pieces` pieces: at most maxThreads, the usable
// cores (platform/Threads) and the pieces, at least 1.
unsigned workerCount(size_t pieces, unsigned maxThreads);

// Runs work(piece, worker) for every piece 0 .. pieces-1 on workerCount(pieces, maxThreads)
// workers; `worker` is 0 .. workers-1, so a caller can keep one buffer per worker. Where no
// thread can be had, the calling thread does the pieces itself. Returns when all pieces are done;
// the first exception a piece throws is thrown on after the others have stopped (the pieces
// running end, no further one starts; of several, the exception of the lowest piece).
void parallelFor(size_t pieces, unsigned maxThreads,
                 const std::function<void(size_t piece, unsigned worker)>& work);

// Pieces made side by side and taken in their order: make(piece, worker) runs as in
// parallelFor, and take(piece) is called for every piece, 0 first, once it and all before it are
// made and taken, one take at a time, on whichever worker finds the piece next in line. At most
// `window` pieces (at least 1) are being made or made and not yet taken, so a caller keeps a
// piece's result in slot piece % window of `window` slots. take returns false to stop: no further
// piece is made or taken, and the call returns false. An exception of make(p) or take(p) stops the
// pieces the same way and is thrown on once the pieces before p are taken.
bool parallelInOrder(size_t pieces, unsigned maxThreads, size_t window,
                     const std::function<void(size_t piece, unsigned worker)>& make,
                     const std::function<bool(size_t piece)>& take);
