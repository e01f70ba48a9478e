// Setting the game up while its window is created, and running it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern const char* const g_windowTitle;

// The whole set-up, in its order: menu markers, playfield layout, the first next piece from a
// fresh seed, and the eight surfaces. The backend calls it while it creates the window.
void SetUpGame(WindowHandle window);

// Creates the window and runs the frame loop; returns the exit code. Called by the entry point.
int32_t RunGame(ModuleHandle instance, int32_t showCommand);
