// SPDX-License-Identifier: MIT
// The replay viewer's bar over the frame's bottom edge: where the replay stands, its length and
// its speed, drawn over the frame on the window and never into the back buffer.
#pragma once

#include <cstdint>

#include "seam/platform.h"

// What the bar shows.
struct ViewerBar {
    uint32_t ms;
    uint32_t lengthMs;
    uint32_t speedTimes, speedOver;  // the speed, as times over the recorded pace
    bool paused;
    int32_t sunkPx;  // how far it has sunk below the frame's bottom edge, from 0 to kViewerBarHeight

    bool operator==(const ViewerBar&) const = default;
};

constexpr int32_t kViewerBarHeight = 24;

// Loads the bar's picture and makes the frame it is drawn over. Called once, by the viewer.
void SetUpViewerBar(WindowHandle window);

// Shows the bar over the bottom edge of the frame on the window.
void ShowViewerBar(WindowHandle window, const ViewerBar& bar);

// Shows the frame's own bottom edge where the bar was.
void HideViewerBar(WindowHandle window);

// The moment of a replay of `lengthMs` that the bar's track shows at (x, y) of the frame; false
// where the bar has no track.
bool ViewerBarMsAt(int32_t x, int32_t y, uint32_t lengthMs, uint32_t* ms);
