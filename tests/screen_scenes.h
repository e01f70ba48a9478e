// SPDX-License-Identifier: MIT
// Scenes of frames shown a few rectangles at a time, for the tests of what reaches the screen:
// after each step whose frame has a golden name, the screen must show that golden frame.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/golden_states.h"

struct ScreenStep {
    void (*arrange)();   // what changes before the step's frame
    const char* golden;  // what the screen then shows; null where it is not looked at
};

struct ScreenScene {
    const char* name;
    std::vector<ScreenStep> steps;  // each after the golden start, shown whole
};

inline void NothingChanges() {}

inline const ScreenScene kScreenScenes[] = {
    {"the menu cursor moving and back",
     {{NothingChanges, "menu_start"},
      {[] { g_menuCursor = kItemDifficulty; }, "menu_difficulty_item"},
      {[] { g_menuCursor = kItemStart; }, "menu_start"}}},
    {"a piece moving down",
     {{[] {
           // The falling S a row higher first, then where the known game has it.
           LayOutKnownGame();
           for (int32_t cell : {134, 135, 143, 144})
               g_well[cell].color = 0;
           for (int32_t cell : {124, 125, 133, 134})
               g_well[cell].color = 5;
       },
       nullptr},
      {[] {
           ResetToGoldenStart();
           LayOutKnownGame();
       },
       "game"}}},
    {"the flash growing and fading",
     {{LayOutKnownGame, nullptr},
      {[] {
           g_flashing = 1;
           g_flashRect = {30, 430, 230, 450};
       },
       nullptr},
      {NothingChanges, nullptr},
      {NothingChanges, nullptr},
      {NothingChanges, nullptr},
      {NothingChanges, "flash_frame_5"}}},
    {"the panels coming and going",
     {{LayOutKnownGame, nullptr},
      {[] { g_paused = 1; }, "paused"},
      {[] {
           g_paused = 0;
           g_gameOver = 1;
       },
       "game_over"}}},
};
