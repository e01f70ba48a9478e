// SPDX-License-Identifier: MIT
// Test controls of the fake seam: set the clock, the keys and the messages, read back what the
// game asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "seam/game.h"

enum class FakeCall { kPlayCue, kStopSound, kPostQuit, kOutline };

struct FakeEvent {
    FakeCall call;
    int32_t value;  // the sound id, the exit code or the outline's grey; 0 for a stop
    int32_t volumeTenths = kFullVolumeTenths;  // a cue's; full for every other call

    bool operator==(const FakeEvent&) const = default;
};

// The clock runs on a 64-bit time of which the tick counter shows the low 32 bits.
void FakeSetTick(uint32_t tick);
void FakeSetTime(uint64_t timeMs);
uint64_t FakeTime();
void FakeAdvance(uint64_t ms);

// What the key state says of a key from now on, as for a key held or up across polls.
void FakeSetKey(int32_t key, bool down);
void FakeReleaseAllKeys();

// A key pressed and let go as a player does: a press counts at the next poll even when the key
// is let go before it.
void FakePressKey(int32_t key);
void FakeReleaseKey(int32_t key);

// From now on, after every `every`th wait, `burst` waits end at once with no time passed, as a
// platform's own traffic that brings the game no message wakes a wait; 0 and 0 for none.
void FakeWakeEarly(uint32_t every, uint32_t burst);

// From now on `onWait` is called as each wait begins; none, nothing is.
void FakeOnWait(void (*onWait)());

// A message that arrives at `timeMs`.
void FakeQueueMessage(uint64_t timeMs, Message message);
// A key pressed or let go at `timeMs`, as a platform's key event: the key state changes when the
// event is taken, and a press is also a key-down message.
void FakeQueueKeyPress(uint64_t timeMs, int32_t key);
void FakeQueueKeyRelease(uint64_t timeMs, int32_t key);
void FakeQueueKeyDown(uint64_t timeMs, int32_t key);
void FakeQueueQuit(uint64_t timeMs, int32_t exitCode);
void FakeClearMessages();

// Pad `pad` plugged in with `state`, or unplugged: ReadPads tells the game so at each pass.
void FakeSetPad(int32_t pad, const PadState& state);
void FakeUnplugPad(int32_t pad);

// Everything the game asked for since the last call, in order.
std::vector<FakeEvent> FakeTakeEvents();

// Adds to what FakeTakeEvents returns; called by the fake's own seam functions.
void FakeLogCall(FakeCall call, int32_t value);
