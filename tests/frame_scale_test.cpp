// SPDX-License-Identifier: MIT
// The scale frames are shown at, and where an enlarged frame lies on a window's pixels.
#include <gtest/gtest.h>

#include "seam/game.h"

namespace {

TEST(FrameScale, TheOptionElseTheDesktopsScaleElseOne)
{
    const struct {
        const char* name;
        int32_t option;
        float desktopScale;
        int32_t scale;
    } cases[] = {
        {"no option, a plain desktop", 0, 1.0f, 1},
        {"no option, a desktop at twice", 0, 2.0f, 2},
        {"no option, a desktop at three times", 0, 3.0f, 3},
        {"no option, one and a half rounds up", 0, 1.5f, 2},
        {"no option, a little over one", 0, 1.25f, 1},
        {"no option, nothing reported", 0, 0.0f, 1},
        {"no option, more than the largest", 0, 12.0f, 8},
        {"--scale 3 on a desktop at twice", 3, 2.0f, 3},
        {"--scale 1 on a desktop at twice", 1, 2.0f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseScale(c.option, c.desktopScale), c.scale) << c.name;
}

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

TEST(FrameScale, AFrameIsPlacedWholeAndCentred)
{
    const struct {
        const char* name;
        int32_t width, height, windowedScale;
        bool fullscreen;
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
