// SPDX-License-Identifier: MIT
// The checksum of a frame's colours: its values as its definition gives them, the same whatever
// the layout the pixels lie in, and a different one for any pixel changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/checksums.h"

namespace {

struct Colour {
    uint8_t red, green, blue;
};

// A pattern with no two neighbours alike.
Colour ColourAt(int32_t x, int32_t y)
{
    return {static_cast<uint8_t>(7 * x + 13 * y), static_cast<uint8_t>(x * y + 5), static_cast<uint8_t>((3 * x) ^ y)};
}

// Pixels of `width` x `height` in a layout: `pixelBytes` bytes a pixel, each colour at its
// byte, `padding` spare bytes after each row, every other byte 0xA5.
struct Layout {
    const char* name;
    int32_t pixelBytes, redByte, greenByte, blueByte, padding;
};

struct Picture {
    std::vector<uint8_t> bytes;
    PixelRows rows;
};

template <typename ColourOf>
Picture Lay(const Layout& layout, int32_t width, int32_t height, ColourOf colourAt)
{
    const int32_t stride = width * layout.pixelBytes + layout.padding;
    Picture picture{std::vector<uint8_t>(static_cast<size_t>(stride * height), 0xA5), {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = picture.bytes.data() + y * stride + x * layout.pixelBytes;
            const Colour colour = colourAt(x, y);
            pixel[layout.redByte] = colour.red;
            pixel[layout.greenByte] = colour.green;
            pixel[layout.blueByte] = colour.blue;
        }
    picture.rows = {picture.bytes.data(), stride, layout.pixelBytes, layout.redByte, layout.greenByte,
                    layout.blueByte};
    return picture;
}

const Layout kLayouts[] = {
    {"blue, green, red, spare (Linux and Windows)", 4, 2, 1, 0, 0},
    {"red, green, blue, alpha (the browser)", 4, 0, 1, 2, 0},
    {"red, green, blue (a screenshot)", 3, 0, 1, 2, 0},
    {"spare, red, green, blue", 4, 1, 2, 3, 0},
    {"blue, green, red, spare, rows padded", 4, 2, 1, 0, 12},
    {"red, green, blue, alpha, rows padded", 4, 0, 1, 2, 8},
};

const struct {
    const char* name;
    ChecksumCode code;
} kCodes[] = {
    {"scalar", ChecksumCode::kScalar},
    {"SSE2", ChecksumCode::kSse2},
    {"AVX2", ChecksumCode::kAvx2},
};

// The values were worked out with the definition in app/checksums.h, step by step, apart from
// this code: pixels 0x00RRGGBB, two to a word, the words dealt to eight lanes in turn. Every
// code this machine has must give them, and ColourChecksum, whichever code it takes.
TEST(ColourChecksum, HasTheValuesItsDefinitionGivesInEveryLayoutByEveryCode)
{
    const struct {
        const char* name;
        int32_t width, height;
        uint64_t checksum;
    } cases[] = {
        {"one pixel, alone in its word", 1, 1, 0x79d45ee9e511c744u},
        {"a row of three: a word and a pixel alone", 3, 1, 0xd42314cf7a222c5cu},
        {"two rows of 17: the second starts at the second lane", 17, 2, 0x9987a5b0b1bb74ecu},
        {"two rows of 32: two whole rounds of the lanes each", 32, 2, 0xc2a9156c20a3a1c4u},
        {"three rows as wide as the frame", 480, 3, 0x96c2466f562554bau},
    };
    for (const auto& c : cases)
        for (const Layout& layout : kLayouts) {
            const Picture picture = Lay(layout, c.width, c.height, ColourAt);
            EXPECT_EQ(ColourChecksum(picture.rows, c.width, c.height), c.checksum) << c.name << ", " << layout.name;
            for (const auto& code : kCodes) {
                if (HasChecksumCode(code.code)) {
                    EXPECT_EQ(ColourChecksumBy(code.code, picture.rows, c.width, c.height), c.checksum)
                        << c.name << ", " << layout.name << ", " << code.name;
                }
            }
        }
}

// The scalar code is everywhere; SSE2 on every x86-64 processor, whose builds must have it.
TEST(ColourChecksum, HasTheCodesItsProcessorHas)
{
    EXPECT_TRUE(HasChecksumCode(ChecksumCode::kScalar));
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_TRUE(HasChecksumCode(ChecksumCode::kSse2));
    EXPECT_EQ(HasChecksumCode(ChecksumCode::kAvx2), __builtin_cpu_supports("avx2") != 0);
#endif
}

// Every code agrees on rows of every width from 1 to 40 with a stride that leaves them unaligned,
// in the layouts the vector codes read, so that rounds, words and a pixel alone all meet.
TEST(ColourChecksum, EveryCodeAgreesWithTheScalarCodeAtEveryWidth)
{
    for (const Layout& layout : {kLayouts[0], kLayouts[1], kLayouts[4], kLayouts[5]})
        for (int32_t width = 1; width <= 40; ++width) {
            constexpr int32_t kHeight = 3;
            const Picture picture = Lay(layout, width, kHeight, ColourAt);
            const uint64_t scalar = ColourChecksumBy(ChecksumCode::kScalar, picture.rows, width, kHeight);
            for (const auto& code : kCodes) {
                if (HasChecksumCode(code.code)) {
                    EXPECT_EQ(ColourChecksumBy(code.code, picture.rows, width, kHeight), scalar)
                        << layout.name << ", width " << width << ", " << code.name;
                }
            }
        }
}

// A run of frames, each differing from the one before from a row on, and each told the first row
// that may differ: where the kept rows can be taken from the last frame and where they cannot.
TEST(NextFrameChecksum, IsTheWholeFramesChecksumWhateverRowsItKeeps)
{
    const struct {
        const char* name;
        int32_t layout, width, height;
        int32_t changedFrom;  // the rows from here on differ from those of the frame before
        int32_t told;         // the first changed row the checksum is told
    } frames[] = {
        {"the first frame", 0, 33, 24, 0, 0},
        {"the rows from the eighth changed", 0, 33, 24, 7, 7},
        {"the last row alone changed", 0, 33, 24, 23, 23},
        {"nothing changed", 0, 33, 24, 24, 24},
        {"nothing changed, told of a row past the last", 0, 33, 24, 24, 99},
        {"every row changed", 0, 33, 24, 0, 0},
        {"a row narrower, told its top rows are those of the last", 0, 32, 24, 5, 5},
        {"another layout, told its top rows are those of the last", 1, 32, 24, 5, 5},
        {"the rows from the middle changed in that layout", 1, 32, 24, 12, 12},
        {"a layout of three bytes a pixel", 2, 32, 24, 3, 3},
        {"the rows from the second changed in that layout", 2, 32, 24, 1, 1},
        {"a row shorter, told nothing changed", 2, 32, 23, 23, 23},
    };
    std::vector<int32_t> tintOfRow;
    for (const auto& f : frames) {
        tintOfRow.resize(static_cast<size_t>(f.height));
        for (int32_t y = f.changedFrom; y < f.height; ++y)
            tintOfRow[static_cast<size_t>(y)] += 1;
        const Picture picture = Lay(kLayouts[f.layout], f.width, f.height, [&](int32_t x, int32_t y) {
            Colour colour = ColourAt(x, y);
            colour.red = static_cast<uint8_t>(colour.red + 31 * tintOfRow[static_cast<size_t>(y)]);
            return colour;
        });
        EXPECT_EQ(NextFrameChecksum(picture.rows, f.width, f.height, f.told),
                  ColourChecksum(picture.rows, f.width, f.height))
            << f.name;
    }
}

// A changed pixel, or two that trade places, anywhere: in each lane and at the ends of rows.
TEST(ColourChecksum, AnyPixelChangedChangesIt)
{
    constexpr int32_t kWidth = 48, kHeight = 5, kPixels = kWidth * kHeight;
    for (const Layout& layout : kLayouts) {
        const uint64_t whole = ColourChecksum(Lay(layout, kWidth, kHeight, ColourAt).rows, kWidth, kHeight);
        for (int32_t at = 0; at < kPixels; ++at) {
            const Picture changed = Lay(layout, kWidth, kHeight, [&](int32_t x, int32_t y) {
                Colour colour = ColourAt(x, y);
                if (y * kWidth + x == at)
                    colour.blue ^= 1;
                return colour;
            });
            EXPECT_NE(ColourChecksum(changed.rows, kWidth, kHeight), whole) << layout.name << ", pixel " << at;
            const int32_t next = (at + 1) % kPixels;
            const Picture swapped = Lay(layout, kWidth, kHeight, [&](int32_t x, int32_t y) {
                const int32_t k = y * kWidth + x;
                const int32_t from = k == at ? next : k == next ? at : k;
                return ColourAt(from % kWidth, from / kWidth);
            });
            EXPECT_NE(ColourChecksum(swapped.rows, kWidth, kHeight), whole)
                << layout.name << ", pixel " << at << " and the next swapped";
        }
    }
}

}  // namespace
