// SPDX-License-Identifier: MIT
// Row removal, scoring and levels.
#include "game/rows.h"

#include "game/playfield.h"

// At each lock ClearFullRows removes the full rows, then scores them together and lets the new
// score raise the level. The order matters: points are counted at the old level's rate.
int32_t g_flashing = 0;
PixelRect g_flashRect = {0, 0, 0, 0};
uint32_t g_rowsCleared = 0;

namespace {

bool IsRowFull(int32_t firstCell)
{
    for (int32_t cell = firstCell; cell < firstCell + kWellWidth; ++cell)
        if (!IsOccupied(cell))
            return false;
    return true;
}

// Only the first full row places the outline; later ones extend it down, so the outline
// of two rows apart also covers the row between them.
void MarkFlash(int32_t firstCell, int32_t rowsFound)
{
    if (rowsFound == 1) {
        g_flashing = 1;
        g_flashRect.left = g_well[firstCell].x;
        g_flashRect.top = g_well[firstCell].y;
        g_flashRect.right = g_flashRect.left + 200;
        g_flashRect.bottom = g_flashRect.top + 20;
    } else {
        g_flashRect.bottom += 20;
    }
}

void DropRowsAbove(int32_t firstCell)
{
    // Going from the bottom up copies each cell before it is overwritten; from the top down, row 0
    // would be repeated all the way.
    for (int32_t cell = firstCell - 1; cell >= 0; --cell)
        g_well[cell + kWellWidth].color = g_well[cell].color;
    for (int32_t cell = 0; cell < kWellWidth; ++cell)
        g_well[cell].color = 0;
}

void AddPoints(uint32_t rows)
{
    // The square rewards clearing rows together: at 100 line points, one row gives 100 and three
    // give 900; none gives nothing.
    g_score += g_linePoints * rows * rows;
    if (g_score > kMaxScore)
        g_score = kMaxScore;
}

void AdvanceLevel()
{
    if (g_score < g_nextLevelScore)
        return;
    g_level += 1;
    // At the cap the line points, threshold and block style stay as they are.
    if (g_level > kMaxLevel) {
        g_level = kMaxLevel;
        return;
    }
    g_linePoints = 100 * g_level;
    // Reaching level 2 at difficulty 1 moves the threshold up by 200 * 16 = 3200.
    g_nextLevelScore += g_linePoints * 16 * static_cast<uint32_t>(g_difficulty);
    g_blockStyle += 1;
    if (g_blockStyle > kBlockStyles)
        g_blockStyle = 1;
}

}  // namespace

void ClearFullRows()
{
    int32_t rowsFound = 0;
    // Top to bottom needs no second look: the row that drops into a cleared place was already
    // found not full.
    for (int32_t firstCell = 0; firstCell < kVisibleCells; firstCell += kWellWidth) {
        if (!IsRowFull(firstCell))
            continue;
        rowsFound += 1;
        MarkFlash(firstCell, rowsFound);
        DropRowsAbove(firstCell);
    }
    g_rowsCleared += static_cast<uint32_t>(rowsFound);
    AddPoints(static_cast<uint32_t>(rowsFound));
    AdvanceLevel();
}
