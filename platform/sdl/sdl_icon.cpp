// SPDX-License-Identifier: MIT
// SDL backend: reading the window's icon from the icon resource, an icon file.
//
// An icon file is a 6-byte header and a 16-byte entry per image, each entry giving where its
// image lies in the file; an image is a 40-byte (or longer) picture header, the palette the
// header declares, the colour indices bottom row first, then the transparency mask.
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr size_t kFileHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr size_t kPictureHeaderBytes = 40;
constexpr int32_t kLargestSide = 256;

// Numbers in the file are little-endian.
uint32_t Read16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8;
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at)
{
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// The bytes of the first image, or none when the entry points outside the file.
std::span<const uint8_t> FirstImage(std::span<const uint8_t> ico)
{
    if (ico.size() < kFileHeaderBytes + kEntryBytes || Read16(ico, 0) != 0 || Read16(ico, 2) != 1 ||
        Read16(ico, 4) == 0)
        return {};
    const size_t bytes = Read32(ico, kFileHeaderBytes + 8);
    const size_t offset = Read32(ico, kFileHeaderBytes + 12);
    if (offset > ico.size() || bytes > ico.size() - offset)
        return {};
    return ico.subspan(offset, bytes);
}

// What the picture header says, and where each part of the image lies.
struct IconLayout {
    int32_t width, height, bitsPerPixel;
    size_t paletteAt, colours;
    size_t indicesAt, indexRowBytes;
    size_t maskAt, maskRowBytes;
};

bool LayOut(std::span<const uint8_t> image, IconLayout* layout)
{
    if (image.size() < kPictureHeaderBytes)
        return false;
    const size_t headerBytes = Read32(image, 0);
    const auto width = static_cast<int32_t>(Read32(image, 4));
    const auto storedHeight = static_cast<int32_t>(Read32(image, 8));  // the colours and the mask
    const auto bits = static_cast<int32_t>(Read16(image, 14));
    const uint32_t compression = Read32(image, 16);
    const uint32_t coloursUsed = Read32(image, 32);
    if (headerBytes < kPictureHeaderBytes || headerBytes > image.size() || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8) || width < 1 || width > kLargestSide || storedHeight < 2 ||
        storedHeight > 2 * kLargestSide || storedHeight % 2 != 0)
        return false;
    const size_t mostColours = size_t{1} << bits;
    const size_t colours = coloursUsed == 0 ? mostColours : coloursUsed;
    if (colours > mostColours)
        return false;
    layout->width = width;
    layout->height = storedHeight / 2;
    layout->bitsPerPixel = bits;
    layout->paletteAt = headerBytes;
    layout->colours = colours;
    layout->indicesAt = headerBytes + 4 * colours;
    layout->indexRowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    layout->maskAt = layout->indicesAt + layout->indexRowBytes * static_cast<size_t>(layout->height);
    layout->maskRowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
    // Every size here is far below 2^32, so the sums cannot wrap.
    return layout->maskAt + layout->maskRowBytes * static_cast<size_t>(layout->height) <= image.size();
}

uint32_t IndexAt(std::span<const uint8_t> image, const IconLayout& layout, int32_t storedRow, int32_t x)
{
    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(layout.bitsPerPixel);
    const size_t rowAt = layout.indicesAt + static_cast<size_t>(storedRow) * layout.indexRowBytes;
    const uint8_t byte = image[rowAt + bit / 8];
    const int32_t shift = 8 - layout.bitsPerPixel - static_cast<int32_t>(bit % 8);
    return (byte >> shift) & ((1u << layout.bitsPerPixel) - 1);
}

bool IsTransparent(std::span<const uint8_t> image, const IconLayout& layout, int32_t storedRow, int32_t x)
{
    const uint8_t byte = image[layout.maskAt + static_cast<size_t>(storedRow) * layout.maskRowBytes +
                               static_cast<size_t>(x) / 8];
    return ((byte >> (7 - x % 8)) & 1) != 0;
}

// One icon pixel as RGBA bytes; false for an index past the palette.
bool PixelAt(std::span<const uint8_t> image, const IconLayout& layout, int32_t x, int32_t y, uint8_t rgba[4])
{
    const int32_t storedRow = layout.height - 1 - y;  // stored bottom row first
    const uint32_t index = IndexAt(image, layout, storedRow, x);
    if (index >= layout.colours)
        return false;
    const uint8_t* entry = image.data() + layout.paletteAt + 4 * index;  // blue, green, red, unused
    rgba[0] = entry[2];
    rgba[1] = entry[1];
    rgba[2] = entry[0];
    rgba[3] = IsTransparent(image, layout, storedRow, x) ? 0 : 255;
    return true;
}

}  // namespace

SDL_Surface* ReadIcon(std::span<const uint8_t> ico, int32_t scale)
{
    const std::span<const uint8_t> image = FirstImage(ico);
    IconLayout layout{};
    if (image.empty() || scale < 1 || !LayOut(image, &layout))
        return nullptr;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, layout.width * scale, layout.height * scale, 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return nullptr;
    for (int32_t y = 0; y < icon->h; ++y) {
        auto* row = static_cast<uint8_t*>(icon->pixels) + y * icon->pitch;
        for (int32_t x = 0; x < icon->w; ++x) {
            if (!PixelAt(image, layout, x / scale, y / scale, row + 4 * x)) {
                SDL_FreeSurface(icon);
                return nullptr;
            }
        }
    }
    return icon;
}
