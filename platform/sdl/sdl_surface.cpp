// SPDX-License-Identifier: MIT
// SDL backend of the seam: pictures as SDL surfaces in the window's pixel format, canvases, the
// window's canvas, and the two drawing primitives.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "pixels/canvas.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"

namespace {

// The error Windows gives for a resource that is not in the module.
constexpr uint32_t kResourceNotFound = 1814;

// No sheet the frame draws from is wider than the window or taller than the menu sheet, so a
// picture beyond these is none of the game's, whatever else its header says.
constexpr int32_t kWidestSheet = 480;
constexpr int32_t kTallestSheet = 700;

PlatformCanvas g_windowCanvas = {nullptr, SDL_PIXELFORMAT_RGB888};
PlatformPicture g_windowPicture = {nullptr};

PlatformPicture* ConvertedPicture(SDL_Surface* loaded, uint32_t pixelFormat)
{
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, pixelFormat, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
        return nullptr;
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    return new PlatformPicture{converted};
}

SDL_Surface* PixelsOf(CanvasHandle canvas)
{
    return canvas != nullptr && canvas->selected != nullptr ? canvas->selected->pixels : nullptr;
}

// The picture's width and height from its file header (the 12-byte core header or a longer
// one), or false when the header is not there.
bool ReadPictureSize(SDL_RWops* stream, int64_t* width, int64_t* height)
{
    uint8_t header[26];
    const Sint64 start = SDL_RWtell(stream);
    const size_t got = SDL_RWread(stream, header, 1, sizeof header);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    const auto at = [&](size_t i) { return static_cast<uint32_t>(header[i]); };
    const auto read16 = [&](size_t i) { return at(i) | at(i + 1) << 8; };
    const auto read32 = [&](size_t i) { return read16(i) | read16(i + 2) << 16; };
    if (got < 18 || header[0] != 'B' || header[1] != 'M')
        return false;
    if (read32(14) == 12) {
        *width = read16(18);
        *height = read16(20);
        return got >= 22;
    }
    *width = static_cast<int32_t>(read32(18));
    *height = static_cast<int32_t>(read32(22));  // negative for a picture stored top row first
    return got >= 26;
}

}  // namespace

SDL_Surface* DecodePicture(SDL_RWops* stream)
{
    if (stream == nullptr)
        return nullptr;
    int64_t width = 0, height = 0;
    const bool fits = ReadPictureSize(stream, &width, &height) && std::llabs(width) <= kWidestSheet &&
                      std::llabs(height) <= kTallestSheet;
    if (!fits) {
        SDL_RWclose(stream);
        return nullptr;
    }
    return SDL_LoadBMP_RW(stream, 1);
}

CanvasHandle NewCanvas(CanvasHandle reference)
{
    return new PlatformCanvas{nullptr, reference->pixelFormat};
}

void FreeCanvas(CanvasHandle canvas) { delete canvas; }

PictureHandle LoadResourcePicture(ModuleHandle, CanvasHandle reference, int32_t resourceId, uint32_t* errorCode)
{
    const std::span<const uint8_t> file = LookUpResource(ResourceType::kBitmap, resourceId);
    PlatformPicture* picture = nullptr;
    if (!file.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
        picture = ConvertedPicture(DecodePicture(stream), reference->pixelFormat);
        ForgetResourcePages(file);  // converted once; the stored picture is not needed again
    }
    if (picture == nullptr)
        *errorCode = kResourceNotFound;
    return picture;
}

PictureHandle MakeBlankPicture(CanvasHandle reference, int32_t width, int32_t height)
{
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, reference->pixelFormat);
    if (pixels != nullptr)
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    return new PlatformPicture{pixels};
}

void FreePicture(PictureHandle picture)
{
    if (picture == nullptr)
        return;
    SDL_FreeSurface(picture->pixels);
    delete picture;
}

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture) { return SelectInto(*canvas, picture); }

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    *width = picture != nullptr ? picture->pixels->w : 0;
    *height = picture != nullptr ? picture->pixels->h : 0;
}

CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    SDL_Surface* pixels = WindowPixels(window);
    g_windowPicture.pixels = pixels;
    g_windowCanvas.selected = pixels != nullptr ? &g_windowPicture : nullptr;
    if (pixels != nullptr)
        g_windowCanvas.pixelFormat = pixels->format->format;
    return &g_windowCanvas;
}

void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    SDL_Surface* target = PixelsOf(to);
    SDL_Surface* source = PixelsOf(from);
    if (target == nullptr || source == nullptr)
        return;
    if (source->format->format != target->format->format || source->format->BytesPerPixel != 4) {
        SDL_Rect sourceRect = {fromX, fromY, width, height};
        SDL_Rect targetRect = {toX, toY, width, height};
        SDL_BlitSurface(source, &sourceRect, target, &targetRect);  // clips both rectangles
        return;
    }
    CopyArea area = {toX, toY, width, height, fromX, fromY};
    if (!ClipCopy(area, source->w, source->h, target->w, target->h))
        return;
    // Both pictures share one 32-bit format, so a copy is rows of plain bytes; a frame makes
    // over two hundred small copies, where a general blit's set-up would cost more than they do.
    const size_t rowBytes = static_cast<size_t>(area.width) * 4;
    const auto* in = static_cast<const uint8_t*>(source->pixels) + area.fromY * source->pitch + area.fromX * 4;
    auto* out = static_cast<uint8_t*>(target->pixels) + area.toY * target->pitch + area.toX * 4;
    CopyRows(out, static_cast<size_t>(target->pitch), in, static_cast<size_t>(source->pitch), rowBytes, area.height);
}

void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey)
{
    SDL_Surface* target = PixelsOf(to);
    if (target == nullptr || right <= left || bottom <= top)
        return;
    const Uint8 level = static_cast<Uint8>(grey);
    const Uint32 colour = SDL_MapRGB(target->format, level, level, level);
    for (const Edge& edge : OutlineEdges(left, top, right, bottom)) {
        const SDL_Rect rect = {edge.x, edge.y, edge.width, edge.height};
        SDL_FillRect(target, &rect, colour);
    }
}

// Each colour a whole byte of a four-byte pixel; where it lies in memory follows the byte order.
int32_t ByteOfShift(Uint8 shift)
{
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
}

bool ReadCanvasPixels(CanvasHandle canvas, int32_t width, int32_t height, PixelRows* rows)
{
    const SDL_Surface* pixels = PixelsOf(canvas);
    if (pixels == nullptr || pixels->w < width || pixels->h < height)
        return false;
    const SDL_PixelFormat* format = pixels->format;
    const bool byteColours = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
                             format->Bloss == 0 && format->Rshift % 8 == 0 && format->Gshift % 8 == 0 &&
                             format->Bshift % 8 == 0;
    if (!byteColours)
        return false;
    *rows = {static_cast<const uint8_t*>(pixels->pixels), pixels->pitch, 4, ByteOfShift(format->Rshift),
             ByteOfShift(format->Gshift), ByteOfShift(format->Bshift)};
    return true;
}
