// SPDX-License-Identifier: MIT
// The recordings kept beside the best scores: kept at each game over that enters the table, and
// watched from the table at their pace.
#pragma once

#include <cstdint>

#include "seam/game.h"

// Whether the game at `place` (1 to 10) of the best scores of the difficulty `difficulty` (0 to
// 5, the menu's order) has a recording that can be watched: one named by the table as it is now,
// there, no larger than any kept recording may be and a whole recording. One that is missing,
// too large or damaged is said once, in one line, and its game stays in the table. False in a
// run that keeps no files, a replay among them: a frame that showed the answer would differ in
// the game's replay. The best-scores screen asks it for each row it shows.
bool KeptGameWatchable(int32_t difficulty, int32_t place);

// Asks for that game's recording to be played in the window at its pace, with the viewer's keys
// (app/viewer.h), once the pass under way ends (WatchKeptGameAsked), until the player leaves it
// with Esc or it ends; the game then stands as it did, and the best-scores screen shows again.
// The game watched is no part of this game's recording: its time passes there as a wait.
// Nothing in a run that keeps no files, as in a replay of this game, where the table stays in
// its place. The best-scores screen calls it when the player chooses a row.
void WatchKeptGame(int32_t difficulty, int32_t place);

// Watches the kept game asked for, if any. Called by the live game's loop between two passes:
// the page can sleep only in calls it reaches directly, never within a step reached through the
// loop's function pointers, as a key's handling is.
void WatchKeptGameAsked();

// The window kept games are watched in. Called by RunGame once it is made.
void WatchKeptGamesIn(WindowHandle window);
