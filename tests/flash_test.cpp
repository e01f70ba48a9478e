// SPDX-License-Identifier: MIT
// The row-clear flash: its sound, its fading outlines and its end, one step per game frame.
#include <gtest/gtest.h>

#include "gfx/frame.h"
#include "res/resource_ids.h"
#include "world.h"

namespace {

const FakeEvent kSelect = {FakeCall::kPlayCue, IDR_SOUND_SELECT};
FakeEvent Outline(int32_t grey) { return {FakeCall::kOutline, grey}; }

void StartFlashOnRow20()
{
    ResetWorld();
    g_flashLevel = 255;
    g_flashing = 1;
    g_flashRect = {30, 430, 230, 450};
}

TEST(Flash, ThirteenGameFramesWithTheSoundOnTheFirst)
{
    StartFlashOnRow20();
    const std::vector<std::vector<FakeEvent>> frames = {
        {kSelect, Outline(235)}, {Outline(215)}, {Outline(195)}, {Outline(175)}, {Outline(155)},
        {Outline(135)}, {Outline(115)}, {Outline(95)}, {Outline(75)}, {Outline(55)},
        {Outline(35)}, {Outline(15)}, {},
    };
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        EXPECT_EQ(g_flashing, 1);
        DrawFrame(nullptr);
        EXPECT_EQ(FakeTakeEvents(), frames[frame]);
    }
    EXPECT_EQ(g_flashing, 0);
    EXPECT_EQ(g_flashLevel, 255);
    // Twelve outlines, each 3 pixels further out; the rectangle is left where the next would be.
    EXPECT_EQ(g_flashRect.left, 30 - 36);
    EXPECT_EQ(g_flashRect.top, 430 - 36);
    EXPECT_EQ(g_flashRect.right, 230 + 36);
    EXPECT_EQ(g_flashRect.bottom, 450 + 36);
    DrawFrame(nullptr);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
}

TEST(Flash, MenuFramesHoldItAndPauseDoesNot)
{
    StartFlashOnRow20();
    DrawFrame(nullptr);
    FakeTakeEvents();
    g_inMenu = 1;
    DrawFrame(nullptr);
    DrawFrame(nullptr);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    EXPECT_EQ(g_flashLevel, 235);
    g_inMenu = 0;
    g_paused = 1;
    DrawFrame(nullptr);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{Outline(215)});
}

TEST(Flash, ANewClearMidwayMovesTheOutlineWithoutANewSound)
{
    StartFlashOnRow20();
    for (int frame = 0; frame < 4; ++frame)
        DrawFrame(nullptr);
    FakeTakeEvents();
    g_flashRect = {30, 410, 230, 430};  // as a new clear of row 19 sets it
    DrawFrame(nullptr);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{Outline(155)});
    EXPECT_EQ(g_flashRect.top, 407);
}

}  // namespace
