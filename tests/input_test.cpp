// SPDX-License-Identifier: MIT
// The keyboard poll: the order of the keys, the walls, the soft drop and its sound.
#include <gtest/gtest.h>

#include <vector>

#include "game/gravity.h"
#include "seam/platform.h"
#include "res/resource_ids.h"
#include "world.h"

namespace {

// Holds keys in the fake platform, calls Poll, and checks where the O ends up, whether the menu
// opened and which sound calls were made. Keys stay held from one poll to the next until a test
// releases them, and FakeTakeEvents hands over the calls made since it was last asked.
// g_softDropSound links the polls: a soft drop sets it, and the stop that follows clears it.
const std::array<int32_t, 3> kO = {-10, -11, -1};  // the O's blocks around its lower-right pivot

// One poll from a fresh world, with what it must leave behind. The events are the exact calls
// expected, so an empty list means silence.
struct PollCase {
    const char* name;
    int32_t pivot;                    // where the O stands before the poll
    void (*arrange)();                // anything else about the world
    std::vector<int32_t> keysHeld;
    int32_t pivotAfter;
    int32_t inMenuAfter;
    std::vector<FakeEvent> events;
    int32_t softDropSoundAfter;
};

const FakeEvent kStop = {FakeCall::kStopSound, 0};

// Stands in for an arrangement where none is needed, since the test calls the pointer without
// checking it for null.
void Nothing() {}
void MenuShown() { g_inMenu = 1; }
void Paused() { g_paused = 1; }
void GameOver() { g_gameOver = 1; }
// Works because the arrangement runs after the piece has been put in place; in the other order
// PutPiece would come last.
void NotYetFalling() { g_piece[0].falling = 0; }
// The O at 95 covers columns 4 and 5, so 93 touches its left side and 96, in the next function,
// its right.
void StoneLeft() { Settle({93}); }
void StoneRight() { Settle({96}); }
// The state an earlier poll leaves when Down has moved the piece; without it, releasing Down makes
// no call.
void AfterSoftDrops() { g_softDropSound = 1; }
void PausedAfterSoftDrops() { g_paused = 1; g_softDropSound = 1; }

// A row down adds 10 to the pivot and a column left takes 1 away, so Down with Left goes from 95
// to 104. The O's pivot is its right column, so it meets the left wall at 91, with its other
// column at 90, and the right wall at 99.
const PollCase kPolls[] = {
    {"menu shown: nothing at all, Esc included", 95, MenuShown,
     {kKeyEscape, kKeyDown, kKeyLeft}, 95, 1, {}, 0},
    {"Esc with Left held: moves left and opens the menu", 95, Nothing,
     {kKeyEscape, kKeyLeft}, 94, 1, {}, 0},
    {"Left and Right together: no sideways move, Down still drops", 95, Nothing,
     {kKeyLeft, kKeyRight, kKeyDown}, 105, 0, {}, 1},
    {"Down and Left: a row down and a column left", 95, Nothing,
     {kKeyDown, kKeyLeft}, 104, 0, {}, 1},
    {"Right alone", 95, Nothing, {kKeyRight}, 96, 0, {}, 0},
    {"Left at the left wall", 91, Nothing, {kKeyLeft}, 91, 0, {}, 0},
    {"Right at the right wall", 99, Nothing, {kKeyRight}, 99, 0, {}, 0},
    {"Left against a settled block", 95, StoneLeft, {kKeyLeft}, 95, 0, {}, 0},
    {"Right against a settled block", 95, StoneRight, {kKeyRight}, 95, 0, {}, 0},
    {"Down while resting on the floor: no move, the sound stops", 205, Nothing,
     {kKeyDown}, 205, 0, {kStop}, 0},
    {"paused: nothing moves", 95, Paused, {kKeyDown, kKeyLeft}, 95, 0, {}, 0},
    {"paused: Esc opens the menu", 95, Paused, {kKeyEscape}, 95, 1, {}, 0},
    {"game over: Esc opens the menu", 95, GameOver, {kKeyEscape}, 95, 1, {}, 0},
    {"no piece falling yet: the old record stays put", 95, NotYetFalling,
     {kKeyDown, kKeyLeft}, 95, 0, {}, 0},
    {"Down released after soft drops: one stop", 95, AfterSoftDrops, {}, 95, 0, {kStop}, 0},
    {"Down released while paused after soft drops: one stop", 95, PausedAfterSoftDrops,
     {}, 95, 0, {kStop}, 0},
    {"Down up with no soft drop since the last stop: silence", 95, Nothing, {}, 95, 0, {}, 0},
};

TEST(PollInput, OnePollByTheKeysHeld)
{
    for (const PollCase& c : kPolls) {
        SCOPED_TRACE(c.name);
        // Also has to leave no key held from the case before, as the cases with an empty key list
        // rely on it.
        ResetWorld();
        PutPiece(kShapeO, 0, c.pivot, kO);
        c.arrange();
        for (int32_t key : c.keysHeld)
            FakeSetKey(key, true);

        Poll();

        EXPECT_EQ(g_piece[0].cell, c.pivotAfter);
        EXPECT_EQ(g_inMenu, c.inMenuAfter);
        EXPECT_EQ(FakeTakeEvents(), c.events);
        EXPECT_EQ(g_softDropSound, c.softDropSoundAfter);
        // The falling piece is kept in the well as well as in g_piece, so after a move its new
        // cells must carry its colour.
        for (const PieceBlock& block : g_piece)
            EXPECT_EQ(g_well[block.cell].color, block.color);
    }
}

TEST(PollInput, HeldDownStopsTheSoundUntilTheLockThenDropsTheNextPiece)
{
    ResetWorld();
    PutPiece(kShapeO, 0, 195, kO);
    g_nextShape = kShapeO;
    g_nextColor = 4;
    FakeSetKey(kKeyDown, true);

    Poll();  // onto the floor
    EXPECT_EQ(g_piece[0].cell, 205);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    // The stop is repeated at each poll while Down is held against the floor; it is not made once
    // and remembered.
    for (int poll = 0; poll < 3; ++poll) {
        Poll();
        EXPECT_EQ(g_piece[0].cell, 205);
        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kStop}) << "poll " << poll;
    }

    GravityTick();  // locks and brings in the next O at 15
    EXPECT_EQ(g_piece[0].cell, 15);
    Poll();
    Poll();
    // Two polls with Down still held take the new piece two rows down, 15 + 20 = 35. The key need
    // not be pressed again after a lock.
    EXPECT_EQ(g_piece[0].cell, 35);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});

    FakeSetKey(kKeyDown, false);
    Poll();
    // The second poll shows that the release is answered once: the list below holds one stop for
    // both.
    Poll();
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kStop}) << "one stop for the release";
}

TEST(PollInput, DownHeldWhenEscOpensTheMenuStopsTheSoundAtTheFirstPollAfterStart)
{
    ResetWorld();
    PutPiece(kShapeO, 0, 95, kO);
    FakeSetKey(kKeyEscape, true);
    FakeSetKey(kKeyDown, true);
    Poll();  // the menu opens, and the drop held at the same moment still acts once
    EXPECT_EQ(g_inMenu, 1);
    EXPECT_EQ(g_piece[0].cell, 105);

    // Down is let go while the menu is open, when the poll does nothing, so the stop for the drop
    // above is still owed.
    FakeReleaseAllKeys();
    Poll();  // in the menu: nothing, not even the stop
    HandleKeyDown(kKeyEnter);  // Start, with the cursor on it
    ASSERT_EQ(g_inMenu, 0);
    // Taking the calls here empties the list, so the stop checked next can come only from the
    // first poll after Start.
    EXPECT_EQ(FakeTakeEvents(), (std::vector<FakeEvent>{{FakeCall::kPlayCue, IDR_SOUND_SELECT}}));

    Poll();
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kStop}) << "the select cue is cut off";
    Poll();
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{}) << "one stop only";
}

}  // namespace
