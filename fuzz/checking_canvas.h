// SPDX-License-Identifier: MIT
// A canvas backend for the fuzzers: pictures of the real pictures' sizes whose every pixel says
// where it came from, a fault on any copy that reaches outside its source or its destination or
// any rectangle shown that is not the frame's, and a count of what each step drew and showed.
#pragma once

#include <cstdint>
#include <vector>

#include "seam/platform.h"

// A pixel as the checking canvas draws it: the picture and the place in it that it was copied
// from, or an outline's grey; 0 where nothing has been drawn.
using Pixel = uint32_t;

// The pixel at (x, y) of the bitmap resource `resourceId`.
Pixel PicturePixel(int32_t resourceId, int32_t x, int32_t y);

// A pixel of an outline in the grey `grey`.
Pixel OutlinePixel(int32_t grey);

// The pixels of the picture selected into `canvas`, row by row from the top; null for none.
const std::vector<Pixel>* CanvasPixels(CanvasHandle canvas);

// The pixels the window shows, 480 x 480, row by row from the top.
const std::vector<Pixel>& WindowShows();

// What was drawn and shown since the last call.
struct Drawing {
    int32_t copies = 0, outlines = 0, shown = 0;
};

// The one window, 480 x 480, whose canvas is taken and given back around each frame.
WindowHandle CheckingWindow();
CanvasHandle CheckingWindowCanvas();

Drawing TakeDrawing();
