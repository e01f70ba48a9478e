// SPDX-License-Identifier: MIT
// What the backends that draw the pixels themselves share: a canvas that draws into the picture
// selected into it, as a device context does, and a copy clipped to both of its pictures, as a
// blit is, so that every build leaves the same pixels where a copy reaches past an edge.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Selects `picture` into `canvas` (whose `selected` is the picture it draws into) and returns
// the one selected before; none cannot be selected, and then nothing changes and none is returned.
template <typename Canvas, typename Picture>
Picture* SelectInto(Canvas& canvas, Picture* picture)
{
    if (picture == nullptr)
        return nullptr;
    Picture* previous = canvas.selected;
    canvas.selected = picture;
    return previous;
}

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

// Copies `rows` rows of `rowBytes` bytes from `in` to `out`, each picture `...Stride` bytes a row.
inline void CopyRows(uint8_t* out, size_t outStride, const uint8_t* in, size_t inStride, size_t rowBytes,
                     int32_t rows)
{
    for (int32_t row = 0; row < rows; ++row) {
        std::memmove(out, in, rowBytes);
        in += inStride;
        out += outStride;
    }
}

struct Edge {
    int32_t x, y, width, height;
};

// The four one-pixel edges of an outline over columns left..right-1 and rows top..bottom-1:
// top, bottom, left and right; four empty ones when the outline has no inside.
inline std::array<Edge, 4> OutlineEdges(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (right <= left || bottom <= top)
        return {};
    const int32_t width = right - left, height = bottom - top;
    return {{{left, top, width, 1}, {left, bottom - 1, width, 1}, {left, top, 1, height}, {right - 1, top, 1, height}}};
}
