// SPDX-License-Identifier: MIT
// Setting the game up while its window is created, and running it (both declared in seam/game.h).
#pragma once

#include "app/frame_loop.h"
#include "seam/game.h"

// The frame loop's steps for the game: messages to the menu and the rules, frames (each noted
// in the checksums when asked), keyboard polls and gravity.
LoopSteps GameSteps(bool noteChecksums);

// What the world is set to before the first pass, once the choices are made: the menu's and the
// playfield's layout and the first piece, seeded from the clock. Called by SetUpGame, and for a
// kept game watched.
void SetUpWorld();
