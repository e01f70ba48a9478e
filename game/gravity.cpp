// SPDX-License-Identifier: MIT
// Gravity, locking and game over.
#include "game/gravity.h"

#include "game/playfield.h"
#include "game/rows.h"
#include "game/spawn.h"

void GravityTick()
{
    if (g_gameOver != 0 || g_paused != 0 || g_inMenu != 0)
        return;

    // A piece that has just come to rest stays free until this test at the next tick.
    if (IsBlockedBelow())
        g_piece[0].falling = 0;

    if (g_piece[0].falling != 0) {
        MovePiece(kBelow);
        return;
    }

    ClearFullRows();
    // Every entry cell is tested, not only cell 15: writing the new piece over settled
    // blocks would lose them at its first move.
    if (IsEntryBlocked()) {
        g_gameOver = 1;
        return;
    }
    SpawnPiece();
}
