// SPDX-License-Identifier: MIT
// A canvas backend for the fuzzers: pictures of the real pictures' sizes that draw nothing, a
// fault on any copy that reaches outside its source or its destination, and a note of each
// copy and outline for the frame's own checks.
#pragma once

#include <cstdint>
#include <vector>

#include "seam/platform.h"

struct CopyNote {
    CanvasHandle to;
    int32_t toX, toY, width, height;
    CanvasHandle from;
    int32_t fromX, fromY;
};

struct OutlineNote {
    CanvasHandle to;
    int32_t left, top, right, bottom, grey;
};

struct Drawing {
    std::vector<CopyNote> copies;
    std::vector<OutlineNote> outlines;
};

// The one window, 480 x 480, whose canvas is taken and given back around each frame.
WindowHandle CheckingWindow();
CanvasHandle CheckingWindowCanvas();

// What was drawn since the last call, in order.
Drawing TakeDrawing();
