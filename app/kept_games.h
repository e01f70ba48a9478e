// SPDX-License-Identifier: MIT
// The recordings kept beside the best scores: kept at each game over that enters the table, and
// watched from the table at their pace.
#pragma once

#include <cstdint>

// Whether the game at `place` (1 to 10) of the best scores of the difficulty `difficulty` (0 to
// 5, the menu's order) has a recording that can be watched. The best-scores screen asks it for
// each row it shows.
bool KeptGameWatchable(int32_t difficulty, int32_t place);

// Plays that game's recording in the window at its pace, with the viewer's controls, until the
// player leaves it or it ends; the best-scores screen calls it when the player chooses a row.
void WatchKeptGame(int32_t difficulty, int32_t place);
