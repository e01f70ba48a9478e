// SPDX-License-Identifier: MIT
// Row clearing, scoring, the level thresholds and the flash outline.
#include <gtest/gtest.h>

#include "world.h"

namespace {

// Drives ClearFullRows over wells laid by hand and checks what it leaves in the game's globals:
// the blocks, the score and level, and the outline of the flash. A test resets the world, fills
// rows or settles single blocks, sets the globals its case needs, then makes the call. The well is
// ten cells wide, so cell 185 is row 18, column 5, and row 20 is the lowest. ResetWorld has to
// come first, because the tests share those globals.
TEST(ClearFullRows, WorkedExampleAtDifficulty1)
{
    ResetWorld();
    FillRow(19);
    FillRow(20);
    Settle({185}, 5);  // a block above them comes down two rows
    ClearFullRows();
    EXPECT_EQ(g_flashing, 1);
    EXPECT_EQ(g_flashRect.left, 30);
    EXPECT_EQ(g_flashRect.top, 410);
    EXPECT_EQ(g_flashRect.right, 230);
    EXPECT_EQ(g_flashRect.bottom, 450);
    EXPECT_EQ(g_score, 400u);
    EXPECT_EQ(g_level, 1u);
    EXPECT_EQ(g_well[205].color, 5);
    EXPECT_EQ(g_well[185].color, 0);

    g_well[205].color = 0;
    // Four rows at level 1 add 4 * 4 * 100 = 1600, where two rows added 2 * 2 * 100 = 400. The
    // total of 2000 passes the threshold of 1600, so level 2 begins, and the next threshold is
    // 1600 + 2 * 1600 = 4800.
    for (int32_t row = 17; row <= 20; ++row)
        FillRow(row);
    ClearFullRows();
    EXPECT_EQ(g_flashRect.top, 370);
    EXPECT_EQ(g_flashRect.bottom, 450);
    EXPECT_EQ(g_score, 2000u);
    EXPECT_EQ(g_level, 2u);
    EXPECT_EQ(g_linePoints, 200u);
    EXPECT_EQ(g_nextLevelScore, 4800u);
    EXPECT_EQ(g_blockStyle, 2u);
    for (int32_t cell = 0; cell < 210; ++cell)
        EXPECT_EQ(g_well[cell].color, 0) << cell;
}

TEST(ClearFullRows, RowsApartAreBothRemovedUnderOneOutline)
{
    ResetWorld();
    FillRow(18);
    FillRow(20);
    Settle({190, 199}, 4);  // row 19, not full
    ClearFullRows();
    // Row 18 starts at 30 + 18 * 20 = 390. The height is 20 pixels for a cleared row, not the span
    // between them, so row 20 lies outside the outline.
    EXPECT_EQ(g_flashRect.top, 390);
    EXPECT_EQ(g_flashRect.bottom, 430) << "40 pixels high: rows 18 and 19";
    EXPECT_EQ(g_score, 400u);
    for (int32_t cell = 0; cell < 200; ++cell)
        EXPECT_EQ(g_well[cell].color, 0) << cell;
    // Only one cleared row lay beneath row 19, so its blocks move ten cells on: 190 to 200 and 199
    // to 209.
    EXPECT_EQ(g_well[200].color, 4);
    EXPECT_EQ(g_well[209].color, 4);
    EXPECT_EQ(g_well[201].color, 0);
}

TEST(ClearFullRows, TopRowsMoveDownAndRow0Empties)
{
    const struct {
        const char* name;
        int32_t fullRow;
        int32_t flashTop;
    } cases[] = {{"full row 1 under blocks in row 0", 1, 50}, {"full row 0", 0, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        if (c.fullRow == 1)
            Settle({3}, 6);
        FillRow(c.fullRow);
        ClearFullRows();
        EXPECT_EQ(g_flashRect.top, c.flashTop);
        EXPECT_EQ(g_score, 100u);
        for (int32_t cell = 0; cell < 10; ++cell)
            EXPECT_EQ(g_well[cell].color, 0) << cell;
        EXPECT_EQ(g_well[13].color, c.fullRow == 1 ? 6 : 0);
    }
}

TEST(ClearFullRows, NoFullRowScoresNothingButStillTestsTheLevel)
{
    ResetWorld();
    Settle({200, 201});
    // Values no clearing would give, so that a write to the outline would show.
    g_flashRect = {1, 2, 3, 4};
    g_score = 1600;  // reached the threshold at an earlier lock
    ClearFullRows();
    EXPECT_EQ(g_flashing, 0);
    EXPECT_EQ(g_flashRect.left, 1);
    EXPECT_EQ(g_score, 1600u);
    EXPECT_EQ(g_level, 2u);
    EXPECT_EQ(g_well[200].color, 2);
}

struct ScoreCase {
    const char* name;
    uint32_t level;
    int32_t difficulty;
    uint32_t scoreBefore;
    uint32_t nextLevelScoreBefore;
    uint32_t blockStyleBefore;
    int32_t rows;
    uint32_t scoreAfter, levelAfter, linePointsAfter, nextLevelScoreAfter, blockStyleAfter;
};

// The points are rows * rows * 100 * level, capped at 99999999, and reaching the threshold exactly
// is enough. The next threshold then grows by 1600 * new level * difficulty: 4800 + 1600 * 2 * 3 =
// 14400 in the last case.
const ScoreCase kScores[] = {
    {"one row at level 3", 3, 1, 5000, 9600, 3, 1, 5300, 3, 300, 9600, 3},
    {"four rows at level 3", 3, 1, 5000, 9600, 3, 4, 9800, 4, 400, 9600 + 6400, 4},
    {"capped 1000 below the top", 1, 1, 99999999 - 1000, 0xFFFFFFFF, 1, 4, 99999999, 1, 100, 0xFFFFFFFF, 1},
    {"level 99 stays put at its threshold", 99, 1, 8000000, 7920000, 9, 1, 8009900, 99, 9900, 7920000, 9},
    {"level 10 to 11 wraps the block style", 10, 1, 87000, 88000, 10, 1, 88000, 11, 1100, 88000 + 17600, 1},
    {"difficulty 3 from level 1", 1, 3, 4400, 4800, 1, 2, 4800, 2, 200, 14400, 2},
};

TEST(ClearFullRows, ScoresAndLevels)
{
    for (const ScoreCase& c : kScores) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        g_level = c.level;
        // The points for a line follow the level, so a case that sets one has to set the other.
        g_linePoints = 100 * c.level;
        g_difficulty = c.difficulty;
        g_score = c.scoreBefore;
        g_nextLevelScore = c.nextLevelScoreBefore;
        g_blockStyle = c.blockStyleBefore;
        for (int32_t row = 21 - c.rows; row <= 20; ++row)
            FillRow(row);

        ClearFullRows();

        EXPECT_EQ(g_score, c.scoreAfter);
        EXPECT_EQ(g_level, c.levelAfter);
        EXPECT_EQ(g_linePoints, c.linePointsAfter);
        EXPECT_EQ(g_nextLevelScore, c.nextLevelScoreAfter);
        EXPECT_EQ(g_blockStyle, c.blockStyleAfter);
    }
}

TEST(ClearFullRows, ANewFlashMovesTheOutlineButKeepsTheFade)
{
    ResetWorld();
    g_flashing = 1;
    g_flashRect = {27, 407, 233, 453};  // an earlier outline, already grown
    FillRow(10);
    ClearFullRows();
    EXPECT_EQ(g_flashRect.left, 30);
    EXPECT_EQ(g_flashRect.top, 230);
    EXPECT_EQ(g_flashRect.right, 230);
    EXPECT_EQ(g_flashRect.bottom, 250);
}

}  // namespace
