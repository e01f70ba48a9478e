// SPDX-License-Identifier: MIT
// Setting the game up while its window is created, and running it.
#pragma once

#include <cstdint>

#include "app/frame_loop.h"
#include "seam/platform.h"

extern const char* const g_windowTitle;

// The whole set-up, in its order: menu markers, playfield layout, the first next piece from a
// fresh seed, and the eight surfaces. The backend calls it while it creates the window.
void SetUpGame(WindowHandle window);

// The frame loop's steps for the game: messages to the menu and the rules, frames (each noted
// in the checksums when asked), keyboard polls and gravity.
LoopSteps GameSteps(bool noteChecksums);

// Reads the options, checks every file they name and reads a replay, creates the window, only
// then opens the outputs (the recording, live checksums), and runs the frame loop; returns the
// exit code: the quit message's, 1 when what was recorded did not all reach its file, 2 for
// wrong options, a file that cannot be used or a replay that cannot be played, 3 for a replay
// cut short (which ends where its records do). Called by the entry point with the program's
// arguments.
int32_t RunGame(ModuleHandle instance, int32_t showCommand, int argc, const char* const* argv);
