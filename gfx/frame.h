// SPDX-License-Identifier: MIT
// Composing each frame of the menu or the game in the back buffer and showing it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <span>

#include "seam/game.h"
#include "sound/cues.h"

// Grey level of the last flash outline; 255 while no outline has been drawn yet.
extern int32_t g_flashLevel;

// How many frames have been composed and shown; a frame skipped as unchanged does not count.
extern uint32_t g_framesComposed;

// Composes one frame in the back buffer and shows it on the window; advances a running flash a
// step. A frame that would show exactly what the window shows already is skipped; of the others
// only the rectangles where they differ from the frame shown are composed and shown, and the
// whole frame after RedrawNextFrame. Called by the frame loop on its frame clock.
void DrawFrame(WindowHandle window);

// DrawFrame for a replay that runs ahead unseen: the frame counts and advances a running flash as
// DrawFrame does, but is neither composed nor shown. Called by the replay viewer while it seeks.
void PassFrameUnseen();

// Composes the last frame whole in the back buffer, as DrawFrame composed it or as it would have
// where the frame passed unseen, and shows it. Called by the replay viewer after a seek, and
// while it holds a frame.
void ShowFrameAgain(WindowHandle window);

// A global that holds part of the game's state, as plain bytes.
struct StatePart {
    void* at;
    size_t bytes;
};

// What composition keeps from one frame to the next, for a replay to go back to.
std::span<const StatePart> CompositionState();

// The first row of the back buffer that composing may have changed since the last call;
// kFrameHeight where nothing was composed, and 0 at the first call. Called by the checksums
// after each composed frame.
int32_t TakeFirstChangedRow();

// Whether DrawFrame now would change nothing: the frame shown is the one it would draw, and no
// flash or sound notice counts its frames. Asked by the game before the frame loop sleeps.
bool FrameAtRest();

// Makes the next DrawFrame compose and show the whole frame even if nothing in it changed.
// Called by the game when the window has lost its picture (uncovered, say).
void RedrawNextFrame();

// Shows `notice` over the frame for a moment, from the next frame on, in place of one showing;
// kNone takes away the one showing. Called as the sound's keys change it.
void ShowSoundNotice(SoundNotice notice);

// Draws `value` right-aligned with its units digit at (x, y) in the frame being composed.
void DrawNumber(int32_t x, int32_t y, int32_t value);
