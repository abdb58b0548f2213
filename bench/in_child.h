#pragma once
// Runs a measurement in a child process of its own, with Mesa's no-op driver or with the
// software one: Mesa reads its settings once a process. `Figures` is trivially copyable (it
// comes back through a pipe) and has a `char error[N]` that says why, when it failed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <type_traits>

template <class Figures, class Measure>
Figures measureInChild(bool noOpDriver, Measure measure) {
    static_assert(std::is_trivially_copyable_v<Figures>);
    Figures figures{};
    int fds[2];
    if (pipe(fds) != 0) {
        snprintf(figures.error, sizeof figures.error, "no pipe to the measuring process");
        return figures;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (noOpDriver) {
            setenv("GALLIUM_NOOP", "true", 1);
            // Threaded, the no-op driver keeps every buffer it is given (see bench_frame).
            setenv("GALLIUM_THREAD", "0", 0);
        } else {
            unsetenv("GALLIUM_NOOP");
        }
        Figures f{};
        try {
            f = measure();
        } catch (const std::exception& e) {
            snprintf(f.error, sizeof f.error, "%s", e.what());
        }
        ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == ssize_t(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = child > 0 ? read(fds[0], &figures, sizeof figures) : -1;
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (got != ssize_t(sizeof figures)) {
        figures = {};
        snprintf(figures.error, sizeof figures.error, "the measuring process ended early (status %d)",
                 status);
    }
    return figures;
}

// The same, or in this process when QV_BENCH_IN_PROCESS is set (for a profiler; the GL driver
// is then the one the environment picks).
template <class Figures, class Measure>
Figures measureWhereAsked(bool noOpDriver, Measure measure) {
    return getenv("QV_BENCH_IN_PROCESS") ? measure() : measureInChild<Figures>(noOpDriver, measure);
}
