// SPDX-License-Identifier: MIT
// SDL backend of the seam: pictures as SDL surfaces in the window's pixel format, canvases, the
// window's canvas, and the two drawing primitives.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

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

// The pictures loaded while the first frame is made and not yet decoded, in the order loaded.
bool g_picturesWait = false;
std::vector<PlatformPicture*> g_waitingPictures;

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

// The layout of a plain picture: where its palette and its rows lie in the file.
struct PlainLayout {
    int32_t width, height, bits, colours;
    const uint8_t* palette;
    const uint8_t* bottomRow;
    size_t stride;
};

uint32_t Read32(std::span<const uint8_t> file, size_t at)
{
    return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
           static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}

uint32_t Read16(std::span<const uint8_t> file, size_t at)
{
    return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8;
}

// Whether every index of the rows lies in the palette (SDL refuses a picture where one does not).
// A palette of 256 colours holds every index there is, and its rows need no reading.
bool IndicesInPalette(const PlainLayout& layout)
{
    if (layout.colours >= 256)
        return true;
    uint8_t largest = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* row = layout.bottomRow + static_cast<size_t>(y) * layout.stride;
        for (int32_t x = 0; x < layout.width; ++x)
            largest = std::max(largest, row[x]);
    }
    return largest < layout.colours;
}

// The header read as a plain picture's, or false where the picture is of another kind or does
// not lie wholly inside the file. Its indices are not looked at.
bool ReadPlainLayout(std::span<const uint8_t> file, PlainLayout* layout)
{
    constexpr size_t kHeaderEnd = 14 + 40;
    if (file.size() < kHeaderEnd || file[0] != 'B' || file[1] != 'M' || Read32(file, 14) != 40 ||
        Read16(file, 26) != 1 || Read32(file, 30) != 0)
        return false;
    const auto width = static_cast<int32_t>(Read32(file, 18)), height = static_cast<int32_t>(Read32(file, 22));
    const auto bits = static_cast<int32_t>(Read16(file, 28));
    const uint32_t used = Read32(file, 46), offset = Read32(file, 10);
    if (width <= 0 || width > kWidestSheet || height <= 0 || height > kTallestSheet || (bits != 8 && bits != 24))
        return false;
    const int32_t colours = bits == 8 ? (used == 0 ? 256 : static_cast<int32_t>(used)) : 0;
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    if (colours > 256 || kHeaderEnd + 4 * static_cast<size_t>(colours) > offset ||
        offset + stride * static_cast<size_t>(height) > file.size())
        return false;
    *layout = {width, height, bits, colours, file.data() + kHeaderEnd, file.data() + offset, stride};
    return true;
}

// A format of four bytes a pixel, one for each colour and none for alpha.
bool IsPlainFormat(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 4 && format.Amask == 0 && format.Rloss == 0 && format.Gloss == 0 &&
           format.Bloss == 0;
}

// The picture's pixels in `pixelFormat`; null only where there is no memory for them.
SDL_Surface* DecodePlain(const PlainLayout& layout, uint32_t pixelFormat)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, pixelFormat);
    if (target == nullptr)
        return nullptr;
    SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);
    // The shifts held apart from the format, which the compiler would otherwise read again after
    // every pixel written.
    const int32_t red = target->format->Rshift, green = target->format->Gshift, blue = target->format->Bshift;
    const auto pixelOf = [=](const uint8_t* bgr) {
        return static_cast<uint32_t>(bgr[2]) << red | static_cast<uint32_t>(bgr[1]) << green |
               static_cast<uint32_t>(bgr[0]) << blue;
    };
    uint32_t palette[256] = {};
    for (int32_t i = 0; i < layout.colours; ++i)
        palette[i] = pixelOf(layout.palette + 4 * i);
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* in = layout.bottomRow + static_cast<size_t>(layout.height - 1 - y) * layout.stride;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
        if (layout.bits == 8)
            for (int32_t x = 0; x < layout.width; ++x)
                out[x] = palette[in[x]];
        else
            for (int32_t x = 0; x < layout.width; ++x)
                out[x] = pixelOf(in + 3 * x);
    }
    return target;
}

// The layout of `file` where it is a plain picture, to decode into `pixelFormat`.
bool PlainLayoutFor(std::span<const uint8_t> file, uint32_t pixelFormat, PlainLayout* layout)
{
    SDL_PixelFormat* format = SDL_AllocFormat(pixelFormat);
    const bool plainFormat = format != nullptr && IsPlainFormat(*format);
    SDL_FreeFormat(format);
    return plainFormat && ReadPlainLayout(file, layout) && (layout->bits == 24 || IndicesInPalette(*layout));
}

// The waiting picture's pixels, decoded now: its layout was found plain when it was loaded.
void DecodeNow(PlatformPicture* picture)
{
    const std::span<const uint8_t> file = std::exchange(picture->waitingFile, {});
    PlainLayout layout{};
    if (ReadPlainLayout(file, &layout))
        picture->pixels = DecodePlain(layout, picture->pixelFormat);
    ForgetResourcePages(file);
    std::erase(g_waitingPictures, picture);
}

SDL_Surface* PixelsOf(CanvasHandle canvas)
{
    if (canvas == nullptr || canvas->selected == nullptr)
        return nullptr;
    if (!canvas->selected->waitingFile.empty())
        DecodeNow(canvas->selected);
    return canvas->selected->pixels;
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

SDL_Surface* DecodePlainPicture(std::span<const uint8_t> file, uint32_t pixelFormat)
{
    PlainLayout layout{};
    return PlainLayoutFor(file, pixelFormat, &layout) ? DecodePlain(layout, pixelFormat) : nullptr;
}

void LetPicturesWait() { g_picturesWait = true; }

void DecodeWaitingPictures()
{
    g_picturesWait = false;
    while (!g_waitingPictures.empty())
        DecodeNow(g_waitingPictures.front());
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
    PlainLayout layout{};
    const bool plain = PlainLayoutFor(file, reference->pixelFormat, &layout);
    // Its decoding waits where it may: only a lack of memory could make it fail, and say so.
    if (plain && g_picturesWait) {
        picture = new PlatformPicture{nullptr, file, layout.width, layout.height, reference->pixelFormat};
        g_waitingPictures.push_back(picture);
        return picture;
    }
    if (plain) {
        SDL_Surface* pixels = DecodePlain(layout, reference->pixelFormat);
        picture = pixels != nullptr ? new PlatformPicture{pixels} : nullptr;
    } else if (!file.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
        picture = ConvertedPicture(DecodePicture(stream), reference->pixelFormat);
    }
    ForgetResourcePages(file);  // converted once; the stored picture is not needed again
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
    std::erase(g_waitingPictures, picture);
    SDL_FreeSurface(picture->pixels);
    delete picture;
}

PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture) { return SelectInto(*canvas, picture); }

void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height)
{
    const bool decoded = picture != nullptr && picture->pixels != nullptr;
    *width = decoded ? picture->pixels->w : picture != nullptr ? picture->width : 0;
    *height = decoded ? picture->pixels->h : picture != nullptr ? picture->height : 0;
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
