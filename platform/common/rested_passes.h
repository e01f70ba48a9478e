// SPDX-License-Identifier: MIT
// What every backend's wait shares: the passes it slept through, run after it.
#pragma once

#include <cstdint>

// A wait may sleep past its due tick through the passes that would show nothing (LoopRestMs).
// When it wakes, those passes run one after another, each reading the tick it would have woken
// at, taking no message and reading no keys or pads; from the tick the wait ended at, the clock
// is live again. Ticks wrap: each is compared to the others by the signed difference.

// Called by a backend's wait after it slept from `dueTick` to `wokeTick` (its live tick count
// when it woke): the passes slept through start, the first at the due tick. False when it woke
// by the due tick, leaving nothing to run.
bool RunRestedPassesFrom(uint32_t dueTick, uint32_t wokeTick);

// Called first by a backend's wait for the pass due at `dueTick`: true while that pass is one
// slept through, which the wait lets come at once at that tick; false when they are over (or
// none ran), and the wait is a live one.
bool TakeRestedWait(uint32_t dueTick);

// Read by the backend's tick count, message, key and pad reading while slept-through passes
// run: the tick the one under way reads.
bool RunningRestedPasses();
uint32_t RestedPassTick();
