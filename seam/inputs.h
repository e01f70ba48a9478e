// SPDX-License-Identifier: MIT
// What the game reads from outside: everything that makes one game differ from another.
#pragma once

#include <cstdint>

#include "seam/platform.h"

// These five are defined once, over the backend's own inputs (seam/platform.h), by the journal
// (replay/journal.cpp), which passes them on, records them, or plays a recorded game back in
// their place.

// Milliseconds since some fixed moment, wrapping at 2^32. Read by the frame loop's clocks and
// by the random generator's seeding.
uint32_t TickCount();

// Whether the key counts as down at this poll. Asked by PollInput for Esc, Down, Left and Right.
bool IsKeyDown(int32_t key);

// Takes at most one waiting message without waiting. Called by the frame loop once a pass.
bool TakeMessage(Message* message);

// Sleeps until a message waits or the tick counter reaches `dueTick`, taking no message. Called
// by the frame loop when nothing is due.
void WaitForMessage(uint32_t dueTick);

// Asks the frame loop to end with `exitCode`, through the backend's PostQuit; a replay holds the
// quit message that followed, so there the backend is not asked. Called by the menu's Exit item.
void AskToQuit(int32_t exitCode);
