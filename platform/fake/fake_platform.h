// Test controls of the fake seam: set the clock and the keys, read back what the game asked for.
#pragma once

#include <cstdint>
#include <vector>

enum class FakeCall { kPlayCue, kStopSound, kPostQuit };

struct FakeEvent {
    FakeCall call;
    int32_t value;  // the sound id or the exit code; 0 for a stop

    bool operator==(const FakeEvent&) const = default;
};

void FakeSetTick(uint32_t tick);
void FakeSetKey(int32_t key, bool down);
void FakeReleaseAllKeys();

// Everything the game asked for since the last call, in order.
std::vector<FakeEvent> FakeTakeEvents();
