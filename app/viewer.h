// SPDX-License-Identifier: MIT
// The replay viewer: a recording watched at its pace, paused, stepped, sped up or slowed, and
// seeked to any moment, exactly, by playing it again from a saved state of the world.
#pragma once

#include <cstdint>

#include "app/frame_loop.h"
#include "seam/game.h"

// The player's messages that come while the replay keeps its pace are the viewer's from now on,
// and the world is as the program began, whatever was watched before. Called before the opening
// choices are read, and before the window is made, as the set-up reads the clock.
void StartViewing();

// Plays the replay at its pace under the player's keys until its quit message (or the live one)
// and returns the exit code. Called by RunGame for a replay watched on the screen.
int32_t RunViewer(WindowHandle window, const LoopSteps& steps);

// What the viewer does with a key-down of the player's, kKeyWithShift added while Shift is held:
// Space pauses and resumes, `.` and `,` step a frame, `[` `-` Down and `]` `=` Up set the speed,
// Left and Right seek 10 s (60 s with Shift), Home and End go to the start and the last frame,
// Enter at a paused moment takes the game over, and M mutes and unmutes what the player hears.
// Watched within a game (WatchWithinGame), Esc leaves it and Enter takes nothing over.
// A pad's buttons come as the keys they stand for (its A as Enter, its X and Y as `,` and `.`),
// and so do the page's touch controls.
void ViewerKeyDown(int32_t key);

// A press at (x, y) of the frame: on the bar's track it seeks to the moment it shows there.
void ViewerPressAt(int32_t x, int32_t y);

// ---- A recording watched within a game played live ----

// Plays the replay the journal plays now (PlayInPlaceOfJournal) in the window at its pace with
// the viewer's keys, from the world as the program began (StartViewing) and `setUp` (what a run
// sets before its first pass), until it ends or the player leaves it with Esc; Enter takes nothing over. The
// game's own world is kept meanwhile and brought back after, its frame shown again. True when
// the replay ended or was left; false when the player closed the window, with its exit code.
bool WatchWithinGame(WindowHandle window, const LoopSteps& steps, void (*setUp)(), int32_t* quitCode);

// ---- What RunViewer is made of, for the tests and the benchmark ----

// The world as it stands before the replay's first pass is where seeking starts from.
void StartViewer(WindowHandle window, const LoopSteps& steps);

// One turn of RunViewer: the player's messages, then a pass of the replay at its pace unless it
// is paused, when it waits for the next message instead. True when the game ended, with its code.
bool RunViewerTurn(int32_t* exitCode);

// The frame the replay shows `ms` after its first tick, as playing it through shows it then; past
// its end, its last frame. Shown on the window.
void SeekReplayTo(uint32_t ms);

// One frame on (`forward`) or back from the one shown, shown on the window.
void StepFrame(bool forward);

// Where the replay stands and how long it is, in milliseconds from its first tick.
uint32_t ReplayMs();
uint32_t ReplayLengthMs();

bool ReplayPaused();

// The speed the replay plays at, as `times` over `over` the recorded pace.
struct ReplaySpeed {
    uint32_t times, over;
};
ReplaySpeed CurrentReplaySpeed();
