// SPDX-License-Identifier: MIT
// The seam's drawing and sound for programs that play the game unseen: nothing is drawn or heard.
#include "seam/platform.h"

CanvasHandle TakeWindowCanvas(WindowHandle) { return nullptr; }
void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}
void CopyRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, CanvasHandle, int32_t, int32_t) {}
void OutlineRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void ShowFrameRects(WindowHandle, CanvasHandle, CanvasHandle, const FrameArea*, int32_t) {}
bool ReadCanvasPixels(CanvasHandle, int32_t, int32_t, PixelRows*) { return false; }
void PlayCue(int32_t) {}
void StopSound() {}
