// SPDX-License-Identifier: MIT
// The seam for tests: a clock, keys and messages the test sets, and a log of what the game
// asked for. The keys reach the game through the key state, as a player's do. The window and
// drawing are in fake_canvas.cpp.
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>


namespace {

// Waits that end at once: a burst of them after every so many.
uint32_t g_wakeEarlyEvery = 0;
uint32_t g_wakeEarlyBurst = 0;
uint32_t g_waitsSinceBurst = 0;
uint32_t g_earlyWakesLeft = 0;

enum class KeyChange { kNone, kPress, kRelease };

struct FakeMessage {
    uint64_t timeMs;
    Message message;
    KeyChange keyChange;
    int32_t key;
};

uint64_t g_fakeTime = 0;
std::set<int32_t> g_fakeKeysHeld;  // as the platform's own key state says
std::vector<FakeEvent> g_fakeEvents;
std::deque<FakeMessage> g_fakeMessages;
std::map<int32_t, PadState> g_fakePads;  // plugged in
std::vector<int32_t> g_fakePadsUnplugged;

// The fake's window has the focus from the start, as a player's window has once shown.
[[maybe_unused]] const bool g_focusedAtStart = (GainFocus(), true);

}  // namespace

void FakeSetTick(uint32_t tick) { g_fakeTime = tick; }
void FakeSetTime(uint64_t timeMs) { g_fakeTime = timeMs; }
uint64_t FakeTime() { return g_fakeTime; }
void FakeAdvance(uint64_t ms) { g_fakeTime += ms; }

void FakeSetKey(int32_t key, bool down)
{
    if (down)
        g_fakeKeysHeld.insert(key);
    else
        g_fakeKeysHeld.erase(key);
}

// Every key up, and no press left to count: as a focus lost and found again forgets them.
void FakeReleaseAllKeys()
{
    g_fakeKeysHeld.clear();
    LoseFocus();
    GainFocus();
}

void FakePressKey(int32_t key)
{
    g_fakeKeysHeld.insert(key);
    NoteKeyPressed(key);
}

void FakeReleaseKey(int32_t key)
{
    g_fakeKeysHeld.erase(key);
    NoteKeyReleased(key);
}

void FakeQueueMessage(uint64_t timeMs, Message message)
{
    g_fakeMessages.push_back({timeMs, message, KeyChange::kNone, 0});
}

void FakeQueueKeyPress(uint64_t timeMs, int32_t key)
{
    g_fakeMessages.push_back({timeMs, {MessageKind::kKeyDown, key}, KeyChange::kPress, key});
}

void FakeQueueKeyRelease(uint64_t timeMs, int32_t key)
{
    g_fakeMessages.push_back({timeMs, {MessageKind::kOther, 0}, KeyChange::kRelease, key});
}
void FakeQueueKeyDown(uint64_t timeMs, int32_t key) { FakeQueueMessage(timeMs, {MessageKind::kKeyDown, key}); }
void FakeQueueQuit(uint64_t timeMs, int32_t exitCode) { FakeQueueMessage(timeMs, {MessageKind::kQuit, exitCode}); }
void FakeClearMessages() { g_fakeMessages.clear(); }

void FakeSetPad(int32_t pad, const PadState& state) { g_fakePads[pad] = state; }

void FakeUnplugPad(int32_t pad)
{
    g_fakePads.erase(pad);
    g_fakePadsUnplugged.push_back(pad);
}

void FakeLogCall(FakeCall call, int32_t value) { g_fakeEvents.push_back({call, value}); }

std::vector<FakeEvent> FakeTakeEvents()
{
    std::vector<FakeEvent> events;
    events.swap(g_fakeEvents);
    return events;
}

uint32_t LiveTickCount() { return static_cast<uint32_t>(g_fakeTime); }

bool KeyHeldNow(int32_t key) { return g_fakeKeysHeld.count(key) != 0; }

void PlayCue(int32_t soundId, int32_t volumeTenths)
{
    g_fakeEvents.push_back({FakeCall::kPlayCue, soundId, volumeTenths});
}

void StopSound() { g_fakeEvents.push_back({FakeCall::kStopSound, 0}); }

void PostQuit(int32_t exitCode) { g_fakeEvents.push_back({FakeCall::kPostQuit, exitCode}); }

void ReadPads()
{
    for (const auto& [pad, state] : g_fakePads)
        NotePad(pad, state);
    for (const int32_t pad : g_fakePadsUnplugged)
        ForgetPad(pad);
    g_fakePadsUnplugged.clear();
}

bool TakeLiveMessage(Message* message)
{
    if (g_fakeMessages.empty() || g_fakeMessages.front().timeMs > g_fakeTime)
        return false;
    const FakeMessage taken = g_fakeMessages.front();
    g_fakeMessages.pop_front();
    if (taken.keyChange == KeyChange::kPress)
        FakePressKey(taken.key);
    if (taken.keyChange == KeyChange::kRelease)
        FakeReleaseKey(taken.key);
    *message = taken.message;
    return true;
}

void YieldToPlatform() {}

void FakeWakeEarly(uint32_t every, uint32_t burst)
{
    g_wakeEarlyEvery = every;
    g_wakeEarlyBurst = burst;
    g_waitsSinceBurst = 0;
    g_earlyWakesLeft = 0;
}

namespace {
void (*g_onWait)() = nullptr;
}  // namespace

void FakeOnWait(void (*onWait)()) { g_onWait = onWait; }

void WaitForLiveMessage(uint32_t dueTick)
{
    if (g_onWait != nullptr)
        g_onWait();
    if (g_earlyWakesLeft > 0) {
        g_earlyWakesLeft -= 1;
        return;
    }
    if (g_wakeEarlyEvery > 0 && ++g_waitsSinceBurst == g_wakeEarlyEvery) {
        g_waitsSinceBurst = 0;
        g_earlyWakesLeft = g_wakeEarlyBurst;
    }
    // The due tick is at most 2^31 ms ahead; one in the past wakes at once.
    const uint32_t aheadMs = dueTick - static_cast<uint32_t>(g_fakeTime);
    uint64_t wakeMs = g_fakeTime + (aheadMs < 0x80000000u ? aheadMs : 0);
    if (!g_fakeMessages.empty() && g_fakeMessages.front().timeMs < wakeMs)
        wakeMs = std::max(g_fakeMessages.front().timeMs, g_fakeTime);
    g_fakeTime = wakeMs;
}
