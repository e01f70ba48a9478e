// SPDX-License-Identifier: MIT
// The key state: which of the game's keys count at a poll, kept from what the backends tell of
// the keyboard, the pads and the focus (seam/game.h). Every program's keys follow these rules,
// and only these.
#pragma once

#include <cstdint>

#include "seam/game.h"

// Whether `key` counts as down at this poll: held now, or pressed since the last poll ended,
// and either only while the window has the keyboard focus. The first question of a poll fixes
// the answers for every key, so that all the questions of one poll agree. Asked by the journal
// for IsKeyDown.
bool KeyDownAtPoll(int32_t key);

// Ends a poll: a press it counted no longer counts. Called by the game after each PollInput.
void EndKeyPoll();

// Whether `key` may count as down at a poll now: held, or pressed since the last poll. Asked by
// the game before the frame loop sleeps, outside any poll.
bool KeyMayCount(int32_t key);

// The oldest key-down a pad made that has not been taken; false when none waits. Each control
// newly pushed makes one. Taken by the journal before the platform's own messages.
bool TakePadKeyDown(int32_t* key);
