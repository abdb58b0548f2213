#pragma once
// Frame timing for the benchmarks that measure whole frames: the calling thread's CPU time
// (other threads, such as a software GL driver's, are not counted) and order statistics.
#include <time.h>

#include <algorithm>
#include <vector>

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The value below which `fraction` of the samples lie, in milliseconds (sorts the samples).
inline double percentileMs(std::vector<double>& seconds, double fraction) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[std::min(seconds.size() - 1, size_t(double(seconds.size()) * fraction))] * 1e3;
}
