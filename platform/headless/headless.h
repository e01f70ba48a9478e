// SPDX-License-Identifier: MIT
// The headless backend: the whole seam for the programs that play the game unseen (the replays'
// maker, the screenshots' scripted game, the bench's frame script). Nothing is drawn or heard,
// and the pictures keep the sizes of the real ones. The clock, the keys and the messages are the
// program's own: it queues them here, and its player acts at the moments the game asks.
#pragma once

#include <cstdint>

#include "seam/platform.h"

// What the program's player does at the moments the game asks; any of them may be null.
struct HeadlessPlayer {
    // At each pass, before its message is taken: the player looks at the game and acts.
    void (*eachPass)();
    // Whether the player holds `key`, asked at the first question of each poll; when null, the
    // keys held are those queued as pressed and not yet let go, or set by HeadlessHold.
    bool (*holds)(int32_t key);
    // Where the loop would sleep: how many milliseconds the clock jumps instead; 0 sleeps until
    // the next message or the due tick.
    uint32_t (*standsStillMs)();
    // A clock of the player's own, read in place of the backend's, which then never moves.
    uint32_t (*reading)();
    // A frame put on the window, as the rectangles shown.
    void (*frameShown)(const FrameArea* rects, int32_t count);
};

void PlayHeadless(const HeadlessPlayer& player);

// The clock, in milliseconds, of which the tick counter shows the low 32 bits.
uint64_t HeadlessNowMs();
void HeadlessSetNowMs(uint64_t nowMs);

// A message that arrives at `atMs`, after those that arrive at that time or before it.
void HeadlessQueueMessage(uint64_t atMs, Message message);

// A key pressed (a key-down message, the key held from then on) or let go at `atMs`, as a
// platform's key event, told to the game when it is taken.
void HeadlessQueueKey(uint64_t atMs, int32_t key, bool press);

// The key let go now, before every event that waits.
void HeadlessLetGoNow(int32_t key);

// Whether some message or key event waits, due or not.
bool HeadlessEventsWait();

// Whether the player holds `key`; HeadlessHold sets it at once, with no event.
bool HeadlessHeld(int32_t key);
void HeadlessHold(int32_t key, bool held);
