// SPDX-License-Identifier: MIT
// How large frames are shown: the scale a window shows them at, and where an enlarged frame lies
// on a window's pixels.
#pragma once

#include <cstdint>

constexpr int32_t kLargestScale = 8;

// A monitor as a window is fitted to it: its whole size in pixels, and the area a window may
// take, less panels and taskbars, in the desktop's pixels (0 x 0 when the platform tells none).
struct MonitorArea {
    int32_t width, height;
    int32_t usableLeft, usableTop, usableWidth, usableHeight;
};

// The scale a window shows frames at, and whether it is less than --scale asked for.
struct WindowScale {
    int32_t scale;
    bool lowered;
    bool operator==(const WindowScale&) const = default;
};

// The scale a window shows frames at on `screen`: `scaleOption` (--scale N, 0 when not given),
// else the desktop's scale (`desktopScale`, 0 when it says none) to the nearest whole, from 1
// to 8; never more than the largest whole factor whose window fits the usable area, and never
// less than 1.
WindowScale ChooseScale(int32_t scaleOption, float desktopScale, const MonitorArea& screen);

// The line that says a --scale was lowered: "--scale 4 does not fit this 1600x1200 screen:
// showing at 2", into `line` of `size` bytes.
void DescribeLoweredScale(int32_t scaleOption, const MonitorArea& screen, int32_t scale, char* line, int32_t size);

// A window's top-left corner, moved as little as keeps a window of `width` x `height` inside the
// screen's usable area, or at that area's top or left where the window is the larger.
struct Corner {
    int32_t x, y;
    bool operator==(const Corner&) const = default;
};
Corner KeepInside(Corner at, int32_t width, int32_t height, const MonitorArea& screen);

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
