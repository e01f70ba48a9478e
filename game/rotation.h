// SPDX-License-Identifier: MIT
// Turning the falling piece a quarter turn clockwise about its pivot.
#pragma once

#include <cstdint>

// Turns the piece if every cell of the turn is free; always returns 0.
int32_t RotatePiece();
