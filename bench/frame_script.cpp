// SPDX-License-Identifier: MIT
// Plays a recording as fast as it can, drawing nothing, and prints each frame it shows: its tick
// and the rectangles of the frame put on the window, one line a frame ("TICK X Y W H X Y W H ...").
// The bare presenter shows the same frames and rectangles at the same times, as the yardstick
// of what the game costs beyond putting them on the screen.
// usage: frame_script RECORDING
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/setup.h"
#include "keys/keys.h"
#include "pixels/canvas.h"
#include "replay/journal.h"
#include "res/embedded.h"
#include "seam/platform.h"

// Pictures of the real ones' sizes, from their files' headers, with no pixels.
struct PlatformPicture {
    int32_t width, height;
};

struct PlatformCanvas {
    PlatformPicture* selected;
};

namespace {

PlatformPicture g_windowPicture = {480, 480};
PlatformCanvas g_windowCanvas = {&g_windowPicture};
int g_noWindow = 0;

int32_t Read32(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                                uint32_t{bytes[at + 3]} << 24);
}

}  // namespace

// The clock, keys and messages are the recording's: the live ones are never asked for.
uint32_t LiveTickCount() { return 0; }
bool KeyHeldNow(int32_t) { return false; }
void ReadPads() {}
bool TakeLiveMessage(Message*) { return false; }
void WaitForLiveMessage(uint32_t) {}
void PostQuit(int32_t) {}
void PlayCue(int32_t) {}
void StopSound() {}
void ShowMessage(const char* text, const char*, bool) { std::fprintf(stderr, "frame_script: %s\n", text); }

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions&)
{
    const WindowHandle window = reinterpret_cast<WindowHandle>(&g_noWindow);
    GainFocus();
    SetUpGame(window);
    return window;
}

CanvasHandle NewCanvas(CanvasHandle) { return new PlatformCanvas{nullptr}; }
void FreeCanvas(CanvasHandle canvas) { delete canvas; }

PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle, int32_t resourceId, uint32_t*)
{
    const std::span<const uint8_t> bytes = LookUpResource(ResourceType::kBitmap, resourceId);
    if (bytes.size() < 26)
        return nullptr;
    return new PlatformPicture{Read32(bytes, 18), std::abs(Read32(bytes, 22))};
}

PictureHandle LoadFilePicture(CanvasHandle, const char*) { return nullptr; }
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

void ShowFrameRects(WindowHandle, CanvasHandle, CanvasHandle, const FrameArea* rects, int32_t count)
{
    std::printf("%u", LastTickRead());
    for (int32_t i = 0; i < count; ++i)
        std::printf(" %d %d %d %d", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    std::printf("\n");
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_script RECORDING\n");
        return 2;
    }
    // Checksums make the playback as fast as it can; none can be taken of pixels not drawn.
    const char* const gameArgs[] = {"lodestack", "--replay", argv[1], "--checksums", "/dev/null"};
    return RunGame(nullptr, 0, 5, gameArgs);
}
