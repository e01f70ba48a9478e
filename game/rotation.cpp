// SPDX-License-Identifier: MIT
// The rotation table and the turn it drives.
#include "game/rotation.h"

#include "game/playfield.h"

namespace {

// Which target states a row serves, as a bit per state.
constexpr int32_t kState0 = 1, kState1 = 2, kState2 = 4, kState3 = 8;
constexpr int32_t kEven = kState0 | kState2;
constexpr int32_t kOdd = kState1 | kState3;
constexpr int32_t kAny = kEven | kOdd;

struct TurnRow {
    int32_t shape;
    int32_t targets;
    bool keepsCells;          // the O: nothing is tested or placed
    bool refusedInColumn8;    // the I turning flat would reach past the right wall
    int32_t mustBeEmpty[8];   // offsets from the pivot, in testing order; 0 ends the list
    int32_t newBlocks[3];     // offsets of blocks 1 to 3 from the pivot
};

const TurnRow kTurnTable[] = {
    // shape    targets  keeps  col8   cells that must be empty            new blocks 1, 2, 3
    {kShapeZ, kEven,   false, false, {-9, -1, +9},                        {-10, -1, +9}},
    {kShapeZ, kOdd,    false, false, {+1, -9, -11},                       {+1, -10, -11}},
    {kShapeS, kEven,   false, false, {-11, +10, +9},                      {+10, -1, -11}},
    {kShapeS, kOdd,    false, false, {-10, -9, +9},                       {-1, -10, -9}},
    {kShapeJ, kState0, false, false, {-11, -10, +9, +10},                 {-10, +10, +9}},
    {kShapeJ, kState1, false, false, {-11, -9, -1, +1},                   {+1, -1, -11}},
    {kShapeJ, kState2, false, false, {-10, -9, +10, +11},                 {+10, -10, -9}},
    {kShapeJ, kState3, false, false, {-1, +1, +9, +11},                   {-1, +1, +11}},
    {kShapeL, kState0, false, false, {-11, -10, +10, +11},                {-10, +10, +11}},
    {kShapeL, kState1, false, false, {-9, -1, +1, +9},                    {+1, -1, +9}},
    {kShapeL, kState2, false, false, {-11, -10, +10, +11},                {+10, -10, -11}},
    {kShapeL, kState3, false, false, {-9, -1, +1, +9},                    {-1, +1, -9}},
    {kShapeT, kState0, false, false, {-11, -9, +1, +9},                   {-10, -1, +1}},
    {kShapeT, kState1, false, false, {-11, -9, +10, +11},                 {+1, -10, +10}},
    {kShapeT, kState2, false, false, {-9, -1, +9, +11},                   {+10, +1, -1}},
    {kShapeT, kState3, false, false, {-11, -10, +9, +11},                 {-1, +10, -10}},
    {kShapeO, kAny,    true,  false, {},                                  {}},
    {kShapeI, kEven,   false, true,  {-11, -1, +1, +2, +11, +12, +21},    {-1, +1, +2}},
    {kShapeI, kOdd,    false, false, {-11, -10, +10, +11, +12, +20, +21}, {-10, +10, +20}},
};

constexpr int32_t kColumn8X = 190;

const TurnRow& FindTurn(int32_t shape, int32_t target)
{
    for (const TurnRow& row : kTurnTable)
        if (row.shape == shape && (row.targets & (1 << target)) != 0)
            return row;
    return kTurnTable[0];  // unreachable: every shape and state has a row
}

bool IsTurnFree(const TurnRow& row, int32_t pivot)
{
    if (row.refusedInColumn8 && g_well[pivot].x == kColumn8X)
        return false;
    // Stopping at the first taken cell matters: the floor ends every list before it leaves the well.
    for (int32_t offset : row.mustBeEmpty) {
        if (offset == 0)
            break;
        if (IsOccupied(pivot + offset))
            return false;
    }
    return true;
}

}  // namespace

int32_t RotatePiece()
{
    ErasePiece();
    PieceBlock& pivot = g_piece[0];
    pivot.rotation = (pivot.rotation + 1) % 4;

    const TurnRow& row = FindTurn(pivot.shape, pivot.rotation);
    if (!row.keepsCells) {
        if (IsTurnFree(row, pivot.cell)) {
            g_previous[0].cell = pivot.cell;
            for (int32_t i = 1; i < 4; ++i) {
                g_piece[i].cell = pivot.cell + row.newBlocks[i - 1];
                g_previous[i].cell = g_piece[i].cell;
            }
            SetEdgeFlags();
        } else {
            pivot.rotation = (pivot.rotation + 3) % 4;
        }
    }
    WritePiece();
    return 0;
}
