// SPDX-License-Identifier: MIT
// What must hold of the game after every step the play fuzzer takes: the well and the piece,
// the preview, the counters, the blocks a step may add or remove, the sounds it may ask for,
// and the frame it composes.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/checking_canvas.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "platform/fake/fake_platform.h"

enum class Step { kMessage, kFrame, kPoll, kGravity };

// Everything a step may change, as it stood before the step.
struct World {
    int32_t colors[kWellCells];
    int32_t preview[kPreviewCells];
    PieceBlock piece[4];
    int32_t nextShape, nextColor;
    uint32_t score, linePoints, nextLevelScore, level, blockStyle, startLevel;
    int32_t difficulty, inMenu, paused, gameOver;
    int32_t menuScreen, menuCursor, difficultyCursor;
    int32_t softDropSound, flashing, flashLevel;
    PixelRect flashRect;
    uint32_t framesComposed;
};

// What the checks learn over a run, from program start.
struct Progress {
    bool spawnedOnce = false;
    int32_t gameDifficulty = 0;  // the difficulty the running game's thresholds were set with
};

World Observe();

// Faults when a cell or a preview square is not where the layout put it; nothing moves them,
// so once a run is enough.
void CheckLayout();

// Faults (and so crashes) when anything that must hold after `step` does not; `events` and
// `drawing` are what the game asked of the seam during the step.
void CheckStep(Step step, const World& before, const std::vector<FakeEvent>& events,
               const Drawing& drawing, Progress& progress);
