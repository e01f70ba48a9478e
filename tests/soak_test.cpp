// SPDX-License-Identifier: MIT
// A seeded random player over many games, checking the playfield's invariants after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

#include "game/gravity.h"
#include "game/spawn.h"
#include "seam/platform.h"
#include "world.h"

namespace {

// Plays three million random but repeatable steps against the game's rules and checks the world
// after each one. One draw out of 100 picks the step, such as a key, a Poll, a GravityTick or a
// clock advance, and the globals saved before it are compared with those after it to notice
// spawns, clears and menu changes. Each spawn hands over to the player, which tries placements on
// the live globals and then puts them back. InvariantFault names the first broken rule, and the
// final counts show that the run reached enough different situations.
constexpr uint32_t kSeed = 20261218;
constexpr int64_t kOperations = 3'000'000;

// Counts of changes seen between two steps, except hardestDifficulty, which is a running maximum
// and so starts at the lowest difficulty, 1.
struct Tally {
    int64_t spawns = 0, rowClears = 0, levelUps = 0, gameOvers = 0, menusOpened = 0, pauses = 0,
            rotations = 0, quits = 0, startsAboveLevel1 = 0, hardestDifficulty = 1;
};

// The player: for each new piece it picks the lowest column and turns, then steers there.
struct Player {
    std::mt19937 random{kSeed};
    int32_t targetColumn = 5;
    int32_t turnsLeft = 0;
    bool dropping = false;

    // Gives 0 to n - 1, and n must not be 0. The standard fixes the output of mt19937 but not that
    // of its distributions, so a plain remainder makes a seed replay the same game with any
    // library.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random() % n); }

    // Tries every turn and column with the rules themselves on a copy of the world, keeps the
    // best by a plain stacking score, and now and then a random one instead.
    void PlanPiece()
    {
        // The trials run on the globals themselves, because the rules work on nothing else. Only
        // the well, both piece arrays and g_softDropSound are put back, so a trial must not call
        // anything that changes other state, such as the score or the level.
        Cell well[kWellCells];
        PieceBlock piece[4], previous[4];
        std::copy(std::begin(g_well), std::end(g_well), well);
        std::copy(std::begin(g_piece), std::end(g_piece), piece);
        std::copy(std::begin(g_previous), std::end(g_previous), previous);
        const int32_t softDropSound = g_softDropSound;

        int32_t bestScore = INT32_MIN;
        // 4 turns by 11 shifts make 44 trials. Pieces enter with the pivot in column 5, or 4 for
        // the I, so five steps either way are enough to reach both walls.
        for (int32_t turns = 0; turns < 4; ++turns)
            for (int32_t shift = -5; shift <= 5; ++shift) {
                for (int32_t i = 0; i < turns; ++i)
                    HandleKeyDown(kKeyUp);
                FakeReleaseAllKeys();
                FakeSetKey(shift < 0 ? kKeyLeft : kKeyRight, shift != 0);
                for (int32_t i = 0; i < (shift < 0 ? -shift : shift); ++i)
                    Poll();
                // The sideways key must be up before the fall, or the piece would go on sliding
                // while Down is held.
                FakeReleaseAllKeys();
                FakeSetKey(kKeyDown, true);
                for (int32_t i = 0; i < 21; ++i)
                    Poll();
                FakeReleaseAllKeys();
                // The random 0 to 2 breaks ties between equal placements, so the player does not
                // favour the first one tried.
                const int32_t score = StackScore() + static_cast<int32_t>(Below(3));
                if (score > bestScore) {
                    bestScore = score;
                    turnsLeft = turns;
                    // The column is read from where the pivot came to rest, not worked out from
                    // the shift, since a wall or the stack may have stopped it earlier. It has to
                    // be read before the piece is restored below.
                    targetColumn = g_piece[0].cell % 10;
                }
                std::copy(std::begin(well), std::end(well), g_well);
                std::copy(std::begin(piece), std::end(piece), g_piece);
                std::copy(std::begin(previous), std::end(previous), g_previous);
            }
        g_softDropSound = softDropSound;
        // Throws away what the trials sent to the fake backend, so that it is not counted as part
        // of the game.
        FakeTakeEvents();
        // One plan in 30 is replaced by a random one, which builds untidy stacks. The column may
        // be out of the pivot's reach; the steering then keeps pushing at the wall without holding
        // Down, and gravity brings the piece down.
        if (Below(30) == 0) {
            targetColumn = static_cast<int32_t>(Below(10));
            turnsLeft = static_cast<int32_t>(Below(4));
        }
        dropping = Below(3) == 0;
    }

    // Higher is better. A full row earns 50, a taken cell costs 1 in row 20 and up to 21 in row 0,
    // and an empty cell with a taken one anywhere above it costs 40. A full bottom row thus scores
    // 50 - 10 = 40, while a lone block in row 18 over two holes scores -3 - 80 = -83.
    static int32_t StackScore()
    {
        int32_t score = 0;
        for (int32_t row = 0; row < 21; ++row) {
            bool full = true;
            for (int32_t column = 0; column < 10; ++column)
                full = full && g_well[10 * row + column].color > 0;
            score += full ? 50 : 0;
        }
        for (int32_t column = 0; column < 10; ++column) {
            bool covered = false;
            for (int32_t row = 0; row < 21; ++row) {
                const bool taken = g_well[10 * row + column].color > 0;
                score -= taken ? 21 - row : 0;
                score -= covered && !taken ? 40 : 0;
                covered = covered || taken;
            }
        }
        return score;
    }

    // Sets all three keys on each call, up as well as down, so nothing stays held from an earlier
    // step. Down waits until the pivot is in its column, because dropping sooner could lock the
    // piece on the way.
    void HoldSteeringKeys()
    {
        const int32_t column = g_piece[0].cell % 10;
        FakeSetKey(kKeyLeft, column > targetColumn);
        FakeSetKey(kKeyRight, column < targetColumn);
        FakeSetKey(kKeyDown, dropping && column == targetColumn);
        if (Below(20) == 0)  // now and then both sideways keys, to press them together
            FakeSetKey(kKeyLeft, true), FakeSetKey(kKeyRight, true);
    }

    int32_t MenuKey()
    {
        // A high start level puts the first level-up out of reach, so it mostly walks down.
        if (g_menuScreen == kScreenStartLevel) {
            // Repeated entries are the weights: Down 3 in 6, Up 2 in 6, Enter 1 in 6. The number
            // given to Below must match the length of the list, here and in the list below.
            const int32_t keys[] = {kKeyDown, kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyEnter};
            return keys[Below(6)];
        }
        const int32_t keys[] = {kKeyEnter, kKeyEnter, kKeyUp, kKeyDown, kKeyDown,
                                kKeyUp, kKeyEscape, kKeySpace, kKeyLeft};
        return keys[Below(9)];
    }
};

// Returns an empty string when every rule holds. Until the first spawn the piece has no place in
// the well, so its edge flags and its range are checked only once spawnedOnce is set.
std::string InvariantFault(bool spawnedOnce)
{
    for (int32_t i = 0; i < 4; ++i)
        if (g_previous[i].cell != g_piece[i].cell)
            return "previous cell differs from the piece for block " + std::to_string(i);
    // A falling piece is drawn into the well as well as kept in g_piece, so both must agree on the
    // colour of its four cells.
    if (g_piece[0].falling != 0)
        for (const PieceBlock& block : g_piece)
            if (g_well[block.cell].color != block.color)
                return "the well does not hold the live piece at " + std::to_string(block.cell);
    if (spawnedOnce) {
        if (const std::string fault = EdgeFlagFault(); !fault.empty())
            return "edge flags: " + fault;
        // Pieces enter with the pivot in row 1, cells 10 to 19, and it never rises above that. The
        // other blocks may be in row 0.
        if (g_piece[0].cell < 10)
            return "pivot above row 1";
        for (const PieceBlock& block : g_piece)
            if (block.cell < 0 || block.cell >= kVisibleCells)
                return "piece cell outside the visible well: " + std::to_string(block.cell);
    }
    for (int32_t k = 0; k < kVisibleCells; ++k)
        if (g_well[k].color < 0 || g_well[k].color > 6)
            return "visible cell " + std::to_string(k) + " holds " + std::to_string(g_well[k].color);
    for (int32_t k = kVisibleCells; k < kWellCells; ++k)
        if (g_well[k].color != kFloorColor)
            return "floor cell " + std::to_string(k) + " changed";
    for (const Cell& square : g_preview)
        if (square.color < 0 || square.color > 6)
            return "preview colour out of range";
    if (g_score > 99999999u)
        return "score past 99999999";
    if (g_level < 1 || g_level > 99)
        return "level out of range: " + std::to_string(g_level);
    // Ten styles repeat with the level: level 10 has style 10, level 11 has style 1 again, and
    // level 99 has style 9.
    if (g_blockStyle != (g_level - 1) % 10 + 1)
        return "block style " + std::to_string(g_blockStyle) + " at level " + std::to_string(g_level);
    if (g_difficulty < 1 || g_difficulty > 6 || g_difficulty != g_difficultyCursor + 1)
        return "difficulty out of step with its cursor";
    if (g_startLevel < 1 || g_startLevel > 99)
        return "start level out of range";
    // The panel's offset follows the screen number at 150 a screen, so screen 2 needs 300.
    if (g_menuCursor < 0 || g_menuCursor > 4 || g_menuPanelY != 150 * g_menuScreen)
        return "menu cursor or panel out of range";
    return "";
}

TEST(Soak, RandomPlayerKeepsEveryInvariant)
{
    // Program start, then the set-up of window creation.
    ResetWorld();
    g_inMenu = 1;
    g_linePoints = 0;
    g_nextLevelScore = 0;
    // 4096 ticks before the 32-bit counter returns to 0. An advance adds at most 59, so it takes
    // at least 70 of them to get there.
    uint32_t tick = 0xFFFFF000u;  // the counter wraps early in the run
    FakeSetTick(tick);
    // Comes after the tick is set, because the choice of piece is seeded from it.
    DrawNextPiece();

    Player player;
    Tally tally;
    bool spawnedOnce = false;
    int32_t lastSpawnCell = -1;

    for (int64_t op = 0; op < kOperations; ++op) {
        // Taken before the step, since everything tallied below is a difference between these
        // values and the globals afterwards.
        const uint32_t level = g_level;
        const uint32_t score = g_score;
        const int32_t wasGameOver = g_gameOver, wasInMenu = g_inMenu, wasPaused = g_paused;
        const int32_t wasFalling = g_piece[0].falling, rotation = g_piece[0].rotation;
        const int32_t wasPivot = g_piece[0].cell;
        const uint32_t roll = player.Below(100);

        if (g_inMenu != 0) {
            if (roll < 70) {
                HandleKeyDown(player.MenuKey());
            } else if (roll < 80) {
                Poll();
            } else if (roll < 90) {
                GravityTick();
            } else {
                FakeReleaseAllKeys();
            }
        } else if (roll < 40) {
            if (player.turnsLeft > 0) {
                player.turnsLeft -= 1;
                HandleKeyDown(kKeyUp);
            } else {
                player.HoldSteeringKeys();
                Poll();
            }
        } else if (roll < 62) {
            GravityTick();
        } else if (roll < 72) {
            // Most of these steps do nothing at all; one in 60 is a turn the plan did not ask for.
            if (player.Below(60) == 0)
                HandleKeyDown(kKeyUp);
        } else if (roll < 74) {
            // Rare pauses and rarer retreats to the menu, so that most games are played out.
            if (player.Below(20) == 0)
                HandleKeyDown(kKeySpace);
            else if (player.Below(400) == 0)
                FakeSetKey(kKeyEscape, true);
        } else if (roll < 90) {
            tick += player.Below(60);
            FakeSetTick(tick);
        } else {
            const int32_t keys[] = {kKeyEnter, kKeyDown, kKeyEscape, kKeyLeft, kKeyRight, 65};
            HandleKeyDown(keys[player.Below(6)]);
            // Space comes here in about 3 steps of 100 once the game is over, against 1 in 1000
            // from the branch above, so a finished game does not hold up the run.
            if (g_gameOver != 0 && player.Below(3) == 0)
                HandleKeyDown(kKeySpace);
        }
        // Escape is set as a held key above, and left down it would still be held when the next
        // game starts.
        if (g_inMenu != 0)
            FakeSetKey(kKeyEscape, false);

        // Nothing but a spawn moves the pivot up; a lock and a spawn can share one tick.
        const bool spawned = g_piece[0].falling != 0 && (wasFalling == 0 || g_piece[0].cell < wasPivot - 1);
        if (spawned) {
            spawnedOnce = true;
            tally.spawns += 1;
            lastSpawnCell = g_piece[0].cell;
        }
        // A spawn sets the rotation back to 0, which is not a turn.
        if (g_piece[0].rotation != rotation && !spawned)
            tally.rotations += 1;
        // Counts steps in which the score rose, not rows, so several rows cleared together add 1.
        // Steps that began in the menu are left out.
        tally.rowClears += g_score > score && g_level >= level && wasInMenu == 0 ? 1 : 0;
        tally.levelUps += g_level > level && wasInMenu == 0 ? 1 : 0;
        tally.gameOvers += g_gameOver != 0 && wasGameOver == 0 ? 1 : 0;

        tally.menusOpened += g_inMenu != 0 && wasInMenu == 0 ? 1 : 0;
        tally.pauses += g_paused != 0 && wasPaused == 0 && g_inMenu == 0 ? 1 : 0;
        tally.startsAboveLevel1 += wasInMenu != 0 && g_inMenu == 0 && g_startLevel > 1 ? 1 : 0;
        tally.hardestDifficulty = std::max<int64_t>(tally.hardestDifficulty, g_difficulty);
        // Has to come before PlanPiece, which discards the events waiting then. Taking them at
        // each step also keeps the list short over the long run.
        for (const FakeEvent& event : FakeTakeEvents())
            tally.quits += event.call == FakeCall::kPostQuit ? 1 : 0;
        // Planning comes before the check, so a trial that was not fully undone shows up as a
        // broken invariant at this very step.
        if (spawned)
            player.PlanPiece();

        const std::string fault = InvariantFault(spawnedOnce);
        if (!fault.empty())
            FAIL() << "after operation " << op << " (seed " << kSeed << "): " << fault;
        if (spawned) {
            ASSERT_TRUE(lastSpawnCell == 15 || lastSpawnCell == 14);
        }
    }

    // The run must have reached the situations it is meant to exercise.
    EXPECT_GT(tally.spawns, 10000);
    EXPECT_GT(tally.rowClears, 1000);
    EXPECT_GT(tally.levelUps, 10);
    EXPECT_GT(tally.gameOvers, 100);
    EXPECT_GT(tally.menusOpened, 100);
    EXPECT_GT(tally.pauses, 100);
    EXPECT_GT(tally.rotations, 10000);
    EXPECT_GT(tally.quits, 10);
    EXPECT_GT(tally.startsAboveLevel1, 10);
    EXPECT_EQ(tally.hardestDifficulty, 6);
    std::printf("spawns %lld, row clears %lld, level-ups %lld, game overs %lld, menus %lld, "
                "pauses %lld, turns %lld, quits %lld\n",
                static_cast<long long>(tally.spawns), static_cast<long long>(tally.rowClears),
                static_cast<long long>(tally.levelUps), static_cast<long long>(tally.gameOvers),
                static_cast<long long>(tally.menusOpened), static_cast<long long>(tally.pauses),
                static_cast<long long>(tally.rotations), static_cast<long long>(tally.quits));
}

}  // namespace
