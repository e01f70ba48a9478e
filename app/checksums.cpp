// SPDX-License-Identifier: MIT
// Checksums of composed frames, taken from the back buffer's colours so that every build agrees
// whatever its pixel format.
#include "app/checksums.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "gfx/frame.h"
#include "gfx/surface.h"

namespace {

std::string g_lines;
std::vector<uint8_t> g_rgb;

}  // namespace

uint64_t ColourChecksum(const uint8_t* rgb, size_t size)
{
    uint64_t hash = 0xcbf29ce484222325u;
    constexpr uint64_t kPrime = 0x100000001b3u;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = word << 8 | rgb[at + static_cast<size_t>(i)];
        hash = (hash ^ word) * kPrime;
    }
    for (; at < size; ++at)
        hash = (hash ^ rgb[at]) * kPrime;
    return hash;
}

// The pixels' red, green and blue bytes, row by row.
void ReadRgb(const PixelRows& pixels)
{
    g_rgb.clear();
    for (int32_t y = 0; y < g_clientHeight; ++y)
        for (int32_t x = 0; x < g_clientWidth; ++x) {
            const uint8_t* pixel = pixels.first + y * pixels.stride + x * pixels.pixelBytes;
            g_rgb.insert(g_rgb.end(), {pixel[pixels.redByte], pixel[pixels.greenByte], pixel[pixels.blueByte]});
        }
}

void NoteFrameChecksum(uint32_t frame, uint32_t tick)
{
    PixelRows pixels{};
    const bool read = ReadCanvasPixels(g_backBuffer.DeviceContext(), g_clientWidth, g_clientHeight, &pixels);
    if (read)
        ReadRgb(pixels);
    char line[64];
    if (read)
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " %016" PRIx64 "\n", frame, tick,
                      ColourChecksum(g_rgb.data(), g_rgb.size()));
    else
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " no-picture\n", frame, tick);
    g_lines += line;
}

bool WriteChecksums(const char* path, uint32_t score, uint32_t level, std::string* fault)
{
    char last[64];
    std::snprintf(last, sizeof last, "score %" PRIu32 " level %" PRIu32 "\n", score, level);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        *fault = std::string("cannot write ") + path;
        return false;
    }
    const bool written = std::fputs(g_lines.c_str(), file) >= 0 && std::fputs(last, file) >= 0;
    if (std::fclose(file) != 0 || !written) {
        *fault = std::string("cannot write ") + path;
        return false;
    }
    return true;
}
