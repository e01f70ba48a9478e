// SPDX-License-Identifier: MIT
// The key state: which of the game's keys count at a poll, kept from what the backends tell of
// the keyboard, the pads and the focus. Every program's keys follow these rules, and only these.
#pragma once

#include <cstdint>

// ---- Asked by the game ----

// Whether `key` counts as down at this poll: held now, or pressed since the last poll ended,
// and either only while the window has the keyboard focus. The first question of a poll fixes
// the answers for every key, so that all the questions of one poll agree. Asked by the journal
// for IsKeyDown.
bool KeyDownAtPoll(int32_t key);

// Ends a poll: a press it counted no longer counts. Called by the shell after each PollInput.
void EndKeyPoll();

// ---- Told by a backend, as it learns it ----

// The window gained or lost the keyboard focus. Losing it forgets every key held or pressed,
// since their releases go to another window. The window has no focus until it is told it has.
void GainFocus();
void LoseFocus();

// A fresh press of `key` (not an auto-repeat): it counts at the next poll, even when let go
// before it. For a backend whose platform itself says which keys are held (KeyHeldNow), which
// tells each release too: a platform may say a key is held before the press's message is
// taken, and a press told after a poll that saw its key held, with no release told since, is
// the press that poll counted.
void NoteKeyPressed(int32_t key);
void NoteKeyReleased(int32_t key);

// `holder`, a number below 2^31 that the backend gives one of its platform's keys, holds `key`
// down until LetGoOf(holder). The first hold is a fresh press; holding again is an auto-repeat.
// For a backend that learns what is held from its events.
void HoldKey(int32_t key, uint32_t holder);
void LetGoOf(uint32_t holder);

// ---- Pads, told by a backend ----

// A pad's controls that the game knows, as the backend reads them.
enum PadButton : int32_t { kPadUp, kPadDown, kPadLeft, kPadRight, kPadA, kPadStart, kPadBack, kPadButtons };

struct PadState {
    bool buttons[kPadButtons];
    int32_t stickX;  // the left stick: -32768 full left to 32767 full right
    int32_t stickY;  // -32768 full up to 32767 full down
};

// The state of pad `pad` (a number the backend keeps for one plugged-in pad) as read now. Each
// control newly pushed holds its game key, counts as a fresh press and makes a key-down for
// TakePadKeyDown; each control let go lets go of its key. While the window has no focus a
// pad's pushes count for nothing.
void NotePad(int32_t pad, const PadState& state);

// Pad `pad` is unplugged: it holds nothing from now on.
void ForgetPad(int32_t pad);

// The oldest key-down a pad made that has not been taken; false when none waits. Taken by a
// backend's TakeLiveMessage before its platform's own messages.
bool TakePadKeyDown(int32_t* key);
