// SPDX-License-Identifier: MIT
// Browser backend of the seam: pictures as pixel buffers in the canvas's byte order, canvases,
// the window's canvas, the two drawing primitives, and the frame's changes put on the page.
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "pixels/canvas.h"
#include "platform/web/web_backend.h"
#include "res/embedded.h"

namespace {

// The error Windows gives for a resource that is not in the module.
constexpr uint32_t kResourceNotFound = 1814;
constexpr int kBytesPerPixel = 4;

PlatformCanvas g_windowCanvas = {nullptr, true};
PlatformPicture* g_sharesWindow = nullptr;  // the blank picture made of the window's own pixels

PlatformPicture* NewPicture(int32_t width, int32_t height)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel;
    return new PlatformPicture{new uint8_t[bytes](), width, height, true};
}

// The picture in a BMP file, or none when it cannot be decoded.
PlatformPicture* DecodedPicture(std::span<const uint8_t> file)
{
    if (file.empty())
        return nullptr;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                                          &channels, kBytesPerPixel);
    if (rgba == nullptr)
        return nullptr;
    PlatformPicture* picture = NewPicture(width, height);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel;
    std::memcpy(picture->rgba, rgba, bytes);
    stbi_image_free(rgba);
    // Opaque, as the other builds draw every picture, whatever alpha a file may carry.
    for (size_t alpha = 3; alpha < bytes; alpha += kBytesPerPixel)
        picture->rgba[alpha] = 255;
    return picture;
}

PlatformPicture* PictureOf(CanvasHandle canvas)
{
    return canvas != nullptr ? canvas->selected : nullptr;
}

uint8_t* PixelAt(const PlatformPicture* picture, int32_t x, int32_t y)
{
    return picture->rgba + (static_cast<size_t>(y) * static_cast<size_t>(picture->width) + static_cast<size_t>(x)) *
                               kBytesPerPixel;
}

// Fills a rectangle clipped to the picture, as GDI and SDL clip their fills.
void FillRect(PlatformPicture* target, int32_t left, int32_t top, int32_t width, int32_t height,
              const uint8_t colour[kBytesPerPixel])
{
    const int32_t right = std::min(left + width, target->width);
    const int32_t bottom = std::min(top + height, target->height);
    left = std::max(left, 0);
    top = std::max(top, 0);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            std::memcpy(PixelAt(target, x, y), colour, kBytesPerPixel);
}

}  // namespace

CanvasHandle NewCanvas(CanvasHandle) { return new PlatformCanvas{nullptr, false}; }

void FreeCanvas(CanvasHandle canvas) { delete canvas; }

PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle, int32_t resourceId, uint32_t* errorCode)
{
    PlatformPicture* picture = DecodedPicture(LookUpResource(ResourceType::kBitmap, resourceId));
    if (picture == nullptr)
        *errorCode = kResourceNotFound;
    return picture;
}

// A page has no files of its own to load from.
// A blank of the window's size made for the window is the window's own pixels, which reach the
// page only when the window's canvas is given back: the frame's copy to the window is then
// already done.
PictureHandle MakeBlankPicture(CanvasHandle reference, int32_t width, int32_t height)
{
    PlatformPicture* window = PictureOf(reference);
    const bool sharesWindow = reference->isWindow && window != nullptr && window->width == width &&
                              window->height == height && g_sharesWindow == nullptr;
    if (!sharesWindow)
        return NewPicture(width, height);
    g_sharesWindow = new PlatformPicture{window->rgba, width, height, false};
    return g_sharesWindow;
}

void FreePicture(PictureHandle picture)
{
    if (picture == nullptr)
        return;
    if (picture == g_sharesWindow)
        g_sharesWindow = nullptr;
    if (picture->ownsPixels)
        delete[] picture->rgba;
    delete picture;
}

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture) { return SelectInto(*canvas, picture); }

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    *width = picture != nullptr ? picture->width : 0;
    *height = picture != nullptr ? picture->height : 0;
}

CanvasHandle TakeWindowCanvas(WindowHandle)
{
    g_windowCanvas.selected = WindowPicture();
    return &g_windowCanvas;
}

void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}

// The rectangles reach the window's pixels (they are the back buffer's own, as a rule), and the
// one rectangle round them all is put on the page's canvas.
void ShowFrameRects(WindowHandle, CanvasHandle windowCanvas, CanvasHandle frame, const FrameArea* rects,
                    int32_t count)
{
    PlatformPicture* window = PictureOf(windowCanvas);
    const PlatformPicture* composed = PictureOf(frame);
    if (window == nullptr || composed == nullptr || count == 0)
        return;
    int32_t left = window->width, top = window->height, right = 0, bottom = 0;
    for (int32_t i = 0; i < count; ++i) {
        CopyArea area = {rects[i].x, rects[i].y, rects[i].width, rects[i].height, rects[i].x, rects[i].y};
        if (!ClipCopy(area, composed->width, composed->height, window->width, window->height))
            continue;
        if (composed->rgba != window->rgba)
            CopyRows(PixelAt(window, area.toX, area.toY), static_cast<size_t>(window->width) * kBytesPerPixel,
                     PixelAt(composed, area.fromX, area.fromY),
                     static_cast<size_t>(composed->width) * kBytesPerPixel,
                     static_cast<size_t>(area.width) * kBytesPerPixel, area.height);
        left = std::min(left, area.toX);
        top = std::min(top, area.toY);
        right = std::max(right, area.toX + area.width);
        bottom = std::max(bottom, area.toY + area.height);
    }
    if (right > left && bottom > top)
        ShowWindowPicture({left, top, right - left, bottom - top});
}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    PlatformPicture* target = PictureOf(to);
    const PlatformPicture* source = PictureOf(from);
    if (target == nullptr || source == nullptr)
        return;
    CopyArea area = {toX, toY, width, height, fromX, fromY};
    if (!ClipCopy(area, source->width, source->height, target->width, target->height))
        return;
    const uint8_t* in = PixelAt(source, area.fromX, area.fromY);
    uint8_t* out = PixelAt(target, area.toX, area.toY);
    if (in == out)
        return;  // the back buffer onto the window whose pixels it is
    CopyRows(out, static_cast<size_t>(target->width) * kBytesPerPixel, in,
             static_cast<size_t>(source->width) * kBytesPerPixel, static_cast<size_t>(area.width) * kBytesPerPixel,
             area.height);
}

void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey)
{
    const uint8_t level = static_cast<uint8_t>(grey);
    const uint8_t colour[kBytesPerPixel] = {level, level, level, 255};
    if (PlatformPicture* target = PictureOf(to); target != nullptr) {
        for (const Edge& edge : OutlineEdges(left, top, right, bottom))
            FillRect(target, edge.x, edge.y, edge.width, edge.height, colour);
    }
}

bool ReadCanvasPixels(CanvasHandle canvas, int32_t width, int32_t height, PixelRows* rows)
{
    const PlatformPicture* picture = PictureOf(canvas);
    if (picture == nullptr || picture->width < width || picture->height < height)
        return false;
    *rows = {picture->rgba, picture->width * kBytesPerPixel, kBytesPerPixel, 0, 1, 2};
    return true;
}
