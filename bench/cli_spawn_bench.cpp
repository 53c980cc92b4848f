// quorvel-gen as firmware builds run it: a whole process, start to exit.
//
// Spawns `quorvel-gen clock --pll 1 --cpu 0` and print_line (a bare C++
// program that prints one line) alternately, so that both see the same
// machine load, and reports the median wall time of each and their ratio.
// The goal is a ratio of at most 2.0; --check makes a higher ratio the exit
// status 1.
//
//   cli_spawn_bench [PAIRS] [--check]     PAIRS defaults to 200
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoal = 2.0;
constexpr int kWarmUpPairs = 10;

// Runs `argv` with its standard output on /dev/null; the wall time in
// microseconds, or a negative value when it did not exit with status 0.
double TimedRun(const std::vector<const char*>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn's argv is char* const[] for C's sake; the strings are not written.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    int status = 0;
    const bool exited = rc == 0 && waitpid(pid, &status, 0) == pid;
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);

    if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cli_spawn_bench: %s did not run cleanly (%s)\n", argv[0],
                     rc != 0 ? std::strerror(rc) : "exit status");
        return -1.0;
    }
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv)
{
    int pairs = 200;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            char* end = nullptr;
            const long n = std::strtol(argv[i], &end, 10);
            if (*end != '\0' || n < 1 || n > 100000) {
                std::fprintf(stderr, "usage: cli_spawn_bench [PAIRS] [--check]\n");
                return 2;
            }
            pairs = static_cast<int>(n);
        }
    }

    const std::vector<const char*> generator = {QUORVEL_GEN_PATH, "clock", "--pll", "1", "--cpu", "0", nullptr};
    const std::vector<const char*> baseline = {PRINT_LINE_PATH, nullptr};

    std::vector<double> generatorTimes;
    std::vector<double> baselineTimes;
    for (int i = 0; i < kWarmUpPairs + pairs; ++i) {
        const double b = TimedRun(baseline);
        const double g = TimedRun(generator);
        if (b < 0 || g < 0)
            return 1;
        if (i >= kWarmUpPairs) {
            baselineTimes.push_back(b);
            generatorTimes.push_back(g);
        }
    }

    const double g = Median(generatorTimes);
    const double b = Median(baselineTimes);
    const double ratio = g / b;
    std::printf("quorvel-gen clock --pll 1 --cpu 0: median %.0f us\n", g);
    std::printf("print_line (baseline):            median %.0f us\n", b);
    std::printf("ratio %.2f over %d pairs (goal: at most %.1f)\n", ratio, pairs, kGoal);
    return check && ratio > kGoal ? 1 : 0;
}
