// Start-up against its baseline, in one run: the time from starting a process
// to its main window being mapped on the X server, and the process's peak RSS
// at that moment, for quorvel and for bench/startup_baseline, alternating.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_ratio_bench [PAIRS]
//
// It needs an X server without a window manager (Xvfb), so that the first
// window mapped on the root is the program's own.
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <vector>

extern char** environ;

namespace {

struct Start {
    double mappedMs;
    long peakRssKb;
};

// Starts `program`, waits for a window of it to be mapped, then ends it.
Start StartOnce(Display* display, const char* program)
{
    while (XPending(display) > 0) {
        XEvent stale;
        XNextEvent(display, &stale);
    }
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    const int fd = ConnectionNumber(display);
    double mapped = -1;
    while (mapped < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                mapped = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                break;
            }
        }
        if (mapped >= 0)
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval timeout{30, 0};
        if (select(fd + 1, &fds, nullptr, nullptr, &timeout) <= 0) {
            std::fprintf(stderr, "%s: no window mapped within 30 s\n", program);
            kill(pid, SIGKILL);
            std::exit(1);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {mapped, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_ratio_bench: no X server (run it under xvfb-run)\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!getenv("XDG_RUNTIME_DIR")) {
        // Qt warns on every start without one; the warning is no part of the measure.
        static char runtime[] = "/tmp/quorvel-bench-XXXXXX";
        if (mkdtemp(runtime))
            setenv("XDG_RUNTIME_DIR", runtime, 1);
    }

    // One start of each first, not counted: the file cache warm for both.
    StartOnce(display, QUORVEL_PATH);
    StartOnce(display, BASELINE_PATH);

    std::vector<double> quorvelMs, baselineMs;
    std::vector<long> quorvelKb, baselineKb;
    for (int i = 0; i < pairs; ++i) {
        const Start q = StartOnce(display, QUORVEL_PATH);
        const Start b = StartOnce(display, BASELINE_PATH);
        quorvelMs.push_back(q.mappedMs);
        quorvelKb.push_back(q.peakRssKb);
        baselineMs.push_back(b.mappedMs);
        baselineKb.push_back(b.peakRssKb);
    }
    const double qt = Median(quorvelMs), bt = Median(baselineMs);
    const long qr = Median(quorvelKb), br = Median(baselineKb);
    std::printf("%d pairs, medians: quorvel mapped after %.1f ms, %ld KiB peak RSS; baseline %.1f ms, %ld KiB\n",
                pairs, qt, qr, bt, br);
    std::printf("ratio: time %.2fx (goal <= 1.15), peak RSS %.2fx (goal <= 1.10)\n", qt / bt,
                static_cast<double>(qr) / static_cast<double>(br));
    XCloseDisplay(display);
    return 0;
}
