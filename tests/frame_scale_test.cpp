// SPDX-License-Identifier: MIT
// The scale frames are shown at, and where an enlarged frame lies on a window's pixels.
#include <gtest/gtest.h>

#include "seam/game.h"

namespace {

// A screen with nothing taken from it, and one whose panel takes `panel` rows at its top.
constexpr MonitorArea Whole(int32_t width, int32_t height) { return {width, height, 0, 0, width, height}; }
// The panel's rows move the usable top down and come off the usable height, while the full size
// stays: 1920 x 1080 less 48 gives a top of 48 and a usable height of 1032.
constexpr MonitorArea LessAPanel(int32_t width, int32_t height, int32_t panel)
{
    return {width, height, 0, panel, width, height - panel};
}

// The frame is 480 pixels a side, so a scale fits when 480 times it is within both usable sides. A
// desktop at 1.5 rounds to 2, which needs 960: that fits 1080 rows but not 768, where the scale
// falls to 1. It never falls below 1, even on 800 x 400.
TEST(FrameScale, TheOptionElseTheDesktopsScaleAsLargeAsFitsTheScreen)
{
    const struct {
        const char* name;
        // 0 stands for no option, and the desktop's scale then decides.
        int32_t option;
        float desktopScale;
        // With 48 rows taken from 1440, 1392 are left, too few for the 1440 of three times, so 2
        // is expected. An empty area sets no limit.
        MonitorArea screen;
        // The flag is true only where the option itself was lowered, as from 4 to 2; a desktop
        // scale lowered to fit leaves it false.
        WindowScale scale;
    } cases[] = {
        // The screens players have.
        {"1366 x 768 at 144 dpi: 960 is higher than the screen", 0, 1.5f, Whole(1366, 768), {1, false}},
        {"1920 x 1080 at 144 dpi", 0, 1.5f, Whole(1920, 1080), {2, false}},
        {"3840 x 2160 at 192 dpi", 0, 2.0f, Whole(3840, 2160), {2, false}},
        {"1600 x 1200 with --scale 4: 1920 does not fit", 4, 1.0f, Whole(1600, 1200), {2, true}},
        {"2560 x 1440 at 288 dpi: three times fits exactly", 0, 3.0f, Whole(2560, 1440), {3, false}},
        {"2560 x 1440 at 288 dpi less a 48-pixel panel", 0, 3.0f, LessAPanel(2560, 1440, 48), {2, false}},
        {"1920 x 1080 less a 48-pixel panel, --scale 2", 2, 1.0f, LessAPanel(1920, 1080, 48), {2, false}},
        {"a screen smaller than the frame still gets 1", 0, 2.0f, Whole(800, 400), {1, false}},
        {"--scale 1 on a screen smaller than the frame is not lowered", 1, 1.0f, Whole(800, 400), {1, false}},
        // The desktop's scale to the nearest whole, the option over it.
        {"a plain desktop", 0, 1.0f, Whole(3840, 3840), {1, false}},
        {"a desktop at three times", 0, 3.0f, Whole(3840, 3840), {3, false}},
        {"a little over one", 0, 1.25f, Whole(3840, 3840), {1, false}},
        {"nothing reported", 0, 0.0f, Whole(3840, 3840), {1, false}},
        {"more than the largest", 0, 12.0f, Whole(3840, 3840), {8, false}},
        {"--scale 3 on a desktop at twice", 3, 2.0f, Whole(3840, 3840), {3, false}},
        {"--scale 1 on a desktop at twice", 1, 2.0f, Whole(3840, 3840), {1, false}},
        {"--scale 8 where the platform tells no screen", 8, 1.0f, {}, {8, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseScale(c.option, c.desktopScale, c.screen), c.scale) << c.name;
}

TEST(FrameScale, ALoweredScaleIsSaidInOneLine)
{
    const struct {
        const char* name;
        // Changes only how the line names the source of the scale; the numbers are the same in
        // both cases.
        bool scaleKept;
        const char* line;
    } cases[] = {
        {"asked by this run's --scale", false, "--scale 4 does not fit this 1600x1200 screen: showing at 2"},
        {"kept from a run before", true,
         "the scale 4 kept from a run before does not fit this 1600x1200 screen: showing at 2"},
    };
    for (const auto& c : cases) {
        // The longer line has 83 characters, so 96 bytes hold it with its terminator.
        char line[96];
        DescribeLoweredScale(4, c.scaleKept, Whole(1600, 1200), 2, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.name;
    }
}

// The right and bottom limits pull a window back, 1920 - 960 = 960 and 1080 - 960 = 120, but the
// top left corner of the area wins when the window is too large. In that case only the top moves:
// 300 + 960 still fits in 1366 columns, while 960 rows do not fit in 720.
TEST(FrameScale, AWindowIsKeptInsideTheUsableArea)
{
    const struct {
        const char* name;
        Corner at;
        // One side does for both width and height, since the windows here are square.
        int32_t side;
        MonitorArea screen;
        Corner kept;
    } cases[] = {
        {"inside already", {100, 60}, 960, Whole(1920, 1080), {100, 60}},
        {"past the right and the bottom", {1500, 900}, 960, Whole(1920, 1080), {960, 120}},
        {"under a panel at the top", {0, 0}, 960, LessAPanel(1920, 1080, 48), {0, 48}},
        {"left of the screen", {-200, 100}, 480, Whole(1920, 1080), {0, 100}},
        {"larger than the area: at its corner", {300, 300}, 960, LessAPanel(1366, 768, 48), {300, 48}},
        {"no area told: left where it is", {-200, 5000}, 480, {}, {-200, 5000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepInside(c.at, c.side, c.side, c.screen), c.kept) << c.name;
}

// A dpi that is zero, negative or absurdly large gives 0, the value ChooseScale takes as nothing
// reported and answers with 1.
TEST(FrameScale, ADisplaysDpiOverThePlain96)
{
    const struct {
        const char* name;
        double dpi;
        float scale;
    } cases[] = {
        {"plain", 96, 1.0f},
        {"twice", 192, 2.0f},
        {"one and a half", 144, 1.5f},
        {"nothing", 0, 0.0f},
        {"below nothing", -96, 0.0f},
        {"past any screen", 1e30, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ScaleOfDpi(c.dpi), c.scale) << c.name;
}

// A window's scale is lowered until the frame fits, 3 to 2 in 960 pixels, while fullscreen takes
// the largest that fits whatever the windowed scale. Half of what is left over goes on each side:
// (1920 - 960) / 2 = 480 and (1080 - 960) / 2 = 60.
TEST(FrameScale, AFrameIsPlacedWholeAndCentred)
{
    const struct {
        const char* name;
        int32_t width, height, windowedScale;
        bool fullscreen;
        // The scale, then the frame's left and top. These go negative when even scale 1 is too
        // large: (400 - 480) / 2 = -40 cuts 40 pixels from each edge.
        FramePlace place;
    } cases[] = {
        {"a window of the frame's size", 480, 480, 1, false, {1, 0, 0}},
        {"a window twice as large", 960, 960, 2, false, {2, 0, 0}},
        {"a window smaller than the scale asks", 960, 960, 3, false, {2, 0, 0}},
        {"a window smaller than the frame", 400, 400, 1, false, {1, -40, -40}},
        {"fullscreen on 1920 x 1080: twice, as high as fits, black either side", 1920, 1080, 1, true, {2, 480, 60}},
        {"fullscreen on 1440 x 1440", 1440, 1440, 1, true, {3, 0, 0}},
        {"fullscreen on 1000 x 2000", 1000, 2000, 1, true, {2, 20, 520}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceFrame(c.width, c.height, c.windowedScale, c.fullscreen), c.place) << c.name;
}

}  // namespace
