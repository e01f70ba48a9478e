// SPDX-License-Identifier: MIT
// Spawning pieces and choosing the next one.
#include <gtest/gtest.h>

#include "game/spawn.h"
#include "world.h"

namespace {

// Checks how a pending shape enters the well, how the next one is chosen and previewed, and when
// the entry is blocked. Each test resets the world, sets the pending shape or the fake tick, makes
// one or two calls and reads the globals. Cells count ten to a row, so 15 is row 1, column 5. A
// flag letter marks a side where the neighbouring cell is not the piece's own: the Z's pivot at 15
// has its own block at 14 on the left, hence "BR.".
struct EntryCase {
    const char* name;
    int32_t shape;
    std::array<int32_t, 4> cells;       // pivot, blocks 1 to 3
    std::array<const char*, 4> flags;   // B, R, L for checkBelow, checkRight, checkLeft
};

const EntryCase kEntries[] = {
    {"Z", kShapeZ, {15, 5, 14, 24}, {"BR.", ".RL", "..L", "BRL"}},
    {"S", kShapeS, {15, 25, 14, 4}, {".R.", "BRL", "B.L", ".RL"}},
    {"J", kShapeJ, {15, 5, 25, 24}, {".RL", ".RL", "BR.", "B.L"}},
    {"L", kShapeL, {15, 5, 25, 26}, {".RL", ".RL", "B.L", "BR."}},
    {"T points up", kShapeT, {15, 5, 14, 16}, {"B..", ".RL", "B.L", "BR."}},
    {"O", kShapeO, {15, 5, 4, 14}, {"BR.", ".R.", "..L", "B.L"}},
    {"I, pivot second from the left", kShapeI, {14, 13, 15, 16}, {"B..", "B.L", "B..", "BR."}},
};

TEST(SpawnPiece, EntersEachShapeAtItsCellsWithItsFlags)
{
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        g_nextShape = c.shape;
        g_nextColor = 4;
        SpawnPiece();

        EXPECT_EQ(PieceCells(), c.cells);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(FlagsOf(g_piece[i]), c.flags[i]) << "block " << i;
            // The previous cells must start equal to the piece's, as they must after every later
            // step too.
            EXPECT_EQ(g_previous[i].cell, c.cells[i]);
            EXPECT_EQ(g_piece[i].color, 4);
            EXPECT_EQ(g_well[c.cells[i]].color, 4);
        }
        EXPECT_EQ(g_piece[0].shape, c.shape);
        EXPECT_EQ(g_piece[0].rotation, 0);
        EXPECT_EQ(g_piece[0].falling, 1);
        EXPECT_EQ(g_well[15].color, 4) << "every shape covers the entry cell";
    }
}

TEST(SpawnPiece, LeavesTheLockedPieceInTheWell)
{
    ResetWorld();
    // The offsets count from the pivot: 205 with -10, -11 and -1 covers 195, 194 and 204, an O on
    // the bottom rows.
    PutPiece(kShapeO, 0, 205, {-10, -11, -1}, 2);
    // Marks the O as locked, so the spawn must leave its cells as they are instead of treating
    // them as the piece being replaced.
    g_piece[0].falling = 0;
    g_nextShape = kShapeI;
    g_nextColor = 5;
    SpawnPiece();
    for (int32_t cell : {205, 195, 194, 204})
        EXPECT_EQ(g_well[cell].color, 2) << cell;
}

// Ticks whose first two draws give each shape, worked out from the generator's formula.
struct PreviewCase {
    const char* name;
    uint32_t tick;
    int32_t shape, color;
    const char* look;  // preview rows 0 / 1 / 2, X lit
};

const PreviewCase kPreviews[] = {
    {"Z", 12, kShapeZ, 1, "..X./.XX./.X.."},
    {"S", 8, kShapeS, 1, ".X../.XX./..X."},
    {"J", 4, kShapeJ, 6, "..X./..X./.XX."},
    {"L", 2, kShapeL, 3, ".X../.X../.XX."},
    {"T points right", 11, kShapeT, 1, ".X../.XX./.X.."},
    {"O", 5, kShapeO, 2, "..../.XX./.XX."},
    {"I", 1, kShapeI, 6, "..../XXXX/...."},
};

// Writes the 12 preview squares as three rows of four, with a slash before squares 4 and 8. Any
// colour above 0 counts as lit.
std::string PreviewLook()
{
    std::string look;
    for (int32_t k = 0; k < 12; ++k) {
        if (k > 0 && k % 4 == 0)
            look += '/';
        look += g_preview[k].color > 0 ? 'X' : '.';
    }
    return look;
}

TEST(ChooseNextPiece, ReseedsFromTheTickAndLightsThePreview)
{
    for (const PreviewCase& c : kPreviews) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        // No case below expects colour 5, so a square that was not cleared cannot be taken for one
        // of the new piece.
        for (Cell& square : g_preview)
            square.color = 5;  // left over from an earlier piece
        FakeSetTick(c.tick);
        ChooseNextPiece();
        EXPECT_EQ(g_nextShape, c.shape);
        EXPECT_EQ(g_nextColor, c.color);
        EXPECT_EQ(PreviewLook(), c.look);
        for (const Cell& square : g_preview)
            EXPECT_TRUE(square.color == 0 || square.color == c.color);
    }
}

// The choice depends on the tick alone, because every call seeds the generator again. If the
// second call went on with the same sequence, it could give another piece.
TEST(ChooseNextPiece, SameTickSameChoice)
{
    ResetWorld();
    FakeSetTick(4242);
    ChooseNextPiece();
    const int32_t shape = g_nextShape, color = g_nextColor;
    ChooseNextPiece();
    EXPECT_EQ(g_nextShape, shape);
    EXPECT_EQ(g_nextColor, color);
}

TEST(DrawNextPiece, FirstChoiceLeavesThePreviewBlank)
{
    ResetWorld();
    FakeSetTick(1);
    DrawNextPiece();
    EXPECT_EQ(g_nextShape, kShapeI);
    EXPECT_EQ(g_nextColor, 6);
    EXPECT_EQ(PreviewLook(), "..../..../....");
}

TEST(IsEntryBlocked, AnyEntryCellOfThePendingShape)
{
    const struct {
        const char* name;
        int32_t shape;
        int32_t settled;
        bool blocked;
    } cases[] = {
        {"Z over cell 15", kShapeZ, 15, true},
        {"Z over its lowest block", kShapeZ, 24, true},
        {"Z beside its entry", kShapeZ, 25, false},
        {"I over its left end", kShapeI, 13, true},
        {"I over cell 5, above its entry", kShapeI, 5, false},
        {"O over cell 4", kShapeO, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        g_nextShape = c.shape;
        // One settled cell in an empty well, so the answer can come from that cell only.
        Settle({c.settled});
        EXPECT_EQ(IsEntryBlocked(), c.blocked);
    }
}

}  // namespace
