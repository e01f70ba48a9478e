// SPDX-License-Identifier: MIT
// Measures the ways a Windows program can sleep until the millisecond counter reaches a due
// tick: how often each wakes on that very tick, how late it wakes, and the processor time it
// takes; the game's own wait among them.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win32/win32_handles.h"

namespace {

constexpr int kWaits = 500;
constexpr uint32_t kLongestAheadMs = 34;  // as far ahead as a frame is ever due
constexpr DWORD kHighResolution = 0x2;    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

LARGE_INTEGER g_frequency;
HANDLE g_plainTimer;
HANDLE g_fineTimer;

}  // namespace

// The game's wait here has no frame loop to sleep through passes of.
uint32_t LoopRestMs() { return 0; }

namespace {

int64_t Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The counter value at which LiveTickCount first reads `tick`, for a tick at most a few seconds
// away from now.
int64_t CounterAt(uint32_t tick)
{
    const int64_t now = Now();
    const int64_t frequency = g_frequency.QuadPart;
    const int64_t nowMs = now / frequency * 1000 + now % frequency * 1000 / frequency;
    const int64_t dueMs = nowMs + static_cast<int32_t>(tick - static_cast<uint32_t>(nowMs));
    return dueMs / 1000 * frequency + (dueMs % 1000 * frequency + 999) / 1000;
}

LARGE_INTEGER Relative100ns(int64_t counts)
{
    LARGE_INTEGER due;
    due.QuadPart = -std::max<int64_t>(counts * 10000000 / g_frequency.QuadPart, 0);
    return due;
}

void WaitMsTimeout(uint32_t dueTick)
{
    const int32_t aheadMs = static_cast<int32_t>(dueTick - LiveTickCount());
    if (aheadMs > 0)
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(aheadMs), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
}

void WaitOnTimer(HANDLE timer, uint32_t dueTick)
{
    const LARGE_INTEGER due = Relative100ns(CounterAt(dueTick) - Now());
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WaitPlainTimer(uint32_t dueTick) { WaitOnTimer(g_plainTimer, dueTick); }
void WaitFineTimer(uint32_t dueTick) { WaitOnTimer(g_fineTimer, dueTick); }

// Deaf to messages: only to show how finely the platform sleeps at all.
void DelayExecution(uint32_t dueTick)
{
    LARGE_INTEGER due = Relative100ns(CounterAt(dueTick) - Now());
    NtDelayExecution(FALSE, &due);
}

const struct {
    const char* name;
    void (*wait)(uint32_t dueTick);
} kMethods[] = {
    {"message wait, millisecond timeout", WaitMsTimeout},
    {"message wait on a waitable timer", WaitPlainTimer},
    {"message wait on a high-resolution timer", WaitFineTimer},
    {"NtDelayExecution, no messages", DelayExecution},
    {"the game's WaitForLiveMessage", WaitForLiveMessage},
};

double ProcessorMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](FILETIME time) {
        return double((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// Waits for ticks 1 to kLongestAheadMs ahead, each from a moment somewhere inside a millisecond.
void Measure(const char* name, void (*wait)(uint32_t))
{
    uint32_t seed = 12345;
    std::vector<double> lateUs;
    int onTick = 0;
    const double processorBefore = ProcessorMs();
    for (int i = 0; i < kWaits; ++i) {
        seed = seed * 1103515245u + 12345u;
        LARGE_INTEGER phase = Relative100ns(int64_t(seed >> 16) % 10000 * g_frequency.QuadPart / 10000000);
        NtDelayExecution(FALSE, &phase);
        const uint32_t dueTick = LiveTickCount() + 1 + (seed >> 8) % kLongestAheadMs;
        const int64_t dueAt = CounterAt(dueTick);
        wait(dueTick);
        const uint32_t woke = LiveTickCount();
        lateUs.push_back(double(Now() - dueAt) * 1e6 / double(g_frequency.QuadPart));
        onTick += woke == dueTick;
    }
    const double processorMs = ProcessorMs() - processorBefore;
    std::sort(lateUs.begin(), lateUs.end());
    double sumUs = 0;
    for (double us : lateUs)
        sumUs += us;
    std::printf("%-42s on the tick %5.1f%%, late by %6.0f us on average, %6.0f at the median, "
                "%6.0f at the 99th percentile; %4.0f ms CPU\n",
                name, 100.0 * onTick / kWaits, sumUs / kWaits, lateUs[kWaits / 2],
                lateUs[kWaits * 99 / 100], processorMs);
}

}  // namespace

int main()
{
    QueryPerformanceFrequency(&g_frequency);
    g_plainTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    g_fineTimer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    std::printf("%d waits each, counter at %lld Hz; a high-resolution timer %s\n", kWaits,
                static_cast<long long>(g_frequency.QuadPart),
                g_fineTimer != nullptr ? "was made" : "was refused");
    if (g_fineTimer == nullptr)
        g_fineTimer = g_plainTimer;
    for (const char* period : {"without timeBeginPeriod", "with timeBeginPeriod(1)"}) {
        std::printf("%s:\n", period);
        for (const auto& method : kMethods)
            Measure(method.name, method.wait);
        timeBeginPeriod(1);
    }
    timeEndPeriod(1);
    return 0;
}
