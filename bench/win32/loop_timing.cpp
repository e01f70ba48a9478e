// SPDX-License-Identifier: MIT
// Runs the frame loop on the Windows clock and queue for 20 s with steps that only note the
// time, and prints for each clock how often its operation ran on the very tick at which a loop
// that never sleeps would have run it, its mean period, and the processor time of the run.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/frame_loop.h"
#include "seam/inputs.h"

namespace {

constexpr uint32_t kRunMs = 20000;
constexpr uint32_t kGravityMs = 300;  // level 5 on Normal

// The clocks in the order in which the loop starts them at the top of a pass.
enum Clock { kGravity, kFrame, kInput, kClocks };

struct ClockLog {
    const char* name;
    uint32_t periodMs;         // the loop's threshold: it runs the operation one tick after it
    bool stopped;              // the loop starts it from the next pass's first readings
    uint32_t startTick;
    std::vector<uint32_t> waitedMs;  // from the clock's start to each call
};

ClockLog g_clocks[kClocks] = {
    {"gravity", kGravityMs, true, 0, {}},
    {"frames", kFrameMs, true, 0, {}},
    {"polls", kInputMs, true, 0, {}},
};

uint32_t g_firstTick;
uint32_t g_lastTick;
std::vector<uint32_t> g_ticksThisPass;  // every reading since the last message was asked for

void Ran(Clock clock)
{
    ClockLog& log = g_clocks[clock];
    log.waitedMs.push_back(g_lastTick - log.startTick);
    log.stopped = true;
}

void Frame(WindowHandle) { Ran(kFrame); }
void Gravity() { Ran(kGravity); }
void Poll()
{
    Ran(kInput);
    if (g_lastTick - g_firstTick > kRunMs)
        PostQuit(0);
}
void IgnoreMessage(const Message&) {}
uint32_t GravityMs() { return kGravityMs; }

void Report(const ClockLog& log)
{
    const uint32_t dueMs = log.periodMs + 1;
    size_t onTick = 0, oneLate = 0;
    double totalMs = 0;
    for (uint32_t waitedMs : log.waitedMs) {
        onTick += waitedMs == dueMs;
        oneLate += waitedMs == dueMs + 1;
        totalMs += waitedMs;
    }
    const double calls = double(log.waitedMs.size());
    std::printf("%-8s %5zu calls, on the tick %5.1f%%, 1 ms late %5.1f%%, later %5.1f%%, "
                "mean period %.2f ms against %u\n",
                log.name, log.waitedMs.size(), 100.0 * double(onTick) / calls,
                100.0 * double(oneLate) / calls, 100.0 * double(log.waitedMs.size() - onTick - oneLate) / calls,
                totalMs / calls, dueMs);
}

double Milliseconds(FILETIME time)
{
    return double((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
}

}  // namespace

// What the journal passes on live, watched: each pass asks for one message right after starting
// its stopped clocks, so the readings just before that are their start ticks, in clock order.
uint32_t TickCount()
{
    g_lastTick = LiveTickCount();
    g_ticksThisPass.push_back(g_lastTick);
    return g_lastTick;
}

bool TakeMessage(Message* message)
{
    size_t starts = 0;
    for (const ClockLog& log : g_clocks)
        starts += log.stopped;
    size_t reading = g_ticksThisPass.size() - starts;
    for (ClockLog& log : g_clocks) {
        if (!log.stopped)
            continue;
        const uint32_t tick = g_ticksThisPass[reading++];
        log.startTick = tick;
        log.stopped = tick == 0;  // a tick of 0 leaves the clock stopped
    }
    g_ticksThisPass.clear();
    ReadPads();
    return TakeLiveMessage(message);
}

void WaitForMessage(uint32_t dueTick) { WaitForLiveMessage(dueTick); }

int main()
{
    timeBeginPeriod(1);
    g_firstTick = LiveTickCount();
    const LoopSteps steps = {IgnoreMessage, Frame, Poll, Gravity, GravityMs};
    const int exitCode = RunFrameLoop(nullptr, steps);
    timeEndPeriod(1);
    for (const ClockLog& log : {g_clocks[kFrame], g_clocks[kInput], g_clocks[kGravity]})
        Report(log);
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    std::printf("processor time %.0f ms over %u ms\n", Milliseconds(kernel) + Milliseconds(user), kRunMs);
    return exitCode;
}
