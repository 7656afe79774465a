/*
 * Supplies elapsed time from the steady clock, which setting the system time cannot move, and
 * calendar time from the system clock.
 */
#include "platform/sdl/SystemClock.h"

#include <chrono>
#include <ctime>

int64_t SystemClock::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WallTime SystemClock::wallTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
