#pragma once
// The real clock of the window program: a monotonic millisecond counter and the local time.

#include "platform/Clock.h"

class SystemClock : public Clock {
  public:
    int64_t nowMs() override;
    WallTime wallTime() override;
};
