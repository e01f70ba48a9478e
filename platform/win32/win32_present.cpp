// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the window's canvas, and showing a frame on the window enlarged by
// the largest whole factor its pixels hold, centred on black.
//
// A window of the frame's own size gets the frame straight into its device context. A larger one
// (enlarged, or fullscreen) gets it composed in a frame-sized bitmap of the window's format
// first, which showing then stretches onto the window by whole pixels.
#include "gfx/frame.h"
#include "gfx/frame_scale.h"
#include "platform/win32/win32_handles.h"

namespace {

HDC g_frameDc = nullptr;  // the frame-sized bitmap's, made the first time one is needed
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

// Compatible with the window's device context, as the back buffer is, so that copying the back
// buffer into it converts nothing.
HDC FrameDc(HWND window)
{
    if (g_frameDc == nullptr) {
        const HDC windowDc = GetDC(window);
        g_frameDc = CreateCompatibleDC(windowDc);
        SelectObject(g_frameDc, CreateCompatibleBitmap(windowDc, g_clientWidth, g_clientHeight));
        ReleaseDC(window, windowDc);
    }
    return g_frameDc;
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

// Stretches the frame onto the window whole; the black around it only when it may be gone.
void ShowFrame(HWND window, HDC frame)
{
    const Size size = ClientSize(window);
    const FramePlace place = PlaceFrame(size.width, size.height, kLargestScale, true);
    const HDC dc = GetDC(window);
    if (g_showWhole || !(place == g_shownPlace))
        PaintAround(dc, size, place);
    // Each pixel of the frame becomes a square of whole pixels, none blended with another.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, place.left, place.top, g_clientWidth * place.scale, g_clientHeight * place.scale,
               frame, 0, 0, g_clientWidth, g_clientHeight, SRCCOPY);
    ReleaseDC(window, dc);
    g_shownPlace = place;
    g_showWhole = false;
}

}  // namespace

void ShowWholeFrameNext() { g_showWhole = true; }

CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    const HWND platformWindow = AsWindow(window);
    if (FrameFills(ClientSize(platformWindow)))
        return FromDc(GetDC(platformWindow));
    return FromDc(FrameDc(platformWindow));
}

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    if (AsDc(canvas) == g_frameDc)
        ShowFrame(AsWindow(window), g_frameDc);
    else
        ReleaseDC(AsWindow(window), AsDc(canvas));
}
