// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the window's canvas, and showing a frame on the window enlarged by
// the largest whole factor its pixels hold, centred on black.
//
// A window of the frame's own size gets the frame straight into its device context. A larger one
// (enlarged, or fullscreen) gets it composed in a frame-sized bitmap first, which showing then
// stretches onto the window by whole pixels: only the parts that differ from the frame shown
// before, since stretching costs four times the pixels at twice the size, nine at three times.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/frame_scale.h"
#include "platform/win32/win32_handles.h"

namespace {

// The frame-sized bitmap, whose pixels the backend reads, made the first time one is needed,
// and a copy of the frame as the window shows it.
HDC g_frameDc = nullptr;
const uint32_t* g_framePixels = nullptr;
std::vector<uint32_t> g_shownPixels;

FramePlace g_shownPlace = {};
bool g_showWhole = true;

struct Size {
    int32_t width, height;
};

Size ClientSize(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

bool FrameFills(Size window) { return window.width == g_clientWidth && window.height == g_clientHeight; }

// Of 32 bits a pixel, as the display's bitmaps are, so that copying the back buffer into it
// converts nothing.
HDC FrameDc(HWND window)
{
    if (g_frameDc != nullptr)
        return g_frameDc;
    void* pixels = nullptr;
    const HBITMAP frame = NewReadableBitmap(g_clientWidth, g_clientHeight, &pixels);
    if (frame == nullptr)
        return nullptr;
    const HDC windowDc = GetDC(window);
    g_frameDc = CreateCompatibleDC(windowDc);
    ReleaseDC(window, windowDc);
    SelectObject(g_frameDc, frame);
    g_framePixels = static_cast<const uint32_t*>(pixels);
    g_shownPixels.resize(static_cast<size_t>(g_clientWidth) * static_cast<size_t>(g_clientHeight));
    return g_frameDc;
}

const uint32_t* FrameRow(int32_t y) { return g_framePixels + static_cast<ptrdiff_t>(y) * g_clientWidth; }
uint32_t* ShownRow(int32_t y) { return g_shownPixels.data() + static_cast<ptrdiff_t>(y) * g_clientWidth; }

// The rectangles of the frame that differ from the frame shown: each run of rows that differ,
// as wide as the columns that differ in any of its rows.
std::vector<RECT> ChangedRects()
{
    std::vector<RECT> rects;
    bool inRun = false;
    const size_t rowBytes = static_cast<size_t>(g_clientWidth) * sizeof(uint32_t);
    for (int32_t y = 0; y < g_clientHeight; ++y) {
        const uint32_t* now = FrameRow(y);
        const uint32_t* shown = ShownRow(y);
        if (std::memcmp(now, shown, rowBytes) == 0) {
            inRun = false;
            continue;
        }
        int32_t left = 0, right = g_clientWidth;
        while (now[left] == shown[left])
            ++left;
        while (now[right - 1] == shown[right - 1])
            --right;
        if (inRun) {
            RECT& run = rects.back();
            run = {std::min<LONG>(run.left, left), run.top, std::max<LONG>(run.right, right), y + 1};
        } else {
            rects.push_back({left, y, right, y + 1});
        }
        inRun = true;
    }
    return rects;
}

// The rows above and below the frame, and the columns beside it.
void PaintAround(HDC dc, Size window, const FramePlace& place)
{
    const int32_t right = place.left + g_clientWidth * place.scale;
    const int32_t bottom = place.top + g_clientHeight * place.scale;
    PatBlt(dc, 0, 0, window.width, place.top, BLACKNESS);
    PatBlt(dc, 0, bottom, window.width, window.height - bottom, BLACKNESS);
    PatBlt(dc, 0, place.top, place.left, bottom - place.top, BLACKNESS);
    PatBlt(dc, right, place.top, window.width - right, bottom - place.top, BLACKNESS);
}

// Stretches the frame's rectangles onto the window, each pixel a square of whole pixels, and
// notes them as shown.
void ShowRects(HDC dc, const FramePlace& place, const std::vector<RECT>& rects)
{
    // None blended with another.
    SetStretchBltMode(dc, COLORONCOLOR);
    const int32_t s = place.scale;
    for (const RECT& rect : rects) {
        const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
        StretchBlt(dc, place.left + rect.left * s, place.top + rect.top * s, width * s, height * s,
                   g_frameDc, rect.left, rect.top, width, height, SRCCOPY);
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            std::memcpy(ShownRow(y) + rect.left, FrameRow(y) + rect.left,
                        static_cast<size_t>(width) * sizeof(uint32_t));
    }
}

// Shows the frame: whole, with the black around it, when the window may have lost its picture
// or the frame lies elsewhere; else only what changed.
void ShowFrame(HWND window)
{
    GdiFlush();  // the frame's pixels are read directly
    const Size size = ClientSize(window);
    const FramePlace place = PlaceFrame(size.width, size.height, kLargestScale, true);
    const bool whole = g_showWhole || !(place == g_shownPlace);
    const HDC dc = GetDC(window);
    if (whole)
        PaintAround(dc, size, place);
    ShowRects(dc, place, whole ? std::vector<RECT>{{0, 0, g_clientWidth, g_clientHeight}} : ChangedRects());
    ReleaseDC(window, dc);
    g_shownPlace = place;
    g_showWhole = false;
}

}  // namespace

void ShowWholeFrameNext() { g_showWhole = true; }

// Where the frame-sized bitmap cannot be made, the frame goes to the window at its own size.
CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    const HWND platformWindow = AsWindow(window);
    const HDC frameDc = FrameFills(ClientSize(platformWindow)) ? nullptr : FrameDc(platformWindow);
    return FromDc(frameDc != nullptr ? frameDc : GetDC(platformWindow));
}

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    if (AsDc(canvas) == g_frameDc)
        ShowFrame(AsWindow(window));
    else
        ReleaseDC(AsWindow(window), AsDc(canvas));
}
