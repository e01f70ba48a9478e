// SPDX-License-Identifier: MIT
// Turning the piece: each row of the rotation table, its swept cells and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rotation.h"
#include "world.h"

namespace {

using Offsets = std::array<int32_t, 3>;

// Where blocks 1 to 3 stand in each rotation state, by shape.
const Offsets kOrientations[7][4] = {
    /* Z */ {{-10, -1, +9}, {+1, -10, -11}, {-10, -1, +9}, {+1, -10, -11}},
    /* S */ {{+10, -1, -11}, {-1, -10, -9}, {+10, -1, -11}, {-1, -10, -9}},
    /* J */ {{-10, +10, +9}, {+1, -1, -11}, {+10, -10, -9}, {-1, +1, +11}},
    /* L */ {{-10, +10, +11}, {+1, -1, +9}, {+10, -10, -11}, {-1, +1, -9}},
    /* T */ {{-10, -1, +1}, {+1, -10, +10}, {+10, +1, -1}, {-1, +10, -10}},
    /* O */ {{-10, -11, -1}, {-10, -11, -1}, {-10, -11, -1}, {-10, -11, -1}},
    /* I */ {{-1, +1, +2}, {-10, +10, +20}, {-1, +1, +2}, {-10, +10, +20}},
};

// One turn from state `from` to the next, with the cells that must be free for it. They include
// cells the piece passes over as well as those it ends on: Z from state 0 ends on +1 and -11 but
// also needs -9.
struct TurnCase {
    const char* name;
    int32_t shape;
    int32_t from;
    std::vector<int32_t> mustBeEmpty;  // offsets from the pivot
};

// An offset of 10 is one row, so -9 means one up and one right. O has no entry because its turn
// tests no cell; it has a test of its own.
const TurnCase kTurns[] = {
    {"Z flat to upright", kShapeZ, 0, {+1, -9, -11}},
    {"Z upright to flat, entry look", kShapeZ, 1, {-9, -1, +9}},
    {"Z flat to upright again", kShapeZ, 2, {+1, -9, -11}},
    {"Z back to state 0", kShapeZ, 3, {-9, -1, +9}},
    {"S to state 1", kShapeS, 0, {-10, -9, +9}},
    {"S to state 2", kShapeS, 1, {-11, +10, +9}},
    {"S to state 3", kShapeS, 2, {-10, -9, +9}},
    {"S to state 0", kShapeS, 3, {-11, +10, +9}},
    {"J to state 1", kShapeJ, 0, {-11, -9, -1, +1}},
    {"J to state 2", kShapeJ, 1, {-10, -9, +10, +11}},
    {"J to state 3", kShapeJ, 2, {-1, +1, +9, +11}},
    {"J to state 0", kShapeJ, 3, {-11, -10, +9, +10}},
    {"L to state 1", kShapeL, 0, {-9, -1, +1, +9}},
    {"L to state 2", kShapeL, 1, {-11, -10, +10, +11}},
    {"L to state 3", kShapeL, 2, {-9, -1, +1, +9}},
    {"L to state 0", kShapeL, 3, {-11, -10, +10, +11}},
    {"T to state 1", kShapeT, 0, {-11, -9, +10, +11}},
    {"T to state 2", kShapeT, 1, {-9, -1, +9, +11}},
    {"T to state 3", kShapeT, 2, {-11, -10, +9, +11}},
    {"T to state 0", kShapeT, 3, {-11, -9, +1, +9}},
    {"I flat to upright", kShapeI, 0, {-11, -10, +10, +11, +12, +20, +21}},
    {"I upright to flat", kShapeI, 1, {-11, -1, +1, +2, +11, +12, +21}},
    {"I flat to upright again", kShapeI, 2, {-11, -10, +10, +11, +12, +20, +21}},
    {"I upright to state 0", kShapeI, 3, {-11, -1, +1, +2, +11, +12, +21}},
};

// The widest offsets used around it, -22 and +22, give cells 73 and 117, so no neighbour wraps
// into another row or leaves the well.
constexpr int32_t kPivot = 95;  // row 9, column 5: room on every side

// The pivot comes first and then blocks 1 to 3, and arrays compare position by position, so a
// right set of cells in the wrong block order fails. Z in state 0 at 95 gives 95, 85, 94, 104.
std::array<int32_t, 4> CellsAt(int32_t pivot, const Offsets& offsets)
{
    return {pivot, pivot + offsets[0], pivot + offsets[1], pivot + offsets[2]};
}

// The state that must hold after a turn and equally after a refusal: the well shows the piece's
// colours, the previous position has caught up with the current one, and the edge flags agree.
void ExpectWellHoldsPiece()
{
    for (const PieceBlock& block : g_piece)
        EXPECT_EQ(g_well[block.cell].color, block.color) << "cell " << block.cell;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(g_previous[i].cell, g_piece[i].cell);
    EXPECT_EQ(EdgeFlagFault(), "");
}

TEST(RotatePiece, TurnsIntoTheNextStateWhenItsCellsAreFree)
{
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(c.name);
        // Piece and well are globals, so each case starts by clearing what the last one left.
        ResetWorld();
        const int32_t to = (c.from + 1) % 4;
        PutPiece(c.shape, c.from, kPivot, kOrientations[c.shape][c.from]);
        // Taken before the turn, which overwrites the piece's cells.
        const auto before = PieceCells();

        EXPECT_EQ(RotatePiece(), 0);

        EXPECT_EQ(g_piece[0].rotation, to);
        EXPECT_EQ(PieceCells(), CellsAt(kPivot, kOrientations[c.shape][to]));
        ExpectWellHoldsPiece();
        // Cells the old and new states share are skipped, as they rightly stay coloured. For Z
        // from state 0 that leaves 94 and 104 to be checked as emptied.
        for (int32_t cell : before)
            if (!IsOwnCell(cell)) {
                EXPECT_EQ(g_well[cell].color, 0) << "old cell " << cell << " left behind";
            }
    }
}

TEST(RotatePiece, RefusedByAnyOneTestedCell)
{
    for (const TurnCase& c : kTurns) {
        // Blocks a single cell at a time, so leaving any one of them out of the rotation's checks
        // fails its own case.
        for (int32_t blocker : c.mustBeEmpty) {
            SCOPED_TRACE(std::string(c.name) + ", blocked at P" + (blocker > 0 ? "+" : "") +
                         std::to_string(blocker));
            ResetWorld();
            PutPiece(c.shape, c.from, kPivot, kOrientations[c.shape][c.from]);
            Settle({kPivot + blocker});
            const auto before = PieceCells();

            RotatePiece();

            EXPECT_EQ(g_piece[0].rotation, c.from);
            EXPECT_EQ(PieceCells(), before);
            // The settled block must keep its colour: a refused turn may not have written the
            // piece over it.
            EXPECT_EQ(g_well[kPivot + blocker].color, 2);
            ExpectWellHoldsPiece();
        }
    }
}

// The counterpart to the refusals above: with everything around filled except the listed cells,
// the turn must still go through. Together they pin down the exact set of tested cells in this
// area.
TEST(RotatePiece, TestsNoCellOutsideItsList)
{
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(c.shape, c.from, kPivot, kOrientations[c.shape][c.from]);
        // Fill every cell within two rows and columns of the pivot, and the I's reach, except
        // the piece and the tested cells.
        for (int32_t row = -2; row <= 2; ++row)
            for (int32_t column = -2; column <= 2; ++column) {
                const int32_t offset = 10 * row + column;
                const bool tested = std::find(c.mustBeEmpty.begin(), c.mustBeEmpty.end(), offset) !=
                                    c.mustBeEmpty.end();
                // For Z in state 0 this fills 18 of the 25 cells, leaving out the 3 tested ones
                // and the piece's own 4.
                if (!tested && !IsOwnCell(kPivot + offset))
                    Settle({kPivot + offset});
            }

        RotatePiece();

        EXPECT_EQ(g_piece[0].rotation, (c.from + 1) % 4);
    }
}

TEST(RotatePiece, OCountsItsStatesAndStaysPut)
{
    ResetWorld();
    PutPiece(kShapeO, 0, kPivot, kOrientations[kShapeO][0]);
    Settle({kPivot - 9, kPivot + 1, kPivot + 10, kPivot + 9});  // hemmed in: nothing is tested
    const auto cells = PieceCells();
    // O looks alike in all its states, so the counter is the sole thing that changes; the last two
    // steps show it wrapping from 3 to 0 and going on.
    for (int32_t expected : {1, 2, 3, 0, 1}) {
        RotatePiece();
        EXPECT_EQ(g_piece[0].rotation, expected);
        EXPECT_EQ(PieceCells(), cells);
        ExpectWellHoldsPiece();
    }
}

TEST(RotatePiece, RefusalFromState3StaysAt3)
{
    ResetWorld();
    PutPiece(kShapeJ, 3, kPivot, kOrientations[kShapeJ][3]);
    // -11 is one of the cells J needs on its way to state 0. Refusing here checks that the wrapped
    // state is not stored before the cells have been tested.
    Settle({kPivot - 11});
    RotatePiece();
    EXPECT_EQ(g_piece[0].rotation, 3);
}

TEST(RotatePiece, UprightIInColumn8StaysUpright)
{
    const struct {
        const char* name;
        int32_t pivot;
        bool turns;
        std::array<int32_t, 4> cells;
    } cases[] = {
        {"column 8, every cell free", 98, false, {98, 88, 108, 118}},
        {"column 7 fills columns 6 to 9", 97, true, {97, 96, 98, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(kShapeI, 1, c.pivot, kOrientations[kShapeI][1]);
        RotatePiece();
        EXPECT_EQ(g_piece[0].rotation, c.turns ? 2 : 1);
        EXPECT_EQ(PieceCells(), c.cells);
        ExpectWellHoldsPiece();
    }
}

TEST(RotatePiece, TheFloorRefusesTurnsBelowTheBottomRow)
{
    const struct {
        const char* name;
        // The bottom row is 200 to 209. From 202 and 205 the cell below the pivot is already
        // floor, while from 192 it is 202 and free, so there the refusal comes from 192 + 20 =
        // 212.
        int32_t shape, from, pivot;
    } cases[] = {
        // P+10 is the floor; the longer reach past it (up to P+21 = 223) is never read.
        {"flat I in row 20", kShapeI, 0, 202},
        {"flat I in row 19", kShapeI, 0, 192},
        {"T pointing up on the bottom", kShapeT, 0, 205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(c.shape, c.from, c.pivot, kOrientations[c.shape][c.from]);
        const auto before = PieceCells();
        RotatePiece();
        EXPECT_EQ(g_piece[0].rotation, c.from);
        EXPECT_EQ(PieceCells(), before);
        ExpectWellHoldsPiece();
    }
}

}  // namespace
