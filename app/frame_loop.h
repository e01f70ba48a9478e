// SPDX-License-Identifier: MIT
// The frame loop: one message a pass, and three clocks for drawing, polling and gravity.
#pragma once

#include <cstdint>

#include "seam/platform.h"

// What a message does, the three timed operations, and the gravity interval they run by.
struct LoopSteps {
    void (*handleMessage)(const Message& message);
    void (*drawFrame)(WindowHandle window);
    void (*pollInput)();
    void (*gravityTick)();
    uint32_t (*gravityIntervalMs)();
};

// A step runs once more than its period has passed (app/frame_loop.cpp): frames every 34 ms,
// keyboard polls every 51.
constexpr uint32_t kFrameMs = 33;
constexpr uint32_t kInputMs = 50;

// The three clocks: each the tick at which it was started, or 0 while it is stopped.
struct LoopClocks {
    uint32_t gravity = 0;
    uint32_t frame = 0;
    uint32_t input = 0;
};

// What a timed operation would do if it ran now, before any message: change nothing; change only
// what the frames after it show; or something at once, on the screen or in the speakers.
enum class StepEffect { kNothing, kShownLater, kAtOnce };

// That for each of the three: a frame changes nothing or shows at once.
struct LoopRest {
    StepEffect draw, poll, gravity;
};

// From now on the loop asks `restOfSteps` before it sleeps, and tells the backend how long it
// may sleep on past the next due tick (LoopRestMs); none, never. Told by RunGame for a game
// played live.
void AskRestOfSteps(LoopRest (*restOfSteps)());

// One pass of the loop over `clocks`; true when the quit message came, with its exit code.
// Called by RunFrameLoop, and by the replay viewer, which runs a recording's passes itself.
bool RunLoopPass(WindowHandle window, const LoopSteps& steps, LoopClocks& clocks, int32_t* exitCode);

// Runs until the quit message arrives and returns its exit code.
int32_t RunFrameLoop(WindowHandle window, const LoopSteps& steps);
