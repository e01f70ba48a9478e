// SPDX-License-Identifier: MIT
// How large frames are shown: the scale a window shows them at, and where an enlarged frame lies
// on a window's pixels.
#pragma once

#include <cstdint>

constexpr int32_t kLargestScale = 8;

// The scale a window shows frames at: `scaleOption` (--scale N, 0 when not given), else the
// desktop's scale (`desktopScale`, 0 when it says none) to the nearest whole, from 1 to 8.
int32_t ChooseScale(int32_t scaleOption, float desktopScale);

// The desktop scale a display's dots per inch ask for, over the plain 96; 0 for a value that no
// display has.
float ScaleOfDpi(double dpi);

// An enlarged frame on pixels of a given size: its whole factor, and its top-left corner.
struct FramePlace {
    int32_t scale, left, top;
    bool operator==(const FramePlace&) const = default;
};

// Where the frame goes on `width` x `height` pixels: at `windowedScale`, or filling them at the
// largest whole factor when `fullscreen`; never larger than fits nor smaller than 1; centred.
FramePlace PlaceFrame(int32_t width, int32_t height, int32_t windowedScale, bool fullscreen);
