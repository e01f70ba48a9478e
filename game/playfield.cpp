// SPDX-License-Identifier: MIT
// The playfield tables, their layout and the move cycle every rule shares.
#include "game/playfield.h"

// The well's colours hold settled blocks and the falling piece alike, while g_piece holds the
// piece's cells and g_previous the cells to erase. MovePiece tests nothing, so callers ask
// IsBlockedToward first, and that answer rests on the flags SetEdgeFlags last set.
Cell g_well[kWellCells];
Cell g_preview[kPreviewCells];
PieceBlock g_piece[4];
PieceBlock g_previous[4];
int32_t g_nextShape;
int32_t g_nextColor;

uint32_t g_score = 0;
uint32_t g_linePoints = 0;
uint32_t g_nextLevelScore = 0;
uint32_t g_level = 1;
uint32_t g_blockStyle = 1;
uint32_t g_startLevel = 1;
int32_t g_difficulty = 1;
int32_t g_inMenu = 1;
int32_t g_paused = 0;
int32_t g_gameOver = 0;

void LayOutPlayfield()
{
    for (int32_t k = 0; k < kVisibleCells; ++k) {
        // Cell 25 is column 5 of row 2, so it lies at x 130, y 70.
        g_well[k].x = 30 + 20 * (k % kWellWidth);
        g_well[k].y = 30 + 20 * (k / kWellWidth);
    }
    // The floor's colour is above 0, so IsOccupied stops pieces there without a separate test.
    for (int32_t k = kVisibleCells; k < kWellCells; ++k)
        g_well[k].color = kFloorColor;
    for (int32_t k = 0; k < kPreviewCells; ++k) {
        g_preview[k].x = 275 + 20 * (k % 4);
        g_preview[k].y = 264 + 20 * (k / 4);
    }
}

uint32_t GravityIntervalMs()
{
    // Level 1 at difficulty 1 gives 1500 ms; level 10 at difficulty 3 gives 1500 / 12 = 125 ms.
    return 1500u / (g_level + static_cast<uint32_t>(g_difficulty) - 1u);
}

bool IsBlockedToward(int32_t direction)
{
    for (const PieceBlock& block : g_piece) {
        const uint8_t edge = direction == kBelow ? block.checkBelow
                             : direction == kLeft ? block.checkLeft
                                                  : block.checkRight;
        // Without the flag, a piece would be blocked by its own blocks, which are written in the
        // well too.
        if (edge == 1 && IsOccupied(block.cell + direction))
            return true;
    }
    return false;
}

void ErasePiece()
{
    for (const PieceBlock& block : g_previous)
        g_well[block.cell].color = 0;
}

void WritePiece()
{
    for (const PieceBlock& block : g_piece)
        g_well[block.cell].color = block.color;
}

void MovePiece(int32_t offset)
{
    // All four are erased before any is written: a block may step into a cell another just left.
    ErasePiece();
    for (int32_t i = 0; i < 4; ++i) {
        // All blocks shift alike, so the edge flags stay right and are not set again.
        g_piece[i].cell += offset;
        g_previous[i].cell = g_piece[i].cell;
        g_well[g_piece[i].cell].color = g_piece[i].color;
    }
}

static bool IsPieceCell(int32_t cell)
{
    for (const PieceBlock& block : g_piece)
        if (block.cell == cell)
            return true;
    return false;
}

void SetEdgeFlags()
{
    for (PieceBlock& block : g_piece) {
        block.checkBelow = IsPieceCell(block.cell + kBelow) ? 0 : 1;
        block.checkRight = IsPieceCell(block.cell + kRight) ? 0 : 1;
        block.checkLeft = IsPieceCell(block.cell + kLeft) ? 0 : 1;
    }
}
