// SPDX-License-Identifier: MIT
// The window and drawing of the seam for tests: nothing is drawn; outlines are logged with their grey.
#include "platform/fake/fake_platform.h"

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions&) { return nullptr; }

bool WindowPlaceNow(WindowHandle, int32_t*, int32_t*) { return false; }
CanvasHandle TakeWindowCanvas(WindowHandle) { return nullptr; }
void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}
void CopyRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, CanvasHandle, int32_t, int32_t) {}
void OutlineRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, int32_t grey)
{
    FakeLogCall(FakeCall::kOutline, grey);
}
void ShowFrameRects(WindowHandle, CanvasHandle, CanvasHandle, const FrameArea*, int32_t) {}
bool ReadCanvasPixels(CanvasHandle, int32_t, int32_t, PixelRows*) { return false; }
