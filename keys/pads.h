// SPDX-License-Identifier: MIT
// What the key latch (key_state.cpp) and the pads (pads.cpp) ask of each other.
#pragma once

#include <cstdint>

// Whether some pad's control holds the game key `key` now.
bool PadsHold(int32_t key);

// The focus went: no pad's control holds its key until pushed again.
void LetPadsGo();

// Whether the window has the keyboard focus: pushes count only then.
bool HasFocus();
