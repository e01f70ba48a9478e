// SPDX-License-Identifier: MIT
// Pictures for tests of frame composition and for the programs that play unseen: each load
// succeeds and holds nothing, so every canvas is null.
#include "seam/platform.h"

struct PlatformPicture {};

namespace {

// What every load gives: a picture that is there, so that no message is shown, with no pixels.
PlatformPicture g_nothingToSee;

}  // namespace

CanvasHandle NewCanvas(CanvasHandle) { return nullptr; }
void FreeCanvas(CanvasHandle) {}
PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle, int32_t, uint32_t*) { return &g_nothingToSee; }
PictureHandle MakeBlankPicture(CanvasHandle, int32_t, int32_t) { return &g_nothingToSee; }
void FreePicture(PictureHandle) {}
PictureHandle SelectPicture(CanvasHandle, PictureHandle) { return nullptr; }

void MeasurePicture(PictureHandle, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}

void ShowMessage(const char*, const char*, bool) {}
