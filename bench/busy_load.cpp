#include "bench/busy_load.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorvel::bench {
namespace {

[[noreturn]] void Spin()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// A page read from /dev/zero and written to /dev/null, again and again.
[[noreturn]] void CallTheSystem()
{
    const int from = open("/dev/zero", O_RDONLY);
    const int to = open("/dev/null", O_WRONLY);
    if (from < 0 || to < 0)
        _exit(1);
    char page[4096];
    for (;;) {
        if (read(from, page, sizeof page) > 0 && write(to, page, sizeof page) < 0)
            _exit(1);
    }
}

}  // namespace

BusyLoad::BusyLoad(int processes, std::chrono::seconds limit)
{
    const pid_t parent = getpid();
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            std::exit(1);
        }
        if (child == 0) {
            // Gone with the bench, and in any case after the limit (SIGALRM ends it).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            alarm(static_cast<unsigned>(limit.count()));
            if (i % 2 == 0)
                Spin();
            CallTheSystem();
        }
        m_children.push_back(child);
    }
}

BusyLoad::~BusyLoad()
{
    for (const pid_t child : m_children)
        kill(child, SIGKILL);
    for (const pid_t child : m_children)
        waitpid(child, nullptr, 0);
}

int BusyLoad::Cores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return CPU_COUNT(&cores);
}

int BusyLoad::running()
{
    // A child that has ended is reaped here and not signalled again.
    std::erase_if(m_children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    return static_cast<int>(m_children.size());
}

}  // namespace quorvel::bench
