// The seam for tests: a clock, keys and messages the test sets, and a log of what the game
// asked for. Windows and copies do nothing here; outlines are logged with their grey.
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <deque>

#include "platform/platform.h"

namespace {

struct FakeMessage {
    uint64_t timeMs;
    bool quit;
    int32_t value;  // the key, or the exit code
};

uint64_t g_fakeTime = 0;
bool g_fakeKeys[256] = {};
std::vector<FakeEvent> g_fakeEvents;
std::deque<FakeMessage> g_fakeMessages;
void (*g_fakeKeyDownHandler)(int32_t) = nullptr;

}  // namespace

void FakeSetTick(uint32_t tick) { g_fakeTime = tick; }
void FakeSetTime(uint64_t timeMs) { g_fakeTime = timeMs; }
uint64_t FakeTime() { return g_fakeTime; }
void FakeAdvance(uint64_t ms) { g_fakeTime += ms; }

void FakeSetKey(int32_t key, bool down) { g_fakeKeys[key & 255] = down; }

void FakeReleaseAllKeys()
{
    for (bool& key : g_fakeKeys)
        key = false;
}

void FakeQueueKeyDown(uint64_t timeMs, int32_t key) { g_fakeMessages.push_back({timeMs, false, key}); }
void FakeQueueQuit(uint64_t timeMs, int32_t exitCode) { g_fakeMessages.push_back({timeMs, true, exitCode}); }
void FakeClearMessages() { g_fakeMessages.clear(); }
void FakeOnKeyDown(void (*handler)(int32_t key)) { g_fakeKeyDownHandler = handler; }

std::vector<FakeEvent> FakeTakeEvents()
{
    std::vector<FakeEvent> events;
    events.swap(g_fakeEvents);
    return events;
}

uint32_t TickCount() { return static_cast<uint32_t>(g_fakeTime); }

bool IsKeyDown(int32_t key) { return g_fakeKeys[key & 255]; }

void PlayCue(int32_t soundId) { g_fakeEvents.push_back({FakeCall::kPlayCue, soundId}); }

void StopSound() { g_fakeEvents.push_back({FakeCall::kStopSound, 0}); }

void PostQuit(int32_t exitCode) { g_fakeEvents.push_back({FakeCall::kPostQuit, exitCode}); }

bool HandleOneMessage(bool* handled, int32_t* exitCode)
{
    *handled = !g_fakeMessages.empty() && g_fakeMessages.front().timeMs <= g_fakeTime;
    if (!*handled)
        return false;
    const FakeMessage message = g_fakeMessages.front();
    g_fakeMessages.pop_front();
    if (message.quit) {
        *exitCode = message.value;
        return true;
    }
    if (g_fakeKeyDownHandler != nullptr)
        g_fakeKeyDownHandler(message.value);
    return false;
}

void WaitForMessage(uint32_t timeoutMs)
{
    uint64_t wakeMs = g_fakeTime + timeoutMs;
    if (!g_fakeMessages.empty() && g_fakeMessages.front().timeMs < wakeMs)
        wakeMs = std::max(g_fakeMessages.front().timeMs, g_fakeTime);
    g_fakeTime = wakeMs;
}

WindowHandle CreateMainWindow(ModuleHandle, int32_t) { return nullptr; }
CanvasHandle TakeWindowCanvas(WindowHandle) { return nullptr; }
void GiveBackWindowCanvas(WindowHandle, CanvasHandle) {}
void CopyRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, CanvasHandle, int32_t, int32_t) {}
void OutlineRect(CanvasHandle, int32_t, int32_t, int32_t, int32_t, int32_t grey)
{
    g_fakeEvents.push_back({FakeCall::kOutline, grey});
}

