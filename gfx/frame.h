// SPDX-License-Identifier: MIT
// Composing each frame of the menu or the game in the back buffer and showing it.
#pragma once

#include <cstdint>

#include "seam/game.h"

// Grey level of the last flash outline; 255 while no outline has been drawn yet.
extern int32_t g_flashLevel;

// How many frames have been composed and shown; a frame skipped as unchanged does not count.
extern uint32_t g_framesComposed;

// Composes one frame in the back buffer and shows it on the window; advances a running flash a
// step. A frame that would show exactly what the window shows already is skipped; of the others
// only the rectangles where they differ from the frame shown are composed and shown, and the
// whole frame after RedrawNextFrame. Called by the frame loop on its frame clock.
void DrawFrame(WindowHandle window);

// The first row of the back buffer that composing may have changed since the last call;
// kFrameHeight where nothing was composed, and 0 at the first call. Called by the checksums
// after each composed frame.
int32_t TakeFirstChangedRow();

// Makes the next DrawFrame compose and show the whole frame even if nothing in it changed.
// Called by the game when the window has lost its picture (uncovered, say).
void RedrawNextFrame();

// Draws `value` right-aligned with its units digit at (x, y) in the frame being composed.
void DrawNumber(int32_t x, int32_t y, int32_t value);
