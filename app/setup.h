// SPDX-License-Identifier: MIT
// Setting the game up while its window is created, and running it (both declared in seam/game.h).
#pragma once

#include "app/frame_loop.h"
#include "seam/game.h"

// The frame loop's steps for the game: messages to the menu and the rules, frames (each noted
// in the checksums when asked), keyboard polls and gravity.
LoopSteps GameSteps(bool noteChecksums);
