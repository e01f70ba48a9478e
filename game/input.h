// SPDX-License-Identifier: MIT
// The keyboard poll during play: Esc to the menu, soft drop and sideways moves.
#pragma once

#include <cstdint>

// 1 from a soft-drop step until the poll next stops the sound.
extern int32_t g_softDropSound;

// Whether Down, Left and Right can move the piece: a game in play, its piece falling.
bool CanMovePiece();

// One poll of Esc, Down, Left and Right; called by the frame loop on its input clock.
void PollInput();

// Moves the falling piece one column toward `direction` (kLeft or kRight) as Left or Right does;
// false, and nothing moves, when a wall or a block is in the way.
bool ShiftPiece(int32_t direction);
