// SPDX-License-Identifier: MIT
// What the backends that copy pixels themselves share: a copy clipped to both of its pictures,
// as a blit does, so that every build leaves the same pixels where a copy reaches past an edge.
#pragma once

#include <algorithm>
#include <cstdint>

struct CopyArea {
    int32_t toX, toY, width, height, fromX, fromY;
};

// Clips `area` to a source and a target picture of the given sizes; false when nothing is left.
inline bool ClipCopy(CopyArea& area, int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                     int32_t targetHeight)
{
    if (area.fromX < 0) { area.toX -= area.fromX; area.width += area.fromX; area.fromX = 0; }
    if (area.fromY < 0) { area.toY -= area.fromY; area.height += area.fromY; area.fromY = 0; }
    if (area.toX < 0) { area.fromX -= area.toX; area.width += area.toX; area.toX = 0; }
    if (area.toY < 0) { area.fromY -= area.toY; area.height += area.toY; area.toY = 0; }
    area.width = std::min({area.width, sourceWidth - area.fromX, targetWidth - area.toX});
    area.height = std::min({area.height, sourceHeight - area.fromY, targetHeight - area.toY});
    return area.width > 0 && area.height > 0;
}
