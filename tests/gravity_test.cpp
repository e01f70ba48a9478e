// SPDX-License-Identifier: MIT
// Gravity: falling, the moment of the lock, the spawn after it, and game over.
#include <gtest/gtest.h>

#include "game/gravity.h"
#include "seam/platform.h"
#include "world.h"

namespace {

// Sets up a well and a piece by hand, calls GravityTick one step at a time, and checks the piece's
// cells, the settled colours, the score and the game-over flag. Cells are numbered along the rows,
// ten to a row from the top left, so adding 10 goes one row down and cell 95 is row 9, column 5,
// counting from 0. A piece is its pivot cell, g_piece[0], and three blocks given as offsets from
// it; here are the O's.
const std::array<int32_t, 3> kO = {-10, -11, -1};
const std::array<int32_t, 3> kFlatI = {-1, +1, +2};

// Copies the colours of 22 rows by value, so comparing two copies shows a change in any of those
// cells, the falling piece's own among them.
std::array<int32_t, 220> WellColors()
{
    std::array<int32_t, 220> colors{};
    for (int32_t k = 0; k < 220; ++k)
        colors[k] = g_well[k].color;
    return colors;
}

TEST(GravityTick, StandsStillWhilePausedInTheMenuOrAfterGameOver)
{
    const struct {
        const char* name;
        int32_t* flag;
    } cases[] = {{"paused", &g_paused}, {"menu shown", &g_inMenu}, {"game over", &g_gameOver}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(kShapeO, 0, 95, kO);
        *c.flag = 1;
        const auto well = WellColors();
        GravityTick();
        EXPECT_EQ(WellColors(), well);
        EXPECT_EQ(g_piece[0].cell, 95);
        EXPECT_EQ(g_piece[0].falling, 1);
    }
}

TEST(GravityTick, FallsARowAndLocksOnlyAtTheNextTick)
{
    ResetWorld();
    // The O covers 195, 185, 184 and 194, one row above the floor, so one tick brings it to rest
    // and the next one locks it.
    PutPiece(kShapeO, 0, 195, kO, 4);
    g_nextShape = kShapeT;
    g_nextColor = 2;

    GravityTick();  // comes to rest on the floor
    EXPECT_EQ(g_piece[0].cell, 205);
    EXPECT_EQ(g_piece[0].falling, 1) << "not locked in the tick that moved it";
    EXPECT_EQ(g_well[185].color, 0);

    GravityTick();  // locks and spawns the T
    EXPECT_EQ(g_piece[0].shape, kShapeT);
    EXPECT_EQ(g_piece[0].cell, 15);
    EXPECT_EQ(g_piece[0].falling, 1);
    for (int32_t cell : {205, 195, 194, 204})
        EXPECT_EQ(g_well[cell].color, 4) << "the O stays as settled blocks";
}

TEST(GravityTick, ShiftedOffItsSupportItFallsOn)
{
    ResetWorld();
    Settle({116, 115});                 // a ledge under columns 5 and 6 of row 11
    PutPiece(kShapeO, 0, 105, kO);      // cells 104, 105, 94, 95, resting on 115
    FakeSetKey(kKeyLeft, true);
    Poll();                        // now over 113 and 114: free
    FakeSetKey(kKeyLeft, false);
    EXPECT_EQ(g_piece[0].cell, 104);
    // Support is judged at the tick, from where the piece stands now; having rested on 115 earlier
    // does not lock it.
    GravityTick();
    EXPECT_EQ(g_piece[0].cell, 114);
    EXPECT_EQ(g_piece[0].falling, 1);
}

TEST(GravityTick, OneBlockOnTheStackBlocksTheWholePiece)
{
    ResetWorld();
    PutPiece(kShapeI, 0, 94, kFlatI);  // 93..96
    // Only the block at 96 has something under it; the cells below 93, 94 and 95 are free.
    Settle({106});
    g_nextShape = kShapeO;
    GravityTick();
    EXPECT_EQ(PieceCells(), (std::array<int32_t, 4>{15, 5, 4, 14})) << "locked and the O spawned";
}

TEST(GravityTick, ABlockWithoutCheckBelowNeverBlocks)
{
    ResetWorld();
    // The block at 94 likewise has the piece's own 104 beneath it. Were these two tested, the
    // piece would block itself and could not fall.
    PutPiece(kShapeZ, 0, 95, {-10, -1, +9});  // 85 sits on its own pivot 95
    GravityTick();
    EXPECT_EQ(g_piece[0].cell, 105);
}

TEST(GravityTick, FirstTickOfAGameSpawnsWithoutScoring)
{
    ResetWorld();
    // With no piece falling there is nothing to move or lock, and the tick goes straight on to the
    // spawn.
    g_piece[0].falling = 0;
    g_nextShape = kShapeL;
    g_nextColor = 5;
    GravityTick();
    EXPECT_EQ(PieceCells(), (std::array<int32_t, 4>{15, 5, 25, 26}));
    EXPECT_EQ(g_score, 0u);
    EXPECT_EQ(g_level, 1u);
    EXPECT_EQ(g_flashing, 0);
}

TEST(GravityTick, GameOverWhenTheEntryIsTaken)
{
    // What counts is the entering shape's own cells: 24 taken ends the game for a Z, which enters
    // through it, and not for a T, which does not.
    const struct {
        const char* name;
        int32_t nextShape;
        int32_t settled;
        bool over;
    } cases[] = {
        {"cell 15 taken", kShapeT, 15, true},
        {"a Z's lowest entry cell taken", kShapeZ, 24, true},
        {"an I's left end taken", kShapeI, 13, true},
        {"a block in row 0 outside the entry", kShapeI, 5, false},
        {"a block in row 2 outside the entry", kShapeT, 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        g_nextShape = c.nextShape;
        g_nextColor = 3;
        Settle({c.settled});
        const auto well = WellColors();

        GravityTick();

        EXPECT_EQ(g_gameOver, c.over ? 1 : 0);
        EXPECT_EQ(g_piece[0].falling, c.over ? 0 : 1);
        if (c.over) {
            EXPECT_EQ(WellColors(), well) << "the well keeps its contents";
        }
        // The entering piece has colour 3, so a settled block that was painted over would no
        // longer read 2.
        EXPECT_EQ(g_well[c.settled].color, 2) << "the settled block is never overwritten";
    }
}

TEST(GravityTick, RowsClearedBeforeTheEntryIsTested)
{
    ResetWorld();
    FillRow(2);
    g_well[29].color = 0;
    Settle({15});                       // stands on the unfinished row 2
    PutPiece(kShapeO, 0, 29, {-10, -11, -1});  // 19, 18, 28, 29 complete row 2
    // The piece counts as landed already, so this one tick clears the row and then spawns.
    g_piece[0].falling = 0;
    g_nextShape = kShapeO;

    GravityTick();

    EXPECT_EQ(g_gameOver, 0) << "row 2 fell away and took the block at 15 to row 2";
    EXPECT_EQ(g_score, 100u);
    // The block moved from 15 to 25, one row down, which frees the O's entry cell. Had the entry
    // been tested first, the game would be over.
    EXPECT_EQ(g_well[25].color, 2);
    EXPECT_EQ(g_piece[0].cell, 15);
}

}  // namespace
