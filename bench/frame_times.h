#pragma once
// Frame timing for the benchmarks that measure whole frames: the calling thread's CPU time
// (other threads, such as a software GL driver's, are not counted), order statistics and
// resident memory.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// The process's resident memory now, in megabytes (0 where /proc cannot tell).
inline double residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
