// SPDX-License-Identifier: MIT
// The title menu, its option screens, starting and resetting a game, pause and the rotate key.
#pragma once

#include <cstdint>

struct MarkerPos {
    int32_t x;
    int32_t y;
};

enum MenuScreen : int32_t { kScreenMain, kScreenStartLevel, kScreenControls, kScreenDifficulty };
enum MenuItem : int32_t { kItemStart, kItemLevel, kItemControls, kItemDifficulty, kItemExit };

constexpr int32_t kMenuItems = 5;
constexpr int32_t kDifficulties = 6;

extern int32_t g_menuScreen;
extern int32_t g_menuPanelY;
extern int32_t g_menuCursor;
extern int32_t g_difficultyCursor;
extern MarkerPos g_menuArrowLeft[kMenuItems];
extern MarkerPos g_menuArrowRight[kMenuItems];
extern MarkerPos g_difficultyArrowLeft[kDifficulties];
extern MarkerPos g_difficultyArrowRight[kDifficulties];

// Fills the bracket marker positions; run once at window creation.
void LayOutMenuMarkers();

// Called for every key-down message, auto-repeats included.
void HandleKeyDown(int32_t key);

// Empties the well and sets the counters for a new game at the chosen level and difficulty.
void ResetGame();

// Pauses a game in play as Space would; in the menu, when paused or after game over, nothing.
// Called when the window loses the keyboard focus.
void PauseForLostFocus();
