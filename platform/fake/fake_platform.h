// Test controls of the fake seam: set the clock, the keys and the messages, read back what the
// game asked for.
#pragma once

#include <cstdint>
#include <vector>

enum class FakeCall { kPlayCue, kStopSound, kPostQuit, kOutline };

struct FakeEvent {
    FakeCall call;
    int32_t value;  // the sound id, the exit code or the outline's grey; 0 for a stop

    bool operator==(const FakeEvent&) const = default;
};

// The clock runs on a 64-bit time of which the tick counter shows the low 32 bits.
void FakeSetTick(uint32_t tick);
void FakeSetTime(uint64_t timeMs);
uint64_t FakeTime();
void FakeAdvance(uint64_t ms);

void FakeSetKey(int32_t key, bool down);
void FakeReleaseAllKeys();

// A key-down message that arrives at `timeMs`, or the quit message with its code.
void FakeQueueKeyDown(uint64_t timeMs, int32_t key);
void FakeQueueQuit(uint64_t timeMs, int32_t exitCode);
void FakeClearMessages();

// Called for each key-down message handled, in place of HandleKeyDown.
void FakeOnKeyDown(void (*handler)(int32_t key));

// Everything the game asked for since the last call, in order.
std::vector<FakeEvent> FakeTakeEvents();
