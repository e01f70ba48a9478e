// SPDX-License-Identifier: MIT
// Polled keys: Esc opens the menu, Down drops the piece a row, Left and Right shift it.
#include "game/input.h"

#include "game/playfield.h"
#include "seam/inputs.h"
#include "seam/platform.h"
#include "sound/cues.h"

int32_t g_softDropSound = 0;

// A move needs a game in play and a piece actually falling: between a new game's reset and its
// first gravity step the piece record still holds the last game's piece.
bool CanMovePiece()
{
    return g_gameOver == 0 && g_paused == 0 && g_piece[0].falling != 0;
}

namespace {

bool TouchesWall(int32_t wallX)
{
    for (const PieceBlock& block : g_piece)
        if (g_well[block.cell].x == wallX)
            return true;
    return false;
}

void SoftDrop()
{
    if (IsBlockedBelow()) {
        StopCue();
        g_softDropSound = 0;
        return;
    }
    g_softDropSound = 1;
    MovePiece(kBelow);
}

}  // namespace

bool ShiftPiece(int32_t direction)
{
    // The wall test comes first: beside an edge column lies the neighbouring row, not a wall.
    if (TouchesWall(direction == kLeft ? kLeftWallX : kRightWallX) || IsBlockedToward(direction))
        return false;
    MovePiece(direction);
    return true;
}

void PollInput()
{
    if (g_inMenu != 0)
        return;

    // Esc does not end the poll: an arrow held at the same moment still acts once.
    if (IsKeyDown(kKeyEscape))
        g_inMenu = 1;

    if (IsKeyDown(kKeyDown) && CanMovePiece())
        SoftDrop();

    if (!IsKeyDown(kKeyDown) && g_softDropSound != 0) {
        StopCue();
        g_softDropSound = 0;
    }

    if (IsKeyDown(kKeyLeft) && !IsKeyDown(kKeyRight) && CanMovePiece())
        ShiftPiece(kLeft);

    if (IsKeyDown(kKeyRight) && !IsKeyDown(kKeyLeft) && CanMovePiece())
        ShiftPiece(kRight);
}
