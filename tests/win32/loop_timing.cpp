// Runs the frame loop on the Windows clock and queue for a few seconds with steps that only
// note the time, then prints the periods it kept and the processor time it took.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"

// The frame loop calls back into Frame, Poll and Gravity, which each append the current tick to
// their own global vector. Poll also ends the run by posting quit once kRunMs has passed since
// g_startTick, so main sets that just before the loop. After the loop returns, Report turns each
// vector into periods.
WindowHandle CreateMainWindow(ModuleHandle, int32_t) { return nullptr; }

namespace {

constexpr uint32_t kRunMs = 6000;
uint32_t g_startTick;
std::vector<uint32_t> g_frames, g_polls, g_gravities;

void Frame(WindowHandle) { g_frames.push_back(TickCount()); }
void Poll()
{
    g_polls.push_back(TickCount());
    // Unsigned subtraction survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (TickCount() - g_startTick > kRunMs)
        PostQuit(0);
}
void Gravity() { g_gravities.push_back(TickCount()); }
void IgnoreMessage(const Message&) {}

void Report(const char* name, const std::vector<uint32_t>& ticks)
{
    // One period takes two ticks; this also keeps the mean's divisor above zero.
    if (ticks.size() < 2)
        return;
    uint32_t shortest = ~0u, longest = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        shortest = std::min(shortest, ticks[i] - ticks[i - 1]);
        longest = std::max(longest, ticks[i] - ticks[i - 1]);
    }
    // The periods add up to last minus first: ticks 0, 10, 30 give 30 / 2 = 15 ms.
    const double mean = double(ticks.back() - ticks.front()) / double(ticks.size() - 1);
    std::printf("%s: %zu calls, period mean %.2f ms, shortest %u, longest %u\n", name, ticks.size(),
                mean, shortest, longest);
}

double Milliseconds(FILETIME time)
{
    // FILETIME counts 100 ns units, 10000 to the millisecond: 156250 is 15.625 ms.
    return double((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
}

}  // namespace

int main()
{
    timeBeginPeriod(1);
    g_level = 5;  // gravity every 300 ms
    g_startTick = TickCount();
    const LoopSteps steps = {IgnoreMessage, Frame, Poll, Gravity, GravityIntervalMs};
    const int exitCode = RunFrameLoop(nullptr, steps);
    timeEndPeriod(1);
    Report("frames", g_frames);
    Report("polls", g_polls);
    Report("gravity", g_gravities);
    FILETIME created, exited, kernel, user;
    // Kernel and user times cover the whole process since its start, not the loop alone.
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    std::printf("processor time %.0f ms over %u ms\n", Milliseconds(kernel) + Milliseconds(user), kRunMs);
    return exitCode;
}
