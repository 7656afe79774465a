/*
 * Counts the cores in the affinity mask, else asks the standard library.
 */
#include "platform/Threads.h"

#include <sched.h>

#include <thread>

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    // Returns 0 when the count is unknown, hence the 1 below.
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}
