// SPDX-License-Identifier: MIT
// The headless backend's pictures, of the real ones' sizes (read from their files' headers) with
// no pixels, and the canvases they are selected into; nothing is drawn.
#include <cstdlib>
#include <span>

#include "pixels/canvas.h"
#include "res/embedded.h"
#include "seam/platform.h"

struct PlatformPicture {
    int32_t width, height;
};

struct PlatformCanvas {
    PlatformPicture* selected;
};

namespace {

PlatformPicture g_windowPicture = {kFrameWidth, kFrameHeight};
PlatformCanvas g_windowCanvas = {&g_windowPicture};

int32_t Read32(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                                uint32_t{bytes[at + 3]} << 24);
}

}  // namespace

CanvasHandle NewCanvas(CanvasHandle) { return new PlatformCanvas{nullptr}; }
void FreeCanvas(CanvasHandle canvas) { delete canvas; }

// A bitmap file's width and height lie 18 and 22 bytes in; a picture stored top row first
// gives its height negative.
PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle, int32_t resourceId, uint32_t*)
{
    const std::span<const uint8_t> bytes = LookUpResource(ResourceType::kBitmap, resourceId);
    if (bytes.size() < 26)
        return nullptr;
    return new PlatformPicture{Read32(bytes, 18), std::abs(Read32(bytes, 22))};
}

PictureHandle MakeBlankPicture(CanvasHandle, int32_t width, int32_t height)
{
    return new PlatformPicture{width, height};
}

void FreePicture(PictureHandle picture) { delete picture; }

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture) { return SelectInto(*canvas, picture); }

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    *width = picture != nullptr ? picture->width : 0;
    *height = picture != nullptr ? picture->height : 0;
}

CanvasHandle TakeWindowCanvas(WindowHandle) { return &g_windowCanvas; }
void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}
void CopyRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, CanvasHandle, int32_t, int32_t) {}
void OutlineRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, int32_t) {}
bool ReadCanvasPixels(CanvasHandle, int32_t, int32_t, PixelRows*) { return false; }
