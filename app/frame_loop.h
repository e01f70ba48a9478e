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

// Runs until the quit message arrives and returns its exit code.
int32_t RunFrameLoop(WindowHandle window, const LoopSteps& steps);
