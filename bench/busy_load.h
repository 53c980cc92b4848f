// A machine kept busy on purpose, the way builds and copies keep it busy:
// twice as many processes as cores by default, half of them spinning and half
// making system calls (reads and writes of a page) as fast as they can.
#pragma once

#include <chrono>
#include <sys/types.h>
#include <vector>

namespace quorvel::bench {

class BusyLoad {
public:
    // Starts `processes` busy processes (half spinning, the rest calling the
    // system). Each ends by itself after `limit`, should this process be
    // killed before it can end them; the destructor ends them at once.
    BusyLoad(int processes, std::chrono::seconds limit);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    // The cores this process may run on.
    static int Cores();
    // Busy processes still alive: all of them while the load runs.
    int running();

private:
    std::vector<pid_t> m_children;
};

}  // namespace quorvel::bench
