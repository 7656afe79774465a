#pragma once
// Time as the program sees it: a monotonic millisecond counter for pauses and a wall clock for
// the log. The program uses the real clock; the harness a virtual one that pauses advance at once.

#include <cstdint>

struct WallTime {
    int year, month, day, hour, minute, second;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual int64_t nowMs() = 0;
    // The local date and time of day.
    virtual WallTime wallTime() = 0;
};
