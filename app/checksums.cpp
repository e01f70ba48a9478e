// SPDX-License-Identifier: MIT
// Checksums of composed frames, taken from the back buffer's colours where they lie, so that
// every build agrees whatever its pixel format.
#include "app/checksums.h"
#include "app/checksum_vectors.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/surface.h"
#include "replay/journal.h"
#include "seam/files.h"

const char* const kChecksumName = "lanes8";

namespace {

// The lines not yet written, and where they go: for a live game, a file open from the start.
std::string g_lines;
std::string g_path;
std::FILE* g_liveFile = nullptr;
bool g_liveFailed = false;
uint32_t g_lastWriteTick = 0;

constexpr int32_t kLanes = kChecksumLanes;
constexpr uint64_t kLaneFactor = 0x9E3779B97F4A7C15u;  // odd, so each step can be undone

using Lanes = ChecksumLanes;

constexpr Lanes kStart = {{kLaneFactor * 1, kLaneFactor * 2, kLaneFactor * 3, kLaneFactor * 4, kLaneFactor * 5,
                           kLaneFactor * 6, kLaneFactor * 7, kLaneFactor * 8},
                          0};

uint64_t Load64(const uint8_t* at)
{
    uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One pixel as 0x00RRGGBB, read byte by byte as its layout says.
uint64_t OnePixel(const PixelRows& layout, const uint8_t* at)
{
    return uint64_t{at[layout.redByte]} << 16 | uint64_t{at[layout.greenByte]} << 8 | at[layout.blueByte];
}

// Two pixels side by side as one word, the left one low, for each of the layouts rows come in.
struct AnyLayout {
    const PixelRows& layout;
    uint64_t operator()(const uint8_t* at) const
    {
        return OnePixel(layout, at) | OnePixel(layout, at + layout.pixelBytes) << 32;
    }
};
// Blue, green, red and a fourth byte, as the Linux and Windows programs hold them.
struct BlueFirst {
    uint64_t operator()(const uint8_t* at) const { return Load64(at) & 0x00FFFFFF00FFFFFFu; }
};
// Red, green, blue and alpha, as the browser holds them.
struct RedFirst {
    uint64_t operator()(const uint8_t* at) const
    {
        const uint64_t bytes = Load64(at);
        return (bytes & 0x0000FF000000FF00u) | (bytes & 0x000000FF000000FFu) << 16 |
               (bytes >> 16 & 0x000000FF000000FFu);
    }
};

void Take(Lanes& lanes, uint64_t word)
{
    uint64_t& lane = lanes.lane[lanes.words++ % kLanes];
    lane = (lane ^ word) * kLaneFactor;
}

// One row: whole rounds of the eight lanes in registers while a round starts with the row (by
// the vector code where there is one), the rest a word at a time.
template <typename TwoPixels>
void TakeRow(Lanes& lanes, const PixelRows& layout, const uint8_t* row, int32_t width, TwoPixels twoPixels,
             TakeWholeRows vectorRows)
{
    const int32_t step = 2 * layout.pixelBytes;
    int32_t x = 0;
    if (lanes.words % kLanes == 0 && vectorRows != nullptr) {
        const int32_t rounds = width / (2 * kLanes);
        vectorRows(lanes, row, 0, 1, rounds, nullptr);
        x = rounds * 2 * kLanes;
    } else if (lanes.words % kLanes == 0) {
        uint64_t h0 = lanes.lane[0], h1 = lanes.lane[1], h2 = lanes.lane[2], h3 = lanes.lane[3];
        uint64_t h4 = lanes.lane[4], h5 = lanes.lane[5], h6 = lanes.lane[6], h7 = lanes.lane[7];
        for (; x + 2 * kLanes <= width; x += 2 * kLanes) {
            const uint8_t* at = row + static_cast<ptrdiff_t>(x) * layout.pixelBytes;
            h0 = (h0 ^ twoPixels(at)) * kLaneFactor;
            h1 = (h1 ^ twoPixels(at + step)) * kLaneFactor;
            h2 = (h2 ^ twoPixels(at + 2 * step)) * kLaneFactor;
            h3 = (h3 ^ twoPixels(at + 3 * step)) * kLaneFactor;
            h4 = (h4 ^ twoPixels(at + 4 * step)) * kLaneFactor;
            h5 = (h5 ^ twoPixels(at + 5 * step)) * kLaneFactor;
            h6 = (h6 ^ twoPixels(at + 6 * step)) * kLaneFactor;
            h7 = (h7 ^ twoPixels(at + 7 * step)) * kLaneFactor;
        }
        lanes = {{h0, h1, h2, h3, h4, h5, h6, h7}, lanes.words + static_cast<uint64_t>(x / 2)};
    }
    for (; x + 1 < width; x += 2)
        Take(lanes, twoPixels(row + static_cast<ptrdiff_t>(x) * layout.pixelBytes));
    if (x < width)
        Take(lanes, OnePixel(layout, row + static_cast<ptrdiff_t>(x) * layout.pixelBytes));
}

// The lanes as each row began, of the last frame whose checksum NextFrameChecksum took.
struct RowStarts {
    PixelRows layout;  // its pixels' layout and size; `first` and `stride` do not matter
    int32_t width, height;
    std::vector<Lanes> lanes;
    Lanes end;  // after its last row
};
RowStarts g_rowStarts = {};

// The next frame's checksum takes every row.
void ForgetLastFrame()
{
    g_rowStarts = {};
}

// The lanes after rows `fromRow` to `height` - 1, from `start` as row `fromRow` begins, noting
// in `rowStarts` (where given) the lanes as each row begins. Rows of whole rounds, as a frame's
// are, go to the vector code all at once.
template <typename TwoPixels>
Lanes TakeRows(const PixelRows& pixels, int32_t width, int32_t height, TwoPixels twoPixels, TakeWholeRows vectorRows,
               int32_t fromRow, const Lanes& start, Lanes* rowStarts)
{
    Lanes lanes = start;
    if (vectorRows != nullptr && width % (2 * kLanes) == 0 && lanes.words % kLanes == 0 && fromRow < height) {
        vectorRows(lanes, pixels.first + static_cast<ptrdiff_t>(fromRow) * pixels.stride, pixels.stride,
                   height - fromRow, width / (2 * kLanes), rowStarts != nullptr ? rowStarts + fromRow : nullptr);
        return lanes;
    }
    for (int32_t y = fromRow; y < height; ++y) {
        if (rowStarts != nullptr)
            rowStarts[y] = lanes;
        TakeRow(lanes, pixels, pixels.first + static_cast<ptrdiff_t>(y) * pixels.stride, width, twoPixels,
                vectorRows);
    }
    return lanes;
}

Lanes TakeRowsBy(ChecksumCode code, const PixelRows& pixels, int32_t width, int32_t height, int32_t fromRow,
                 const Lanes& start, Lanes* rowStarts)
{
    // Where a pixel's four bytes, read as a little-endian number, hold its colours in a known
    // order, two are read at once.
    const bool fourBytes = pixels.pixelBytes == 4 && std::endian::native == std::endian::little;
    const bool blueFirst = fourBytes && pixels.blueByte == 0 && pixels.greenByte == 1 && pixels.redByte == 2;
    const bool redFirst = fourBytes && pixels.redByte == 0 && pixels.greenByte == 1 && pixels.blueByte == 2;
    if (blueFirst)
        return TakeRows(pixels, width, height, BlueFirst{}, VectorRows(code, false), fromRow, start, rowStarts);
    if (redFirst)
        return TakeRows(pixels, width, height, RedFirst{}, VectorRows(code, true), fromRow, start, rowStarts);
    return TakeRows(pixels, width, height, AnyLayout{pixels}, nullptr, fromRow, start, rowStarts);
}

// A 64-bit mix in which every bit of the input moves every bit of the output.
uint64_t Mix(uint64_t value)
{
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53u;
    return value ^ (value >> 33);
}

uint64_t Fold(const Lanes& lanes)
{
    uint64_t total = lanes.words;
    for (uint64_t lane : lanes.lane)
        total = Mix(total ^ lane);
    return total;
}

ChecksumCode FastestCode()
{
    static const ChecksumCode fastest = HasChecksumCode(ChecksumCode::kAvx2)   ? ChecksumCode::kAvx2
                                        : HasChecksumCode(ChecksumCode::kSse2) ? ChecksumCode::kSse2
                                                                               : ChecksumCode::kScalar;
    return fastest;
}

bool SameLayout(const PixelRows& a, const PixelRows& b)
{
    return a.pixelBytes == b.pixelBytes && a.redByte == b.redByte && a.greenByte == b.greenByte &&
           a.blueByte == b.blueByte;
}

constexpr uint32_t kWriteEveryMs = 250;

bool ToStandardOutput() { return g_path == "-"; }

// How a line names the file: `-` is standard output.
std::string ShownPath() { return ToStandardOutput() ? "standard output" : g_path; }

std::string CannotWrite(int error)
{
    return "cannot write " + ShownPath() + ": " + WhyFileFails(g_path.c_str(), error);
}

std::FILE* OpenLinesFile() { return ToStandardOutput() ? StandardStreamAsBytes(stdout) : std::fopen(g_path.c_str(), "wb"); }

// Standard output stays open for whatever else the program says there.
int CloseLinesFile(std::FILE* file) { return ToStandardOutput() ? std::fflush(file) : std::fclose(file); }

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
    std::fprintf(stderr, "Lodestack: %s could not be written: %s\n", ShownPath().c_str(), std::strerror(errno));
    CloseLinesFile(g_liveFile);
    g_liveFile = nullptr;
    g_liveFailed = true;
}

}  // namespace

uint64_t ColourChecksum(const PixelRows& pixels, int32_t width, int32_t height)
{
    return ColourChecksumBy(FastestCode(), pixels, width, height);
}

bool HasChecksumCode(ChecksumCode code)
{
    return code == ChecksumCode::kScalar || VectorRows(code, false) != nullptr;
}

uint64_t ColourChecksumBy(ChecksumCode code, const PixelRows& pixels, int32_t width, int32_t height)
{
    return Fold(TakeRowsBy(code, pixels, width, height, 0, kStart, nullptr));
}

uint64_t NextFrameChecksum(const PixelRows& pixels, int32_t width, int32_t height, int32_t firstChangedRow)
{
    RowStarts& kept = g_rowStarts;
    const bool sameFrame =
        !kept.lanes.empty() && kept.width == width && kept.height == height && SameLayout(kept.layout, pixels);
    const int32_t fromRow = sameFrame ? std::clamp(firstChangedRow, 0, height) : 0;
    if (!sameFrame)
        kept = {pixels, width, height, std::vector<Lanes>(static_cast<size_t>(std::max(height, 0))), kStart};
    if (fromRow < height) {
        const Lanes start = fromRow == 0 ? kStart : kept.lanes[static_cast<size_t>(fromRow)];
        kept.end = TakeRowsBy(FastestCode(), pixels, width, height, fromRow, start, kept.lanes.data());
    }
    return Fold(kept.end);
}

void NoteFrameChecksum(uint32_t frame, uint32_t tick)
{
    const int32_t firstChangedRow = TakeFirstChangedRow();
    PixelRows pixels{};
    const bool read = ReadCanvasPixels(g_backBuffer.DeviceContext(), kFrameWidth, kFrameHeight, &pixels);
    char line[64];
    if (read) {
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " %s:%016" PRIx64 "\n", frame, tick, kChecksumName,
                      NextFrameChecksum(pixels, kFrameWidth, kFrameHeight, firstChangedRow));
    } else {
        ForgetLastFrame();
        std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " no-picture\n", frame, tick);
    }
    if (g_liveFailed)
        return;
    g_lines += line;
    if (g_liveFile != nullptr && tick - g_lastWriteTick >= kWriteEveryMs)
        WriteLiveLines(tick);
}

void StartChecksums(const char* path)
{
    g_path = path;
    g_lines.clear();
    ForgetLastFrame();
    g_liveFailed = false;
}

bool OpenLiveChecksums(std::string* fault)
{
    g_liveFile = OpenLinesFile();
    if (g_liveFile == nullptr) {
        *fault = CannotWrite(errno);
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
    std::FILE* file = g_liveFile != nullptr ? g_liveFile : OpenLinesFile();
    g_liveFile = nullptr;
    if (file == nullptr) {
        *fault = CannotWrite(errno);
        return false;
    }
    g_lines += lastLine;
    const bool written = WriteHeldLines(file);
    const int error = errno;
    if (CloseLinesFile(file) != 0 || !written) {
        *fault = CannotWrite(written ? errno : error);
        return false;
    }
    return true;
}
