// SPDX-License-Identifier: MIT
// The key latch: what holds each game key, what was pressed since the last poll, the focus, and
// the answers a poll gets.
#include <algorithm>
#include <iterator>

#include "keys/keys.h"
#include "keys/pads.h"
#include "seam/platform.h"

namespace {

// A poll's view of one game key.
struct KeyAtPoll {
    int32_t key;
    bool pressedSincePoll;
    bool downAtPoll;  // the answer, once the poll asked its first question
    // The platform said at the last poll that the key was held, and no release was told since:
    // a press told now is the one that poll already counted, its message taken after it.
    bool platformHeldAtPoll;
};
KeyAtPoll g_keys[] = {
    {kKeyEnter, false, false, false}, {kKeyEscape, false, false, false}, {kKeySpace, false, false, false},
    {kKeyLeft, false, false, false},  {kKeyUp, false, false, false},     {kKeyRight, false, false, false},
    {kKeyDown, false, false, false},  {kKeyPadA, false, false, false},
};
bool g_pollAnswered = false;
bool g_focused = false;

// What holds each game key down. Plain arrays: a backend may still report events while the
// program shuts down, after C++ objects are gone.
struct Holder {
    int32_t key;
    uint32_t holder;
};
constexpr size_t kMostHolders = 64;
Holder g_holders[kMostHolders];
size_t g_holderCount = 0;

KeyAtPoll* AtPoll(int32_t key)
{
    for (KeyAtPoll& state : g_keys)
        if (state.key == key)
            return &state;
    return nullptr;
}

bool IsHeldBy(int32_t key, uint32_t holder)
{
    return std::any_of(g_holders, g_holders + g_holderCount,
                       [&](const Holder& h) { return h.key == key && h.holder == holder; });
}

bool HeldByPadOrEvent(int32_t key)
{
    return PadsHold(key) ||
           std::any_of(g_holders, g_holders + g_holderCount, [&](const Holder& h) { return h.key == key; });
}

void AnswerPoll()
{
    for (KeyAtPoll& state : g_keys) {
        const bool platformHeld = KeyHeldNow(state.key);
        state.downAtPoll = g_focused && (state.pressedSincePoll || platformHeld || HeldByPadOrEvent(state.key));
        state.platformHeldAtPoll = g_focused && platformHeld;
    }
    g_pollAnswered = true;
}

}  // namespace

bool KeyDownAtPoll(int32_t key)
{
    if (!g_pollAnswered)
        AnswerPoll();
    const KeyAtPoll* state = AtPoll(key);
    return state != nullptr && state->downAtPoll;
}

void EndKeyPoll()
{
    for (KeyAtPoll& state : g_keys)
        state.pressedSincePoll = false;
    g_pollAnswered = false;
}

bool KeyMayCount(int32_t key)
{
    const KeyAtPoll* state = AtPoll(key);
    return state != nullptr && (state->pressedSincePoll || KeyHeldNow(key) || HeldByPadOrEvent(key));
}

bool HasFocus() { return g_focused; }

void GainFocus() { g_focused = true; }

void LoseFocus()
{
    g_focused = false;
    g_pollAnswered = false;
    g_holderCount = 0;
    for (KeyAtPoll& state : g_keys)
        state.pressedSincePoll = state.platformHeldAtPoll = false;
    LetPadsGo();
}

void NoteKeyPressed(int32_t key)
{
    if (KeyAtPoll* state = AtPoll(key); state != nullptr && !state->platformHeldAtPoll)
        state->pressedSincePoll = true;
}

void NoteKeyReleased(int32_t key)
{
    if (KeyAtPoll* state = AtPoll(key); state != nullptr)
        state->platformHeldAtPoll = false;
}

void HoldKey(int32_t key, uint32_t holder)
{
    if (AtPoll(key) == nullptr || IsHeldBy(key, holder) || g_holderCount == kMostHolders)
        return;
    g_holders[g_holderCount++] = {key, holder};
    NoteKeyPressed(key);
}

void LetGoOf(uint32_t holder)
{
    const Holder* kept = std::remove_if(g_holders, g_holders + g_holderCount,
                                        [&](const Holder& h) { return h.holder == holder; });
    g_holderCount = static_cast<size_t>(kept - g_holders);
}
