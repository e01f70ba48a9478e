// The seam for tests: a clock and keys the test sets, and a log of sound and quit requests.
#include "platform/fake/fake_platform.h"

#include "platform/platform.h"

namespace {

uint32_t g_fakeTick = 0;
bool g_fakeKeys[256] = {};
std::vector<FakeEvent> g_fakeEvents;

}  // namespace

void FakeSetTick(uint32_t tick) { g_fakeTick = tick; }

void FakeSetKey(int32_t key, bool down) { g_fakeKeys[key & 255] = down; }

void FakeReleaseAllKeys()
{
    for (bool& key : g_fakeKeys)
        key = false;
}

std::vector<FakeEvent> FakeTakeEvents()
{
    std::vector<FakeEvent> events;
    events.swap(g_fakeEvents);
    return events;
}

uint32_t TickCount() { return g_fakeTick; }

bool IsKeyDown(int32_t key) { return g_fakeKeys[key & 255]; }

void PlayCue(int32_t soundId) { g_fakeEvents.push_back({FakeCall::kPlayCue, soundId}); }

void StopSound() { g_fakeEvents.push_back({FakeCall::kStopSound, 0}); }

void PostQuit(int32_t exitCode) { g_fakeEvents.push_back({FakeCall::kPostQuit, exitCode}); }
