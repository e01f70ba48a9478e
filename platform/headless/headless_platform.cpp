// SPDX-License-Identifier: MIT
// The headless backend's clock, keys, messages and window: a clock that waits move on, the
// events the program queues, and a window nobody sees. Its pictures are headless_pictures.cpp.
#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/headless/headless.h"
#include "seam/game.h"

// Runs the game on a simulated clock and one queue of messages and key changes, with the player's
// callbacks able to steer both. TakeLiveMessage hands over at most one due event a call, and a
// queued key event changes the held keys only then. WaitForLiveMessage moves the clock on instead
// of sleeping, which is how later events fall due.
struct PlatformWindow {};

namespace {

enum class KeyChange { kNone, kPress, kRelease };

struct Event {
    uint64_t atMs;
    // Left empty for a key event, whose message Tell makes up when it is taken.
    Message message;
    KeyChange keyChange;
    int32_t key;
};

HeadlessPlayer g_player = {};
uint64_t g_nowMs = 0;
std::deque<Event> g_events;  // in time order
bool g_held[512] = {};
bool g_quitPosted = false;
int32_t g_quitCode = 0;
PlatformWindow g_window;

void Queue(const Event& event)
{
    g_events.push_back(event);
    // The sort must be stable: two events queued for 500 ms keep the order they were queued in.
    std::stable_sort(g_events.begin(), g_events.end(),
                     [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
}

// What a key event tells the game as it is taken.
Message Tell(const Event& event)
{
    if (event.keyChange == KeyChange::kNone)
        return event.message;
    // The held state changes before the game is told of the key, so both agree by then.
    HeadlessHold(event.key, event.keyChange == KeyChange::kPress);
    if (event.keyChange == KeyChange::kRelease) {
        NoteKeyReleased(event.key);
        return {MessageKind::kOther, 0};
    }
    NoteKeyPressed(event.key);
    return {MessageKind::kKeyDown, event.key};
}

}  // namespace

void PlayHeadless(const HeadlessPlayer& player) { g_player = player; }

uint64_t HeadlessNowMs() { return g_nowMs; }
void HeadlessSetNowMs(uint64_t nowMs) { g_nowMs = nowMs; }

void HeadlessQueueMessage(uint64_t atMs, Message message) { Queue({atMs, message, KeyChange::kNone, 0}); }

void HeadlessQueueKey(uint64_t atMs, int32_t key, bool press)
{
    Queue({atMs, {}, press ? KeyChange::kPress : KeyChange::kRelease, key});
}

void HeadlessLetGoNow(int32_t key) { g_events.push_front({g_nowMs, {}, KeyChange::kRelease, key}); }

bool HeadlessEventsWait() { return !g_events.empty(); }

// The mask keeps every index inside the table; codes 512 apart share a slot, as 1 and 513 do.
bool HeadlessHeld(int32_t key) { return g_held[key & 511]; }
void HeadlessHold(int32_t key, bool held) { g_held[key & 511] = held; }

// ---- The seam ----

uint32_t LiveTickCount() { return g_player.reading != nullptr ? g_player.reading() : static_cast<uint32_t>(g_nowMs); }

bool KeyHeldNow(int32_t key) { return g_player.holds != nullptr ? g_player.holds(key) : HeadlessHeld(key); }

void ReadPads() {}

bool TakeLiveMessage(Message* message)
{
    // A posted quit goes ahead of the player and every queued event, and is handed over once.
    if (g_quitPosted) {
        g_quitPosted = false;
        *message = {MessageKind::kQuit, g_quitCode};
        return true;
    }
    // Runs before the queue is looked at, so an event the player queues for now can be taken in
    // this same call.
    if (g_player.eachPass != nullptr)
        g_player.eachPass();
    if (g_events.empty() || g_events.front().atMs > g_nowMs)
        return false;
    const Event taken = g_events.front();
    g_events.pop_front();
    *message = Tell(taken);
    return true;
}

// Nothing waits on the game here.
void YieldToPlatform() {}

void WaitForLiveMessage(uint32_t dueTick)
{
    // The player's own clock is the one read, so moving g_nowMs would change nothing the game
    // sees.
    if (g_player.reading != nullptr)
        return;
    if (const uint32_t stillMs = g_player.standsStillMs != nullptr ? g_player.standsStillMs() : 0; stillMs != 0) {
        g_nowMs += stillMs;
        return;
    }
    // The due tick is at most 2^31 ms ahead; one in the past wakes at once.
    const uint32_t aheadMs = dueTick - static_cast<uint32_t>(g_nowMs);
    // Unsigned subtraction carries over the wrap: at 0xFFFFFFF0 a due tick of 0x10 is 32 ms ahead.
    // At 100 a due tick of 90 gives 0xFFFFFFF6, which counts as past and adds 0.
    uint64_t wakeMs = g_nowMs + (aheadMs < 0x80000000u ? aheadMs : 0);
    // An earlier event cuts the wait short; an overdue one leaves the clock where it is, never
    // back.
    if (!g_events.empty() && g_events.front().atMs < wakeMs)
        wakeMs = std::max(g_events.front().atMs, g_nowMs);
    g_nowMs = wakeMs;
}

void PostQuit(int32_t exitCode)
{
    g_quitPosted = true;
    g_quitCode = exitCode;
}

void PlayCue(int32_t, int32_t) {}
void StopSound() {}

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions&)
{
    GainFocus();
    SetUpGame(&g_window);
    return &g_window;
}

bool WindowPlaceNow(WindowHandle, int32_t*, int32_t*) { return false; }

void ShowMessage(const char* text, const char* caption, bool)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

void ShowFrameRects(WindowHandle, CanvasHandle, CanvasHandle, const FrameArea* rects, int32_t count)
{
    if (g_player.frameShown != nullptr)
        g_player.frameShown(rects, count);
}
