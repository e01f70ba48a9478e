// SPDX-License-Identifier: MIT
// Bringing the next piece into the well, drawing the one after it, and the random generator.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
// The generator's state, which SeedRandom puts back.
uint32_t RandomState();

// 0..32767; each draw advances the generator once.
int32_t NextRandom();

// Reseeds from the tick counter and draws the next piece, shape before colour.
void DrawNextPiece();

// Clears the preview, draws the next piece and lights its four preview squares.
void ChooseNextPiece();

// Writes the pending next piece into the top of the well in its entry orientation.
void SpawnPiece();

// True when any cell the pending next piece would enter on is taken.
bool IsEntryBlocked();
