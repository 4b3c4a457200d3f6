// What one wake-up costs a process on this machine, by how much memory it keeps resident: a
// fresh process for each size (a small program, then 8, 16 and 32 MB of its own touched) is
// woken by a timer once a second, and the CPU the kernel counts for it is divided by the
// wake-ups. Run by hand (`build/bench/wake_cost [seconds per size]`); it needs no display.

#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double cpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double microsecondsPerWake(int wakes) {
    const int timer = timerfd_create(CLOCK_REALTIME, 0);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const itimerspec each{{1, 0}, {now.tv_sec + 1, 0}};
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &each, nullptr);
    std::uint64_t expiries = 0;
    // The first wake-up only lines the count up with a second's beginning.
    [[maybe_unused]] ssize_t got = read(timer, &expiries, sizeof expiries);
    const double start = cpuMicroseconds();
    for (int i = 0; i < wakes; ++i)
        got = read(timer, &expiries, sizeof expiries);
    const double spent = cpuMicroseconds() - start;
    close(timer);
    return spent / wakes;
}

// In a process of its own, started afresh: one that grew its memory in the same run was seen
// to pay less than one that starts with it.
int measure(int seconds, std::size_t megabytes) {
    const std::vector<char> memory(megabytes << 20, 1); // every page touched, so resident
    std::printf("%2zu MB more resident: %6.1f us of CPU a wake-up\n", megabytes,
                microsecondsPerWake(seconds));
    return memory.empty() ? 0 : memory[0] - 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--resident") == 0)
        return measure(std::atoi(argv[2]), std::strtoul(argv[3], nullptr, 10));
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (seconds <= 0 || argc > 2) {
        std::fprintf(stderr, "usage: wake_cost [seconds per size]\n");
        return 2;
    }
    for (const int megabytes : {0, 8, 16, 32}) {
        std::fflush(stdout);
        if (fork() == 0) {
            const std::string s = std::to_string(seconds), m = std::to_string(megabytes);
            execl("/proc/self/exe", argv[0], "--resident", s.c_str(), m.c_str(), nullptr);
            _exit(127);
        }
        wait(nullptr);
    }
}
