// SPDX-License-Identifier: MIT
// Checksums of composed frames, taken from the back buffer's colours so that every build agrees
// whatever its pixel format.
#include "app/checksums.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/surface.h"
#include "replay/journal.h"

namespace {

// The lines not yet written, and where they go: for a live game, a file open from the start.
std::string g_lines;
std::string g_path;
std::FILE* g_liveFile = nullptr;
bool g_liveFailed = false;
uint32_t g_lastWriteTick = 0;
std::vector<uint8_t> g_rgb;

constexpr uint32_t kWriteEveryMs = 250;

std::string CannotWrite(const std::string& path, int error)
{
    return "cannot write " + path + ": " + WhyFileFails(path.c_str(), error);
}

// Writes the held lines to the open file; false, with errno set, when they do not all go.
bool WriteHeldLines(std::FILE* file)
{
    errno = 0;
    const bool written = std::fputs(g_lines.c_str(), file) >= 0 && std::fflush(file) == 0;
    g_lines.clear();
    return written;
}

// A live game goes on when its lines cannot be written; the player is told at once.
void WriteLiveLines(uint32_t tick)
{
    g_lastWriteTick = tick;
    if (WriteHeldLines(g_liveFile))
        return;
    std::fprintf(stderr, "Lodestack: %s could not be written: %s\n", g_path.c_str(), std::strerror(errno));
    std::fclose(g_liveFile);
    g_liveFile = nullptr;
    g_liveFailed = true;
}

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

void NoteFrameChecksum(uint32_t frame, uint32_t tick)
{
    g_rgb.resize(static_cast<size_t>(g_clientWidth) * static_cast<size_t>(g_clientHeight) * 3);
    const bool read = ReadCanvasRgb(g_backBuffer.DeviceContext(), g_clientWidth, g_clientHeight, g_rgb.data());
    char line[64];
    if (read)
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " %016" PRIx64 "\n", frame, tick,
                      ColourChecksum(g_rgb.data(), g_rgb.size()));
    else
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " no-picture\n", frame, tick);
    if (g_liveFailed)
        return;
    g_lines += line;
    if (g_liveFile != nullptr && tick - g_lastWriteTick >= kWriteEveryMs)
        WriteLiveLines(tick);
}

bool StartChecksums(const char* path, bool live, std::string* fault)
{
    g_path = path;
    g_lines.clear();
    g_liveFailed = false;
    if (!live)
        return true;
    g_liveFile = std::fopen(path, "wb");
    if (g_liveFile == nullptr) {
        *fault = CannotWrite(path, errno);
        return false;
    }
    return true;
}

bool LiveChecksumsFailed() { return g_liveFailed; }

std::string ScoreLine(uint32_t score, uint32_t level)
{
    return "score " + std::to_string(score) + " level " + std::to_string(level) + "\n";
}

std::string CutLine(size_t byte, uint32_t tick)
{
    return "cut at byte " + std::to_string(byte) + " tick " + std::to_string(tick) + "\n";
}

bool EndChecksums(const std::string& lastLine, std::string* fault)
{
    if (g_liveFailed)
        return true;  // said already, when it failed
    std::FILE* file = g_liveFile != nullptr ? g_liveFile : std::fopen(g_path.c_str(), "wb");
    g_liveFile = nullptr;
    if (file == nullptr) {
        *fault = CannotWrite(g_path, errno);
        return false;
    }
    g_lines += lastLine;
    const bool written = WriteHeldLines(file);
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        *fault = CannotWrite(g_path, written ? errno : error);
        return false;
    }
    return true;
}
