// SPDX-License-Identifier: MIT
// Prints the nanoseconds a running process has had of the processor so far, every thread it
// ever had counted, those that have ended too (which its live threads' own counts leave out).
// usage: process_cpu PID
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: process_cpu PID\n");
        return 2;
    }
    clockid_t processClock;
    timespec ran{};
    if (clock_getcpuclockid(std::atoi(argv[1]), &processClock) != 0 || clock_gettime(processClock, &ran) != 0) {
        std::fprintf(stderr, "process_cpu: no process %s to read\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(ran.tv_sec) * 1'000'000'000 + ran.tv_nsec);
    return 0;
}
