// SPDX-License-Identifier: MIT
// The well's layout, the gravity interval and the random generator.
#include <gtest/gtest.h>

#include "game/spawn.h"
#include "world.h"

namespace {

// Checks fixed expectations against the game's global state: cell tables, gravity interval, random
// draws and piece edge flags. The tests share those globals, so those that read the world reset it
// first, and the random tests seed before drawing. Each PositionCase pairs one table entry with
// its expected x, y and color.
struct PositionCase {
    const char* name;
    const Cell* table;
    int32_t index;
    int32_t x, y, color;
};

TEST(LayOutPlayfield, PlacesCellsSquaresAndFloor)
{
    ResetWorld();
    // Well cells run ten to a row, 20 apart from (30, 30): index 209 is column 9, row 20, so (210,
    // 430).
    const PositionCase cases[] = {
        {"first well cell", g_well, 0, 30, 30, 0},
        {"end of the top row", g_well, 9, 210, 30, 0},
        {"start of row 1", g_well, 10, 30, 50, 0},
        {"last visible cell", g_well, 209, 210, 430, 0},
        {"first floor cell", g_well, 210, 0, 0, 99},
        {"last floor cell", g_well, 219, 0, 0, 99},
        {"first preview square", g_preview, 0, 275, 264, 0},
        {"end of the preview's top row", g_preview, 3, 335, 264, 0},
        {"last preview square", g_preview, 11, 335, 304, 0},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table[c.index].x, c.x);
        EXPECT_EQ(c.table[c.index].y, c.y);
        EXPECT_EQ(c.table[c.index].color, c.color);
    }
}

TEST(GravityInterval, FollowsLevelAndDifficulty)
{
    // Every case fits 1500 / (level + difficulty - 1), rounded down: level 5 at difficulty 3 gives
    // 1500 / 7 = 214.
    const struct {
        uint32_t level;
        int32_t difficulty;
        uint32_t intervalMs;
    } cases[] = {
        {1, 1, 1500}, {2, 1, 750}, {1, 6, 250}, {5, 3, 214},
        {10, 1, 150}, {99, 1, 15}, {99, 6, 14},
    };
    for (const auto& c : cases) {
        g_level = c.level;
        g_difficulty = c.difficulty;
        EXPECT_EQ(GravityIntervalMs(), c.intervalMs) << "level " << c.level << ", difficulty " << c.difficulty;
    }
    // The loop leaves level 99 and difficulty 6 in globals that later tests in this process share.
    ResetWorld();
}

TEST(Random, SeededWithOneDraws41Then18467)
{
    // 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
}

TEST(Random, StateWrapsModulo2To32)
{
    // 0xFFFFFFFF * 214013 + 2531011 = 2531011 - 214013 (mod 2^32) = 2316998; 2316998 >> 16 = 35.
    SeedRandom(0xFFFFFFFFu);
    EXPECT_EQ(NextRandom(), 35);
}

TEST(EdgeFlags, ZAtItsEntryAsTheRuleExample)
{
    ResetWorld();
    // The offsets from cell 15 give cells 5, 14 and 24. A letter marks a bottom, right or left
    // side with no cell of the same piece beside it: 15 has 14 on its left, hence "BR.".
    PutPiece(kShapeZ, 0, 15, {-10, -1, +9});
    EXPECT_EQ(FlagsOf(g_piece[0]), "BR.");
    EXPECT_EQ(FlagsOf(g_piece[1]), ".RL");
    EXPECT_EQ(FlagsOf(g_piece[2]), "..L");
    EXPECT_EQ(FlagsOf(g_piece[3]), "BRL");
}

}  // namespace
