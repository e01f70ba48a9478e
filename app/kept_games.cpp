// SPDX-License-Identifier: MIT
// The recordings kept beside the best scores.
#include "app/kept_games.h"

bool KeptGameWatchable(int32_t, int32_t) { return false; }

void WatchKeptGame(int32_t, int32_t) {}
