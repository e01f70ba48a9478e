// SPDX-License-Identifier: MIT
// The frame loop and its three clocks.
//
// Each clock holds the tick at which it was started, or 0 when it is stopped. At the top of
// every pass a stopped clock starts from the tick counter; after one message at most, each
// clock whose elapsed time (unsigned, so the counter may wrap) is more than its period has its
// operation called and is stopped again. So a period is counted from the pass after the
// operation ran, the time spent in the operation is not counted, and after any stall each
// operation runs once: there is no catch-up. A tick of exactly 0 reads as "stopped", so that
// clock simply starts at the next pass.
//
// Where the old design spun through empty passes, this loop sleeps when a pass has handled no
// message and called nothing: until the next message, or until the instant the tick counter
// reaches the earliest tick at which some clock will be due. Every pass it does run is one the
// spinning loop would have run, at the same tick, so the operations run at the same ticks in the
// same order.
//
// "More than its period" is why the periods read 33 and 50 ms while frames come every 34 ms and
// polls every 51. A step one tick late shows as a period a tick longer, so each backend wakes
// on the due tick itself, not after it: the SDL backend stops its wait short of the instant and
// sleeps the rest on the monotonic clock (sdl_clock.cpp); the Windows one ends its wait for a
// message early and sleeps the rest with a call not rounded to milliseconds (win32_loop.cpp);
// the page sets its timer early and waits out the last fraction (web_loop.cpp, SleepUntil). A
// replay reads the recorded ticks instead, and a paced one waits for the live clock to reach
// each that ended a wait (replay/journal.cpp, Pace).
//
// Most passes change nothing: a frame that would be the one shown, a poll with every key up,
// gravity in the menu. Before it sleeps, a game played live tells which operations are so
// (AskRestOfSteps), and the loop tells the backend how far past the due tick the first clock
// whose operation would change something falls (LoopRestMs), at most a quarter of a second. The
// SDL backend sleeps on to there or to a message, and then runs the passes it slept through,
// each at the tick it would have woken at, taking no message and reading no pad, since all that
// came later; then the clock is live again. A pass that changes nothing changes nothing by
// running late, so the game, and what the journal records of it, are what they would have been
// had it woken for each: a recording plays back as it always did. Only a message, or a step that
// changes something, wakes the game.
#include "app/frame_loop.h"

#include <algorithm>

#include "seam/inputs.h"

namespace {

LoopRest (*g_restOfSteps)() = nullptr;
uint32_t g_restMs = 0;

// A run of passes that change nothing ends within this long, so that a recording is never
// further behind its game than this and its quarter second of flushing.
constexpr uint32_t kLongestRestMs = 250;

void StartIfStopped(uint32_t& clock)
{
    if (clock == 0)
        clock = TickCount();
}

// Runs `step` when more than `periodMs` has passed on `clock`, and stops the clock.
bool RunIfDue(uint32_t& clock, uint32_t periodMs, auto step)
{
    if (TickCount() - clock <= periodMs)
        return false;
    step();
    clock = 0;
    return true;
}

// Milliseconds until the first tick at which `clock` passes `periodMs`.
uint32_t MsUntilDue(uint32_t clock, uint32_t periodMs, uint32_t now)
{
    if (clock == 0)
        return 1;  // stopped by a tick of 0: it starts at the next tick
    const uint32_t elapsed = now - clock;
    return elapsed > periodMs ? 0 : periodMs + 1 - elapsed;
}

// How long past `dueMs` from now every pass would change nothing: to the first clock due whose
// operation would change something, or the longest rest.
uint32_t RestMsPast(const LoopClocks& clocks, const LoopSteps& steps, uint32_t now, uint32_t dueMs)
{
    if (g_restOfSteps == nullptr)
        return 0;
    const LoopRest rest = g_restOfSteps();
    uint32_t wakeMs = dueMs + kLongestRestMs;
    if (!rest.draw)
        wakeMs = std::min(wakeMs, MsUntilDue(clocks.frame, kFrameMs, now));
    if (!rest.poll)
        wakeMs = std::min(wakeMs, MsUntilDue(clocks.input, kInputMs, now));
    if (!rest.gravity)
        wakeMs = std::min(wakeMs, MsUntilDue(clocks.gravity, steps.gravityIntervalMs(), now));
    return wakeMs - dueMs;
}

}  // namespace

void AskRestOfSteps(LoopRest (*restOfSteps)()) { g_restOfSteps = restOfSteps; }

uint32_t LoopRestMs() { return g_restMs; }

bool RunLoopPass(WindowHandle window, const LoopSteps& steps, LoopClocks& clocks, int32_t* exitCode)
{
    StartIfStopped(clocks.gravity);
    StartIfStopped(clocks.frame);
    StartIfStopped(clocks.input);

    Message message;
    const bool handled = TakeMessage(&message);
    if (handled && message.kind == MessageKind::kQuit) {
        *exitCode = message.value;
        return true;
    }
    if (handled)
        steps.handleMessage(message);

    bool ran = RunIfDue(clocks.frame, kFrameMs, [&] { steps.drawFrame(window); });
    ran = RunIfDue(clocks.input, kInputMs, steps.pollInput) || ran;
    ran = RunIfDue(clocks.gravity, steps.gravityIntervalMs(), steps.gravityTick) || ran;

    if (!handled && !ran) {
        const uint32_t now = TickCount();
        const uint32_t dueMs = std::min({MsUntilDue(clocks.frame, kFrameMs, now), MsUntilDue(clocks.input, kInputMs, now),
                                         MsUntilDue(clocks.gravity, steps.gravityIntervalMs(), now)});
        g_restMs = RestMsPast(clocks, steps, now, dueMs);
        WaitForMessage(now + dueMs);
        g_restMs = 0;
    }
    return false;
}

int32_t RunFrameLoop(WindowHandle window, const LoopSteps& steps)
{
    LoopClocks clocks;
    int32_t exitCode = 0;
    while (!RunLoopPass(window, steps, clocks, &exitCode)) {
    }
    return exitCode;
}
