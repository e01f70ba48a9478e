// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the window's canvas, and the frame's rectangles put on the window
// enlarged by the largest whole factor its pixels hold, centred on black.
//
// The window is 480N pixels a side at scale N (win32_display.cpp), so the largest whole factor
// that fits is the window's scale, and in fullscreen the largest the monitor holds. Only the
// rectangles that changed are put on the window, each pixel a square of whole pixels; the whole
// frame, with the black around it, after the window lost its picture or the frame moved.
#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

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

// The rows above and below the frame, and the columns beside it.
void PaintAround(HDC dc, Size window, const FramePlace& place)
{
    const int32_t right = place.left + kFrameWidth * place.scale;
    const int32_t bottom = place.top + kFrameHeight * place.scale;
    PatBlt(dc, 0, 0, window.width, place.top, BLACKNESS);
    PatBlt(dc, 0, bottom, window.width, window.height - bottom, BLACKNESS);
    PatBlt(dc, 0, place.top, place.left, bottom - place.top, BLACKNESS);
    PatBlt(dc, right, place.top, window.width - right, bottom - place.top, BLACKNESS);
}

// One rectangle of the frame onto the window where it lies there; at the frame's own size a
// plain copy, as the frame has always been shown.
void ShowRect(HDC window, HDC frame, const FramePlace& place, const FrameArea& rect)
{
    const int32_t s = place.scale;
    if (s == 1)
        BitBlt(window, place.left + rect.x, place.top + rect.y, rect.width, rect.height, frame, rect.x, rect.y,
               SRCCOPY);
    else
        StretchBlt(window, place.left + rect.x * s, place.top + rect.y * s, rect.width * s, rect.height * s,
                   frame, rect.x, rect.y, rect.width, rect.height, SRCCOPY);
}

}  // namespace

void ShowWholeFrameNext() { g_showWhole = true; }

CanvasHandle TakeWindowCanvas(WindowHandle window) { return FromDc(GetDC(AsWindow(window))); }

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    ReleaseDC(AsWindow(window), AsDc(canvas));
}

void FramePixelAt(HWND window, int32_t clientX, int32_t clientY, int32_t* x, int32_t* y)
{
    const Size size = ClientSize(window);
    const FramePlace place = PlaceFrame(size.width, size.height, kLargestScale, true);
    *x = (clientX - place.left) / place.scale;
    *y = (clientY - place.top) / place.scale;
}

void ShowFrameRects(WindowHandle window, CanvasHandle windowCanvas, CanvasHandle frame, const FrameArea* rects,
                    int32_t count)
{
    const Size size = ClientSize(AsWindow(window));
    const FramePlace place = PlaceFrame(size.width, size.height, kLargestScale, true);
    const HDC dc = AsDc(windowCanvas);
    SetStretchBltMode(dc, COLORONCOLOR);  // no pixel blended with another
    if (g_showWhole || !(place == g_shownPlace)) {
        PaintAround(dc, size, place);
        ShowRect(dc, AsDc(frame), place, {0, 0, kFrameWidth, kFrameHeight});
    } else {
        for (int32_t i = 0; i < count; ++i)
            ShowRect(dc, AsDc(frame), place, rects[i]);
    }
    g_shownPlace = place;
    g_showWhole = false;
}
