// SPDX-License-Identifier: MIT
// The built-in pictures, sounds and icon: their formats, and the colours that must meet on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "res/embedded.h"
#include "res/resource_ids.h"

namespace {

// Looks up built-in resources by type and id and checks their header fields, pixels and samples
// against fixed expectations, working on the raw bytes with no decoding library. U32, U16 and I32
// are the base of it all: they memcpy, so an offset need not be aligned, and they take the host's
// byte order, which must be little-endian like the formats. Bitmap and Wave are views over the
// looked-up bytes and copy nothing. Pixel checks run through Bitmap::At and mostly through
// Uniform, which compares a rectangle with a reference colour often sampled from the picture
// itself. The tests share no changing state, so their order is free.
uint32_t U32(std::span<const uint8_t> b, size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; }
uint16_t U16(std::span<const uint8_t> b, size_t at) { uint16_t v; std::memcpy(&v, &b[at], 2); return v; }
int32_t I32(std::span<const uint8_t> b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The channels go through int because a uint8_t streams as a character: 65 would print as A. The
// stream operator lets gtest show a colour in a failure message.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// An uncompressed bottom-up BMP of 8 or 24 bits a pixel, read just far enough to ask pixels.
struct Bitmap {
    // Borrowed, not owned: the resource bytes must outlive the Bitmap.
    std::span<const uint8_t> bytes;
    // Offsets count from the start of the file, so each includes the 14-byte file header: the
    // width is 4 bytes into the info header, at 14 + 4 = 18.
    int32_t width() const { return I32(bytes, 18); }
    int32_t height() const { return I32(bytes, 22); }
    int bits() const { return U16(bytes, 28); }
    uint32_t compression() const { return U32(bytes, 30); }
    uint32_t paletteSize() const { return U32(bytes, 46); }
    uint32_t headerSize() const { return U32(bytes, 14); }

    // Here y counts down from the top row, although the rows are stored from the bottom up.
    // Nothing is range-checked, so x must lie in 0..width-1 and y in 0..height-1.
    Rgb At(int32_t x, int32_t y) const
    {
        // Stored rows are padded to a multiple of 4 bytes: a 170-pixel row at 8 bits takes (170 +
        // 3) & ~3 = 172 bytes. Without the padding, pixels would drift sideways from row to row.
        const size_t stride = ((width() * bits() / 8) + 3) & ~size_t{3};
        // The field at 10 says where the pixels begin. In a picture 18 high, y = 17 gives row 0 of
        // the data and y = 0 gives row 17.
        const size_t row = U32(bytes, 10) + stride * static_cast<size_t>(height() - 1 - y);
        if (bits() == 24) {
            const size_t at = row + 3 * static_cast<size_t>(x);
            // Pixels are stored blue, green, red, hence the reversed indices.
            return {bytes[at + 2], bytes[at + 1], bytes[at]};
        }
        // At 8 bits the pixel is an index into the palette, which follows both headers with 4
        // bytes an entry. With a 40-byte info header, index 2 is at 14 + 40 + 8 = 62, again blue
        // first.
        const size_t entry = 14 + headerSize() + 4 * size_t{bytes[row + static_cast<size_t>(x)]};
        return {bytes[entry + 2], bytes[entry + 1], bytes[entry]};
    }
};

// An empty lookup result is passed on unchecked, and the Bitmap readers would then index past its
// end, so the id must be one built in as a bitmap.
Bitmap Picture(int32_t id) { return {LookUpResource(ResourceType::kBitmap, id)}; }

TEST(Resources, EveryIdIsBuiltInUnderItsType)
{
    const struct {
        const char* name;
        ResourceType type;
        int32_t id;
        const char* magic;
    } cases[] = {
        {"IDB_PLAYFIELD", ResourceType::kBitmap, IDB_PLAYFIELD, "BM"},
        {"IDB_BLOCK_SHEET", ResourceType::kBitmap, IDB_BLOCK_SHEET, "BM"},
        {"IDB_DIGIT_STRIP", ResourceType::kBitmap, IDB_DIGIT_STRIP, "BM"},
        {"IDB_GAME_OVER", ResourceType::kBitmap, IDB_GAME_OVER, "BM"},
        {"IDB_PAUSE", ResourceType::kBitmap, IDB_PAUSE, "BM"},
        {"IDB_MENU_BACKGROUND", ResourceType::kBitmap, IDB_MENU_BACKGROUND, "BM"},
        {"IDB_MENU_SHEET", ResourceType::kBitmap, IDB_MENU_SHEET, "BM"},
        {"IDR_SOUND_SELECT", ResourceType::kWave, IDR_SOUND_SELECT, "RIFF"},
        {"IDR_SOUND_SPARE", ResourceType::kWave, IDR_SOUND_SPARE, "RIFF"},
        {"IDR_SOUND_CLICK", ResourceType::kWave, IDR_SOUND_CLICK, "RIFF"},
        {"IDI_MAIN_ICON", ResourceType::kIcon, IDI_MAIN_ICON, "\0\0\1\0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = LookUpResource(c.type, c.id);
        // The icon's signature starts with a zero byte, so strlen would return 0 and the
        // comparison would pass for any content. The text signatures give 2 for BM and 4 for RIFF.
        const size_t magicSize = c.type == ResourceType::kIcon ? 4 : std::strlen(c.magic);
        // Fatal, so that the memcmp below cannot read beyond a missing or truncated resource.
        ASSERT_GT(bytes.size(), magicSize);
        EXPECT_EQ(std::memcmp(bytes.data(), c.magic, magicSize), 0);
    }
    // A lookup has to match type and id together: an id that exists as a bitmap must not be found
    // as a sound.
    EXPECT_TRUE(LookUpResource(ResourceType::kWave, IDB_PLAYFIELD).empty()) << "wrong type";
    EXPECT_TRUE(LookUpResource(ResourceType::kBitmap, 103).empty()) << "no such id";
}

TEST(Resources, PicturesHaveTheirSizesAndFormats)
{
    const struct {
        const char* name;
        int32_t id, width, height, bits;
        // The number of entries the header declares, which also sets where the pixels start: 250
        // entries put them at 54 + 1000 = 1054, and a 24-bit picture without a palette has them at
        // 54.
        uint32_t paletteSize;
    } cases[] = {
        {"playfield", IDB_PLAYFIELD, 480, 480, 8, 256},
        {"block sheet", IDB_BLOCK_SHEET, 140, 200, 8, 256},
        {"digit strip", IDB_DIGIT_STRIP, 170, 18, 8, 256},
        {"game over", IDB_GAME_OVER, 198, 59, 8, 256},
        {"pause", IDB_PAUSE, 198, 59, 8, 256},
        {"menu background", IDB_MENU_BACKGROUND, 480, 480, 24, 0},
        {"menu sheet", IDB_MENU_SHEET, 198, 700, 8, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap bmp = Picture(c.id);
        EXPECT_EQ(U32(bmp.bytes, 2), bmp.bytes.size()) << "file size field";
        EXPECT_EQ(bmp.headerSize(), 40u);
        EXPECT_EQ(bmp.width(), c.width);
        EXPECT_EQ(bmp.height(), c.height);
        EXPECT_EQ(bmp.bits(), c.bits);
        EXPECT_EQ(bmp.compression(), 0u);
        EXPECT_EQ(bmp.paletteSize(), c.paletteSize);
        // Worked out from the expected size, not from the header, so the size check below is
        // independent of what the file claims. For the digit strip it is 172, and 1078 + 172 * 18
        // = 4174 bytes in all.
        const size_t stride = ((c.width * c.bits / 8) + 3) & ~3;
        EXPECT_EQ(U32(bmp.bytes, 10), 14 + 40 + 4 * c.paletteSize) << "pixels follow the palette";
        EXPECT_EQ(bmp.bytes.size(), 14 + 40 + 4 * c.paletteSize + stride * c.height);
    }
}

// In pixels from the top left corner, with the right and bottom ends excluded: x = 29 and width =
// 422 cover columns 29 to 450.
struct Rect {
    int32_t x, y, width, height;
};

// Every pixel of `area` in `picture` is `colour`.
::testing::AssertionResult Uniform(const Bitmap& picture, Rect area, Rgb colour)
{
    // Scans row by row and stops at the first pixel that differs, so the message names the topmost
    // one. An area with no pixels counts as uniform.
    for (int32_t y = area.y; y < area.y + area.height; ++y)
        for (int32_t x = area.x; x < area.x + area.width; ++x)
            if (!(picture.At(x, y) == colour)) {
                std::ostringstream out;
                out << "pixel (" << x << ", " << y << ") is " << picture.At(x, y) << ", not " << colour;
                return ::testing::AssertionFailure() << out.str();
            }
    return ::testing::AssertionSuccess();
}

TEST(Resources, DigitsSitOnTheirBoxesColour)
{
    // The strip's top left pixel stands for the digits' background; the boxes the digits are
    // copied onto must have the same colour or a rectangle would show around them.
    const Rgb digitBackground = Picture(IDB_DIGIT_STRIP).At(0, 0);
    for (int32_t d = 0; d < 10; ++d) {
        // Digits are 17 pixels wide and 18 high. These are the bottom left and top right corners
        // of each cell: for digit 3, (51, 17) and (68, 0).
        EXPECT_EQ(Picture(IDB_DIGIT_STRIP).At(17 * d, 17), digitBackground) << "digit " << d;
        EXPECT_EQ(Picture(IDB_DIGIT_STRIP).At(17 * d + 16, 0), digitBackground) << "digit " << d;
    }
    const struct {
        const char* name;
        int32_t picture;
        // Widths are whole digits: 2 * 17 = 34 and 8 * 17 = 136. The start-level entry turns
        // screen coordinates into sheet ones, giving (82, 231), inside the panel that begins at
        // sheet row 150.
        Rect places;
    } cases[] = {
        {"the two level places", IDB_PLAYFIELD, {374, 241, 34, 18}},
        {"the eight score places", IDB_PLAYFIELD, {274, 393, 136, 18}},
        // The start level's places in the Starting Level panel, shown at (143, 232).
        {"the two start-level places", IDB_MENU_SHEET, {225 - 143, 313 - 232 + 150, 34, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Uniform(Picture(c.picture), c.places, digitBackground));
    }
}

TEST(Resources, MarkersSitOnThePanelsColour)
{
    const Bitmap sheet = Picture(IDB_MENU_SHEET);
    // A point in the first panel that serves as the background colour for the whole test.
    const Rgb panel = sheet.At(20, 140);
    // The taller markers end at row 600 + 26 = 626, and the remaining 74 rows reach the sheet's
    // end at 700.
    EXPECT_TRUE(Uniform(sheet, {0, 626, 198, 74}, panel)) << "plain below the markers";
    const struct {
        const char* name;
        Rect sprite;
    } sprites[] = {
        {"main left", {0, 600, 13, 26}}, {"main right", {19, 600, 13, 26}},
        {"difficulty left", {34, 600, 9, 16}}, {"difficulty right", {48, 600, 9, 16}},
    };
    for (const auto& s : sprites) {
        SCOPED_TRACE(s.name);
        // Counts pixels that differ from the background. Without this count an empty marker cell
        // would pass the corner checks below.
        int32_t lit = 0;
        for (int32_t y = s.sprite.y; y < s.sprite.y + s.sprite.height; ++y)
            for (int32_t x = s.sprite.x; x < s.sprite.x + s.sprite.width; ++x)
                lit += sheet.At(x, y) == panel ? 0 : 1;
        EXPECT_GT(lit, 10) << "the bracket is drawn";
        EXPECT_EQ(sheet.At(s.sprite.x, s.sprite.y), panel);
        EXPECT_EQ(sheet.At(s.sprite.x + s.sprite.width - 1, s.sprite.y + s.sprite.height - 1), panel);
    }

    // Where the markers land, the panel shows only its background, so the copy covers no text.
    const struct {
        const char* name;
        // x and y are screen positions, while panelTop is the sheet row at which the panel on show
        // begins: 0 for the main menu's markers, 450 for the difficulty ones.
        int32_t x, y, width, height, panelTop;
    } places[] = {
        {"Start left", 189, 241, 13, 26, 0},      {"Start right", 288, 241, 13, 26, 0},
        {"Level left", 190, 267, 13, 26, 0},      {"Level right", 287, 267, 13, 26, 0},
        {"Controls left", 162, 294, 13, 26, 0},   {"Controls right", 319, 294, 13, 26, 0},
        {"Difficulty left", 160, 323, 13, 26, 0}, {"Difficulty right", 321, 323, 13, 26, 0},
        {"Exit left", 199, 352, 13, 26, 0},       {"Exit right", 272, 352, 13, 26, 0},
        {"Easy left", 181, 295, 9, 16, 450},      {"Easy right", 224, 295, 9, 16, 450},
        {"Normal left", 173, 313, 9, 16, 450},    {"Normal right", 233, 313, 9, 16, 450},
        {"Hard left", 179, 332, 9, 16, 450},      {"Hard right", 225, 332, 9, 16, 450},
        {"Extreme left", 236, 314, 9, 16, 450},   {"Extreme right", 301, 314, 9, 16, 450},
        {"Master left", 238, 333, 9, 16, 450},    {"Master right", 297, 333, 9, 16, 450},
        {"Insane left", 240, 351, 9, 16, 450},    {"Insane right", 296, 351, 9, 16, 450},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        // The panel's screen corner (143, 232) is taken off to get back to the sheet: Easy left
        // lands at x = 181 - 143 = 38, y = 295 - 232 + 450 = 513.
        EXPECT_TRUE(Uniform(sheet, {p.x - 143, p.y - 232 + p.panelTop, p.width, p.height}, panel));
    }
}

TEST(Resources, PanelsHaveTheirFrames)
{
    const Bitmap sheet = Picture(IDB_MENU_SHEET);
    const Rgb frame = sheet.At(0, 0);
    // Guards the checks below: if frame and background were one colour, a sheet with no visible
    // frame would pass them.
    EXPECT_NE(frame, sheet.At(20, 140));
    // The panels are 150 rows high and stacked without gaps, so the last one ends at 600, where
    // the markers begin.
    for (int32_t top : {0, 150, 300, 450}) {
        SCOPED_TRACE("panel at " + std::to_string(top));
        EXPECT_TRUE(Uniform(sheet, {0, top, 198, 2}, frame));
        // The frame is 2 pixels thick, so its lower edge starts at 148 of 150 rows and its right
        // edge at 196 of 198 columns.
        EXPECT_TRUE(Uniform(sheet, {0, top + 148, 198, 2}, frame));
        EXPECT_TRUE(Uniform(sheet, {0, top, 2, 150}, frame));
        EXPECT_TRUE(Uniform(sheet, {196, top, 2, 150}, frame));
    }
    // These two panels are separate 198 by 59 pictures with a frame one pixel thick, so the far
    // edges are row 58 and column 197.
    for (int32_t id : {IDB_GAME_OVER, IDB_PAUSE}) {
        const Bitmap panel = Picture(id);
        const Rgb line = panel.At(0, 0);
        EXPECT_TRUE(Uniform(panel, {0, 0, 198, 1}, line));
        EXPECT_TRUE(Uniform(panel, {0, 58, 198, 1}, line));
        EXPECT_TRUE(Uniform(panel, {0, 0, 1, 59}, line));
        EXPECT_TRUE(Uniform(panel, {197, 0, 1, 59}, line));
    }
}

TEST(Resources, PlayfieldFrameAndDivider)
{
    const Bitmap field = Picture(IDB_PLAYFIELD);
    const Rgb white = {255, 255, 255};
    // The lines at 29 and 450 enclose pixels 30 to 449, and the divider at x = 230 leaves 30 to
    // 229 on the left: 200 by 420 pixels, or 10 by 21 blocks of 20.
    EXPECT_TRUE(Uniform(field, {29, 29, 422, 1}, white));
    EXPECT_TRUE(Uniform(field, {29, 450, 422, 1}, white));
    EXPECT_TRUE(Uniform(field, {29, 29, 1, 422}, white));
    EXPECT_TRUE(Uniform(field, {450, 29, 1, 422}, white));
    EXPECT_TRUE(Uniform(field, {230, 29, 1, 422}, white));
    EXPECT_NE(field.At(10, 10), white) << "the border is blue";
    EXPECT_GT(field.At(10, 10).b, field.At(10, 10).r);
}

TEST(Resources, BlockSheetColumnZeroIsPlainWhiteAndEveryBlockHasABlackBorder)
{
    const Bitmap sheet = Picture(IDB_BLOCK_SHEET);
    const Rgb black = {0, 0, 0};
    EXPECT_TRUE(Uniform(sheet, {0, 0, 20, 200}, Rgb{255, 255, 255})) << "column 0, edges included";
    for (int32_t row = 0; row < 10; ++row)
        for (int32_t column = 1; column < 7; ++column) {
            SCOPED_TRACE("style " + std::to_string(row + 1) + ", colour " + std::to_string(column));
            // Columns are colours and rows are styles, in cells of 20 pixels: style 2, colour 3
            // starts at (60, 20).
            const int32_t x = 20 * column, y = 20 * row;
            EXPECT_TRUE(Uniform(sheet, {x, y, 20, 1}, black));
            EXPECT_TRUE(Uniform(sheet, {x, y + 19, 20, 1}, black));
            EXPECT_TRUE(Uniform(sheet, {x, y, 1, 20}, black));
            EXPECT_TRUE(Uniform(sheet, {x + 19, y, 1, 20}, black));
            EXPECT_GT(sheet.At(x + 10, y + 10).b, sheet.At(x + 10, y + 10).r) << "a blue";
        }
}

// Relative luminance and contrast ratio as WCAG defines them for what a player must make out.
double Luminance(Rgb colour)
{
    // Undoes the sRGB curve, since luminance adds up light and not stored channel values.
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        // Channel values up to 10 take the straight part (10 / 255 = 0.039), and 11 and above take
        // the power curve.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

// Putting the lighter colour on top makes the argument order irrelevant and the result at least 1.
// The 0.05 also keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
double Contrast(Rgb a, Rgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Resources, ContrastIsWorkedOutAsWcagDoes)
{
    const struct {
        const char* name;
        Rgb a, b;
        double ratio;
    } cases[] = {
        {"black on white, the largest", {0, 0, 0}, {255, 255, 255}, 21.0},
        {"a colour on itself", {70, 140, 240}, {70, 140, 240}, 1.0},
        {"#777 on white, just under 4.5", {119, 119, 119}, {255, 255, 255}, 4.48},
        {"pure green on black, most of the light", {0, 255, 0}, {0, 0, 0}, 15.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs the rounding of the listed ratios: pure green on black is 0.7652 /
        // 0.05 = 15.304, listed as 15.3.
        EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(Contrast(c.b, c.a), c.ratio, 0.01) << "either way round";
    }
}

// Every colour the well shows where no block lies, from the playfield picture itself.
std::vector<Rgb> WellColours()
{
    const Bitmap field = Picture(IDB_PLAYFIELD);
    std::vector<Rgb> colours;
    // The bounds stay inside the white frame and divider. Including those lines would add white to
    // the list and put it among the backgrounds blocks are measured against.
    for (int32_t y = 30; y < 450; ++y)
        for (int32_t x = 30; x < 230; ++x)
            if (std::find(colours.begin(), colours.end(), field.At(x, y)) == colours.end())
                colours.push_back(field.At(x, y));
    return colours;
}

// The middle pixel of the block's inside, by luminance: what the block mostly looks like.
Rgb MedianInside(const Bitmap& sheet, int32_t column, int32_t row)
{
    std::vector<Rgb> inside;
    // Skips the one-pixel border, whose black would pull the median down, and leaves 18 * 18 = 324
    // pixels.
    for (int32_t y = 20 * row + 1; y < 20 * row + 19; ++y)
        for (int32_t x = 20 * column + 1; x < 20 * column + 19; ++x)
            inside.push_back(sheet.At(x, y));
    std::sort(inside.begin(), inside.end(),
              [](Rgb a, Rgb b) { return Luminance(a) < Luminance(b); });
    // With an even count this is the upper of the two middle pixels, index 162, so the result is a
    // colour really in the block and not a blend.
    return inside[inside.size() / 2];
}

TEST(Resources, TheDarkestBlockStandsOutFromEveryColourOfTheWell)
{
    const Bitmap sheet = Picture(IDB_BLOCK_SHEET);
    const std::vector<Rgb> well = WellColours();
    // An empty list would let the contrast loops below pass without comparing anything.
    ASSERT_GE(well.size(), 2u) << "the well has a pattern";

    // The flat style shows each colour as it is: 1 the darkest, 6 the lightest.
    const Rgb darkest = sheet.At(20 * 1 + 10, 10);
    EXPECT_TRUE(Uniform(sheet, {21, 1, 18, 18}, darkest)) << "style 1 is flat";
    // Compares each colour with its right-hand neighbour, whose centre is 20 pixels further on. It
    // stops at 5 because column 6 is the last.
    for (int32_t column = 1; column < 6; ++column)
        EXPECT_LT(Luminance(sheet.At(20 * column + 10, 10)), Luminance(sheet.At(20 * column + 30, 10)))
            << "colour " << column << " is darker than colour " << column + 1;
    for (const Rgb background : well)
        EXPECT_GE(Contrast(darkest, background), 3.0) << darkest << " on " << background;

    // Shading never sinks the bulk of a block back into the board, in any style.
    for (int32_t row = 0; row < 10; ++row) {
        // Column 1 is the darkest colour in the flat style, so it is the one tried in all ten
        // styles.
        const Rgb median = MedianInside(sheet, 1, row);
        for (const Rgb background : well)
            EXPECT_GE(Contrast(median, background), 3.0)
                << "style " << row + 1 << ": " << median << " on " << background;
    }
}

// A PCM WAVE file's chunks, found by walking them.
struct Wave {
    // The zeros remain if no format chunk is found, which then shows up as failed expectations.
    // Samples divides by bits / 8, so it needs a depth of at least 8.
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0, fmtSize = 0;
    std::span<const uint8_t> data;
    bool hasInfoList = false;

    // Uses EXPECT throughout because gtest's fatal assertions return from the function and cannot
    // be used in a constructor.
    explicit Wave(std::span<const uint8_t> file)
    {
        EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
        // The RIFF size leaves out the 8 bytes of tag and size in front of it.
        EXPECT_EQ(U32(file, 4) + 8, file.size());
        EXPECT_EQ(std::memcmp(file.data() + 8, "WAVE", 4), 0);
        // Chunks start after the 12 bytes of RIFF, size and WAVE. The condition makes sure a whole
        // 8-byte chunk header is left before it is read.
        for (size_t at = 12; at + 8 <= file.size();) {
            const uint32_t size = U32(file, at + 4);
            const auto body = file.subspan(at + 8, size);
            if (std::memcmp(&file[at], "fmt ", 4) == 0) {
                fmtSize = size;
                format = U16(body, 0);
                channels = U16(body, 2);
                rate = U32(body, 4);
                bits = U16(body, 14);
            } else if (std::memcmp(&file[at], "data", 4) == 0) {
                data = body;
            } else if (std::memcmp(&file[at], "LIST", 4) == 0) {
                hasInfoList = std::memcmp(body.data(), "INFO", 4) == 0;
            }
            // Chunks are aligned to even offsets, and the padding byte is not counted in the size:
            // a 5-byte body advances 8 + 5 + 1 = 14. Without it the walk would lose step after an
            // odd chunk.
            at += 8 + size + (size & 1);
        }
    }

    size_t Samples() const { return data.size() / (bits / 8); }

    // A sample scaled to -1..1.
    double At(size_t i) const
    {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1. 16-bit ones are signed,
        // which is why the value below is cast before scaling.
        if (bits == 8)
            return (data[i] - 128) / 128.0;
        return static_cast<int16_t>(U16(data, 2 * i)) / 32768.0;
    }

    // The root mean square of the samples in the stretch. The stretch must hold at least one
    // sample, as the sum is divided by their count.
    double Loudness(double fromSeconds, double toSeconds) const
    {
        const size_t from = static_cast<size_t>(fromSeconds * rate);
        // Clamped so that a stretch ending at or beyond the end of the sound reads no further than
        // its last sample.
        const size_t to = std::min(Samples(), static_cast<size_t>(toSeconds * rate));
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += At(i) * At(i);
        return std::sqrt(sum / static_cast<double>(to - from));
    }
};

TEST(Resources, SoundsHaveTheirFormatsAndShapes)
{
    const struct {
        const char* name;
        int32_t id;
        uint16_t bits;
        double seconds;
        // Loudness of an early and a late stretch: a swell grows, a click dies away.
        double early[2], late[2];
        bool swells;
    } cases[] = {
        {"select, a swelling tone", IDR_SOUND_SELECT, 16, 0.54, {0.02, 0.15}, {0.35, 0.50}, true},
        {"spare, a swelling noise", IDR_SOUND_SPARE, 8, 1.09, {0.02, 0.30}, {0.75, 1.00}, true},
        {"click, gone at once", IDR_SOUND_CLICK, 16, 0.15, {0.0, 0.01}, {0.04, 0.15}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Wave wave(LookUpResource(ResourceType::kWave, c.id));
        EXPECT_EQ(wave.fmtSize, 16u);
        EXPECT_EQ(wave.format, 1);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.rate, 22050u);
        EXPECT_EQ(wave.bits, c.bits);
        EXPECT_TRUE(wave.hasInfoList);
        // The millisecond of tolerance is about 22 samples.
        EXPECT_NEAR(static_cast<double>(wave.Samples()) / 22050, c.seconds, 0.001);

        double peak = 0;
        for (size_t i = 0; i < wave.Samples(); ++i)
            peak = std::max(peak, std::fabs(wave.At(i)));
        EXPECT_LT(peak, 0.95) << "never clips";
        EXPECT_GT(peak, 0.3) << "clearly audible";
        const double early = wave.Loudness(c.early[0], c.early[1]);
        const double late = wave.Loudness(c.late[0], c.late[1]);
        // The factors are wide apart so that small changes to a sound still pass: a swell must
        // more than double, and the click must fall below a twentieth.
        if (c.swells) {
            EXPECT_GT(late, 2 * early);
        } else {
            EXPECT_LT(late, early / 20);
        }
    }
}

TEST(Resources, IconIsOne32By32ImageWithATransparentStrip)
{
    const auto ico = LookUpResource(ResourceType::kIcon, IDI_MAIN_ICON);
    // 22 bytes are the 6-byte icon header and one 16-byte directory entry, which the reads up to
    // the image offset at 18 need.
    ASSERT_GT(ico.size(), 22u);
    EXPECT_EQ(U16(ico, 2), 1) << "an icon";
    EXPECT_EQ(U16(ico, 4), 1) << "one image";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(U16(ico, 12), 8) << "8 bits a pixel";
    const size_t image = U32(ico, 18);
    // The single image must run exactly to the end of the file.
    ASSERT_EQ(U32(ico, 14) + image, ico.size());
    EXPECT_EQ(U32(ico, image), 40u);
    EXPECT_EQ(I32(ico, image + 4), 32);
    EXPECT_EQ(I32(ico, image + 8), 64) << "colour and mask together";
    EXPECT_EQ(U16(ico, image + 14), 8);

    // The mask follows the 256-entry palette and the 32 x 32 bytes of colour, bottom row first.
    const size_t mask = image + 40 + 256 * 4 + 32 * 32;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // The mask has one bit a pixel, so a row of 32 takes 4 bytes and needs no padding; 31
            // - y turns the bottom-up order round.
            const uint8_t byte = ico[mask + 4 * static_cast<size_t>(31 - y) + static_cast<size_t>(x / 8)];
            // The highest bit is the leftmost pixel: x = 29 is in byte 3 of its row, shifted down
            // by 7 - 5 = 2.
            const bool transparent = (byte >> (7 - x % 8)) & 1;
            // The opaque part is 29 by 29 pixels; the strip is the last three columns and rows.
            EXPECT_EQ(transparent, x >= 29 || y >= 29) << "pixel (" << x << ", " << y << ")";
        }
}

}  // namespace
