// SPDX-License-Identifier: MIT
// Removing full rows, scoring them, advancing the level, and starting the row-clear flash.
#pragma once

#include <cstdint>

struct PixelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

extern int32_t g_flashing;
extern PixelRect g_flashRect;
// The rows cleared in the game so far, for the best scores; set to 0 by ResetGame.
extern uint32_t g_rowsCleared;

constexpr uint32_t kMaxScore = 99999999;
constexpr uint32_t kMaxLevel = 99;
constexpr uint32_t kBlockStyles = 10;

// Called by GravityTick once at every lock.
void ClearFullRows();
