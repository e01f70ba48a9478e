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
// Most passes show nothing: a frame that would be the one shown, a poll with every key up,
// gravity in the menu; and a poll or a gravity step that moves the piece changes only what the
// next frame shows. Before it sleeps, a game played live tells what each operation would do
// (AskRestOfSteps), and the loop tells the backend how far past the due tick the first pass that
// shows something falls (LoopRestMs): a frame that changes, a step that acts at once (a sound
// stopped), the first frame after a step that changes what it shows; at most a quarter of a
// second. Each backend sleeps on to there or to a message (the SDL one only on X, none while a
// pad must be read at every pass), and then runs the passes it slept through, each at the tick
// it would have woken at, taking no message and reading no pad, since all that came later; then
// the clock is live again. Nothing those passes do is seen or heard before the pass it woke for,
// and each does what it would have done at its tick, so the game, what it shows and when, and
// what the journal records of it, are what they would have been had it woken for each: a
// recording plays back as it always did. Only a message, or a pass that shows something, wakes
// the game.
#include "app/frame_loop.h"

#include <algorithm>

#include "seam/inputs.h"

namespace {

LoopRest (*g_restOfSteps)() = nullptr;

// The wait under way, for LoopRestMs: what it was due for, and the clocks and steps, asked only
// when the backend asks (a wait that goes on at once never does).
struct WaitUnderWay {
    const LoopClocks* clocks;
    const LoopSteps* steps;
    uint32_t now, dueMs;
};
const WaitUnderWay* g_wait = nullptr;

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

// Milliseconds from now to the first frame after a step `stepMs` from now, the next frame being
// `frameMs` from now: a frame due at the step's own tick runs before it in that pass.
uint32_t FrameAfter(uint32_t frameMs, uint32_t stepMs)
{
    constexpr uint32_t kFramePeriodMs = kFrameMs + 1;
    return frameMs > stepMs ? frameMs : frameMs + kFramePeriodMs * ((stepMs - frameMs) / kFramePeriodMs + 1);
}

// How long past `dueMs` from now the passes change nothing that shows: to the first clock due
// whose operation shows something at once, or the first frame after one that changes what it
// shows; or the longest rest.
uint32_t RestMsPast(const LoopClocks& clocks, const LoopSteps& steps, uint32_t now, uint32_t dueMs)
{
    if (g_restOfSteps == nullptr)
        return 0;
    const LoopRest rest = g_restOfSteps();
    const uint32_t frameMs = MsUntilDue(clocks.frame, kFrameMs, now);
    uint32_t wakeMs = dueMs + kLongestRestMs;
    const auto wakeFor = [&](StepEffect effect, uint32_t stepMs) {
        if (effect == StepEffect::kAtOnce)
            wakeMs = std::min(wakeMs, stepMs);
        if (effect == StepEffect::kShownLater)
            wakeMs = std::min(wakeMs, FrameAfter(frameMs, stepMs));
    };
    wakeFor(rest.draw, frameMs);
    wakeFor(rest.poll, MsUntilDue(clocks.input, kInputMs, now));
    wakeFor(rest.gravity, MsUntilDue(clocks.gravity, steps.gravityIntervalMs(), now));
    return wakeMs - dueMs;
}

}  // namespace

void AskRestOfSteps(LoopRest (*restOfSteps)()) { g_restOfSteps = restOfSteps; }

uint32_t LoopRestMs()
{
    return g_wait != nullptr ? RestMsPast(*g_wait->clocks, *g_wait->steps, g_wait->now, g_wait->dueMs) : 0;
}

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
        const WaitUnderWay wait = {&clocks, &steps, now, dueMs};
        g_wait = &wait;
        WaitForMessage(now + dueMs);
        g_wait = nullptr;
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
