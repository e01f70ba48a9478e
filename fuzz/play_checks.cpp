// SPDX-License-Identifier: MIT
// The play fuzzer's checks: the invariants of the well, the piece, the preview, the counters
// and the front end after every step, what each kind of step may change, and the frame.
#include "fuzz/play_checks.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz/fault.h"
#include "game/input.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "res/resource_ids.h"
#include "tests/world.h"

namespace {

// A step from the pivot in whole cells: a negative column is to the left, a negative row is above.
struct Offset {
    int32_t column, row;
};

// Where blocks 1 to 3 stand from the pivot in each rotation state, by shape, in columns and
// rows: a block may never be found across a side wall from where its shape puts it.
const std::array<Offset, 3> kOrientations[7][4] = {
    /* Z */ {{{{0, -1}, {-1, 0}, {-1, 1}}}, {{{1, 0}, {0, -1}, {-1, -1}}},
             {{{0, -1}, {-1, 0}, {-1, 1}}}, {{{1, 0}, {0, -1}, {-1, -1}}}},
    /* S */ {{{{0, 1}, {-1, 0}, {-1, -1}}}, {{{-1, 0}, {0, -1}, {1, -1}}},
             {{{0, 1}, {-1, 0}, {-1, -1}}}, {{{-1, 0}, {0, -1}, {1, -1}}}},
    /* J */ {{{{0, -1}, {0, 1}, {-1, 1}}}, {{{1, 0}, {-1, 0}, {-1, -1}}},
             {{{0, 1}, {0, -1}, {1, -1}}}, {{{-1, 0}, {1, 0}, {1, 1}}}},
    /* L */ {{{{0, -1}, {0, 1}, {1, 1}}}, {{{1, 0}, {-1, 0}, {-1, 1}}},
             {{{0, 1}, {0, -1}, {-1, -1}}}, {{{-1, 0}, {1, 0}, {1, -1}}}},
    /* T */ {{{{0, -1}, {-1, 0}, {1, 0}}}, {{{1, 0}, {0, -1}, {0, 1}}},
             {{{0, 1}, {1, 0}, {-1, 0}}}, {{{-1, 0}, {0, 1}, {0, -1}}}},
    /* O */ {{{{0, -1}, {-1, -1}, {-1, 0}}}, {{{0, -1}, {-1, -1}, {-1, 0}}},
             {{{0, -1}, {-1, -1}, {-1, 0}}}, {{{0, -1}, {-1, -1}, {-1, 0}}}},
    /* I */ {{{{-1, 0}, {1, 0}, {2, 0}}}, {{{0, -1}, {0, 1}, {0, 2}}},
             {{{-1, 0}, {1, 0}, {2, 0}}}, {{{0, -1}, {0, 1}, {0, 2}}}},
};

// The cells each shape enters on, pivot first, and the preview squares it lights.
const int32_t kEntryCells[7][4] = {
    {15, 5, 14, 24}, {15, 25, 14, 4}, {15, 5, 25, 24}, {15, 5, 25, 26},
    {15, 5, 14, 16}, {15, 5, 4, 14}, {14, 13, 15, 16},
};
// The preview is four squares wide, so square 4 * row + column. The first shape's 2, 5, 6 and 9
// are column 2 of the top row, columns 1 and 2 of the next, and column 1 of the third.
const int32_t kPreviewSquares[7][4] = {
    {2, 5, 6, 9}, {1, 5, 6, 10}, {2, 6, 9, 10}, {1, 5, 9, 10},
    {1, 5, 6, 9}, {5, 6, 9, 10}, {4, 5, 6, 7},
};

// The events a step may cause. CheckEvents compares whole events, so the right call with another
// value, such as a different cue, is still a fault.
const FakeEvent kClick = {FakeCall::kPlayCue, IDR_SOUND_CLICK};
const FakeEvent kSelect = {FakeCall::kPlayCue, IDR_SOUND_SELECT};
const FakeEvent kStop = {FakeCall::kStopSound, 0};
const FakeEvent kQuit = {FakeCall::kPostQuit, 0};

// Takes 64 bits so that both signed values and unsigned 32-bit counters print as they are.
std::string Number(int64_t value) { return std::to_string(value); }

// ---- Invariants of the state as it stands ----

std::string ColourFault()
{
    // Each of these checks returns the first fault as text, or an empty string when there is none;
    // CheckInvariants does the faulting. The cells from kVisibleCells on are the floor and must
    // keep their one colour.
    for (int32_t k = kVisibleCells; k < kWellCells; ++k)
        if (g_well[k].color != kFloorColor)
            return "floor cell " + Number(k) + " holds " + Number(g_well[k].color);
    for (int32_t k = 0; k < kVisibleCells; ++k)
        if (g_well[k].color < 0 || g_well[k].color > 6)
            return "visible cell " + Number(k) + " holds " + Number(g_well[k].color);
    for (int32_t k = 0; k < kPreviewCells; ++k)
        if (g_preview[k].color < 0 || g_preview[k].color > 6)
            return "preview square " + Number(k) + " holds " + Number(g_preview[k].color);
    return "";
}

bool IsWellEmpty()
{
    // Looks at the visible cells alone, as the floor is never empty. A falling piece is written
    // into the well, so a well with a piece in play does not count as empty.
    return std::all_of(g_well, g_well + kVisibleCells, [](const Cell& cell) { return cell.color == 0; });
}

std::string ShapeFault()
{
    const PieceBlock& pivot = g_piece[0];
    // The ranges are checked first because shape and rotation index kOrientations just below.
    if (pivot.shape < 0 || pivot.shape > 6 || pivot.rotation < 0 || pivot.rotation > 3)
        return "shape " + Number(pivot.shape) + " in rotation state " + Number(pivot.rotation);
    if (pivot.cell < 10 || pivot.cell >= kVisibleCells)
        return "the pivot in cell " + Number(pivot.cell);
    for (int32_t i = 1; i < 4; ++i) {
        const Offset offset = kOrientations[pivot.shape][pivot.rotation][i - 1];
        // Column and row are worked out apart, because a cell number alone hides a wrap round the
        // side wall. One to the left of cell 20 would be cell 19, the far end of the row above;
        // here the column comes out as -1 and is a fault.
        const int32_t column = pivot.cell % 10 + offset.column;
        const int32_t row = pivot.cell / 10 + offset.row;
        if (column < 0 || column > 9 || row < 0 || row > 20 || g_piece[i].cell != 10 * row + column)
            return "block " + Number(i) + " in cell " + Number(g_piece[i].cell) + ", not where shape " +
                   Number(pivot.shape) + " in state " + Number(pivot.rotation) + " puts it";
    }
    return "";
}

std::string PieceFault(const Progress& progress)
{
    // Between steps g_previous must agree with g_piece cell for cell, whatever the state of the
    // game.
    for (int32_t i = 0; i < 4; ++i)
        if (g_previous[i].cell != g_piece[i].cell)
            return "block " + Number(i) + " was last written elsewhere than it stands";
    if (g_piece[0].falling > 1)
        return "the falling flag holds " + Number(g_piece[0].falling);
    // With nothing falling, a game not over is allowed only an empty well, as before the first
    // piece enters.
    if (g_piece[0].falling == 0 && g_gameOver == 0 && !IsWellEmpty())
        return "no piece falls, the game is not over, and the well is not empty";
    // Until a piece has entered there is no shape, colour or edge flag to hold to the rules below.
    if (!progress.spawnedOnce)
        return "";
    // Must come before the well is read at block.cell further down: once it passes, the four cells
    // lie in rows 0 to 20 and columns 0 to 9.
    if (const std::string fault = ShapeFault(); !fault.empty())
        return fault;
    for (const PieceBlock& block : g_piece)
        if (block.color != g_piece[0].color || block.color < 1 || block.color > 6)
            return "a block of colour " + Number(block.color) + " in a piece of colour " + Number(g_piece[0].color);
    if (const std::string fault = EdgeFlagFault(); !fault.empty())
        return "edge flag of " + fault;
    // A piece in play is also drawn into the well in its own colour. Settled and CheckLock count
    // on this when they take the piece out or count the blocks.
    if (g_piece[0].falling != 0)
        for (const PieceBlock& block : g_piece)
            if (g_well[block.cell].color != block.color)
                return "the well does not hold the falling piece at cell " + Number(block.cell);
    return "";
}

std::string PreviewFault(const Progress& progress)
{
    // The ranges come first because g_nextShape indexes kPreviewSquares below.
    if (g_nextShape < 0 || g_nextShape > 6 || g_nextColor < 1 || g_nextColor > 6)
        return "next piece " + Number(g_nextShape) + " in colour " + Number(g_nextColor);
    // Before the first piece enters, the preview must be blank even though a next shape and colour
    // are already set.
    int32_t expected[kPreviewCells] = {};
    if (progress.spawnedOnce)
        for (int32_t square : kPreviewSquares[g_nextShape])
            expected[square] = g_nextColor;
    for (int32_t k = 0; k < kPreviewCells; ++k)
        if (g_preview[k].color != expected[k])
            return "the preview does not show the next piece, shape " + Number(g_nextShape) +
                   ", at square " + Number(k);
    return "";
}

// 800 x difficulty x L x (L + 1) is the threshold for leaving level L, whichever level the game
// started at; the difficulty it was built with is read back from it.
int32_t ThresholdDifficulty()
{
    // At level 3 the unit is 800 * 3 * 4 = 9600, so a threshold of 28800 means difficulty 3. The
    // level must be at least 1, or the unit would be 0 and the remainder a division by zero. A
    // result of 0 says the threshold fits no difficulty from 1 to 6.
    const uint32_t unit = 800 * g_level * (g_level + 1);
    if (g_nextLevelScore % unit != 0 || g_nextLevelScore / unit < 1 || g_nextLevelScore / unit > 6)
        return 0;
    return static_cast<int32_t>(g_nextLevelScore / unit);
}

std::string CounterFault(Progress& progress)
{
    // Scores go up in hundreds, except that the ceiling itself is allowed whether or not it is a
    // multiple of 100.
    if (g_score > kMaxScore || (g_score % 100 != 0 && g_score != kMaxScore))
        return "score " + Number(g_score);
    // The style runs from 1 to 10 and starts over: level 10 has style 10, level 11 has style 1.
    // Passing this check also gives ThresholdDifficulty a level it can divide by.
    if (g_level < 1 || g_level > kMaxLevel || g_blockStyle != (g_level - 1) % 10 + 1)
        return "level " + Number(g_level) + " with block style " + Number(g_blockStyle);
    // Points per row are 100 times the level, so they are 0 only while no game has been started.
    const bool gameStarted = g_linePoints != 0;
    if (!gameStarted)
        return g_score == 0 && g_nextLevelScore == 0 && g_level == 1 ? "" : "counters moved before any game";
    if (g_linePoints != 100 * g_level)
        return "line points " + Number(g_linePoints) + " at level " + Number(g_level);
    const int32_t difficulty = ThresholdDifficulty();
    if (difficulty == 0)
        return "next level at " + Number(g_nextLevelScore) + " from level " + Number(g_level);
    // The menu's difficulty may change at any time, but the one built into the threshold may
    // change only where a new game could have begun: at score 0 with an empty well.
    if (difficulty != progress.gameDifficulty && !(g_score == 0 && IsWellEmpty()))
        return "the thresholds changed difficulty in the middle of a game";
    // Kept for the next step's comparison, so this check changes `progress` as well as reading it.
    progress.gameDifficulty = difficulty;
    // A lock adds less than the next threshold step, so it gains one level at the most.
    if (g_score >= g_nextLevelScore && g_level != kMaxLevel)
        return "score " + Number(g_score) + " past the next level's " + Number(g_nextLevelScore);
    return "";
}

std::string FrontEndFault()
{
    const auto isFlag = [](int32_t flag) { return flag == 0 || flag == 1; };
    if (!isFlag(g_inMenu) || !isFlag(g_paused) || !isFlag(g_gameOver) || !isFlag(g_softDropSound))
        return "a flag holds neither 0 nor 1";
    // The menu's panels lie 150 pixels apart in their sheet, so screen 2 must have its panel at
    // 300.
    if (g_menuScreen < 0 || g_menuScreen > 3 || g_menuPanelY != 150 * g_menuScreen)
        return "menu screen " + Number(g_menuScreen) + " with its panel at " + Number(g_menuPanelY);
    if (g_inMenu == 0 && g_menuScreen != kScreenMain)
        return "play with an option screen open";
    if (g_menuCursor < 0 || g_menuCursor >= kMenuItems)
        return "menu cursor " + Number(g_menuCursor);
    // The cursor counts from 0 and the difficulty from 1.
    if (g_difficultyCursor < 0 || g_difficultyCursor >= kDifficulties || g_difficulty != g_difficultyCursor + 1)
        return "difficulty " + Number(g_difficulty) + " under cursor " + Number(g_difficultyCursor);
    if (g_startLevel < 1 || g_startLevel > 99)
        return "start level " + Number(g_startLevel);
    if (g_paused != 0 && g_gameOver != 0)
        return "paused after game over";
    return "";
}

std::string FlashFault()
{
    if (g_flashing != 0 && g_flashing != 1)
        return "the flash flag holds " + Number(g_flashing);
    // The grey goes down from 255 by 20 at a time: 255, 235 and so on to 35 and 15. Any other
    // value cannot come from whole steps.
    if (g_flashLevel > 255 || g_flashLevel < 15 || (255 - g_flashLevel) % 20 != 0)
        return "flash grey " + Number(g_flashLevel);
    // A flash at rest must be back at 255, where the next one starts.
    if (g_flashing == 0 && g_flashLevel != 255)
        return "a flash ended at grey " + Number(g_flashLevel);
    return "";
}

// ---- What a step may change ----

int32_t OccupiedCount(const int32_t* colors)
{
    return static_cast<int32_t>(std::count_if(colors, colors + kVisibleCells, [](int32_t c) { return c > 0; }));
}

// The well without the falling piece: what no move may change.
std::array<int32_t, kVisibleCells> Settled(const World& world)
{
    std::array<int32_t, kVisibleCells> settled;
    std::copy(world.colors, world.colors + kVisibleCells, settled.begin());
    // The falling piece's cells are blanked, so two states that differ only in where the piece is
    // compare equal. With no piece falling, the well is taken as it stands.
    if (world.piece[0].falling != 0)
        for (const PieceBlock& block : world.piece)
            settled[block.cell] = 0;
    return settled;
}

bool SameCounters(const World& a, const World& b)
{
    return a.score == b.score && a.linePoints == b.linePoints && a.nextLevelScore == b.nextLevelScore &&
           a.level == b.level && a.blockStyle == b.blockStyle;
}

bool SamePiece(const World& a, const World& b)
{
    // Cell and colour are compared for all four blocks, but shape, rotation and the falling flag
    // for the pivot alone, where these checks read them.
    for (int32_t i = 0; i < 4; ++i)
        if (a.piece[i].cell != b.piece[i].cell || a.piece[i].color != b.piece[i].color)
            return false;
    return a.piece[0].shape == b.piece[0].shape && a.piece[0].rotation == b.piece[0].rotation &&
           a.piece[0].falling == b.piece[0].falling;
}

bool SameGame(const World& a, const World& b)
{
    // The flash and the count of composed frames are left out on purpose: CheckFrame uses this to
    // show that a frame changed nothing else, and a frame may change those.
    return std::equal(a.colors, a.colors + kWellCells, b.colors) &&
           std::equal(a.preview, a.preview + kPreviewCells, b.preview) && SamePiece(a, b) &&
           a.nextShape == b.nextShape && a.nextColor == b.nextColor && SameCounters(a, b) &&
           a.startLevel == b.startLevel && a.difficulty == b.difficulty && a.inMenu == b.inMenu &&
           a.paused == b.paused && a.gameOver == b.gameOver && a.menuScreen == b.menuScreen &&
           a.menuCursor == b.menuCursor && a.difficultyCursor == b.difficultyCursor &&
           a.softDropSound == b.softDropSound;
}

// How many cells the piece moved by as a whole; a value no move gives when it did not keep its shape.
int32_t PieceShift(const World& before, const World& now)
{
    // A piece that turned has blocks that moved by different amounts from the pivot, which gives
    // -999. That is neither in CheckPoll's list nor one row down, so it fails both tests.
    const int32_t offset = now.piece[0].cell - before.piece[0].cell;
    for (int32_t i = 1; i < 4; ++i)
        if (now.piece[i].cell - before.piece[i].cell != offset)
            return -999;
    return offset;
}

bool IsNewGame(const World& now)
{
    // Adds up the steps of every level to the start level. From level 3 at difficulty 2 that is
    // 3200 + 6400 + 9600 = 19200, the same as 800 * 2 * 3 * 4 in ThresholdDifficulty.
    uint32_t threshold = 0;
    for (uint32_t level = 1; level <= now.startLevel; ++level)
        threshold += level * 1600 * static_cast<uint32_t>(now.difficulty);
    // IsWellEmpty reads the live well, not `now`, so `now` has to be the state as it stands at the
    // call.
    return IsWellEmpty() && now.score == 0 && now.gameOver == 0 && now.level == now.startLevel &&
           now.linePoints == 100 * now.startLevel && now.nextLevelScore == threshold;
}

void CheckEvents(const std::vector<FakeEvent>& events, std::initializer_list<FakeEvent> allowed, const char* step)
{
    // Order and number do not matter here, only membership; an empty list makes any event a fault.
    for (const FakeEvent& event : events)
        if (std::find(allowed.begin(), allowed.end(), event) == allowed.end())
            Fault(std::string(step) + " asked for sound or quit " + Number(static_cast<int32_t>(event.call)) +
                  " with " + Number(event.value));
}

void CheckPoll(const World& before, const World& now, const std::vector<FakeEvent>& events)
{
    CheckEvents(events, {kStop}, "a poll");
    if (!SameCounters(before, now) || Settled(before) != Settled(now))
        Fault("a poll changed the counters or a settled block");
    const int32_t shift = PieceShift(before, now);
    // Still, one column left or right, one row down, or down and sideways in one poll: +9 is down
    // and left, +11 down and right.
    const int32_t allowed[] = {0, -1, +1, +10, +9, +11};
    if (std::find(std::begin(allowed), std::end(allowed), shift) == std::end(allowed))
        Fault("a poll moved the piece by " + Number(shift) + " cells");
    if (shift != 0 && (before.inMenu != 0 || before.paused != 0 || before.gameOver != 0 || before.piece[0].falling == 0))
        Fault("a poll moved a piece that is not in play");
    // The flag is 0 or 1, so a smaller value means the menu went from open to closed.
    if (now.inMenu < before.inMenu)
        Fault("a poll closed the menu");
}

void CheckMessage(const World& before, const World& now, const std::vector<FakeEvent>& events)
{
    CheckEvents(events, {kClick, kSelect, kQuit}, "a message");
    // A new game resets the counters and the well, so it has to be recognised before the
    // comparisons below, which would fault on it.
    if (IsNewGame(now))
        return;  // Start, or Space after game over, or nothing changed in a game not yet begun
    if (!SameCounters(before, now) || Settled(before) != Settled(now))
        Fault("a message changed the counters or a settled block without starting a new game");
    // Turning a piece moves the blocks round the pivot, so a message may change blocks 1 to 3 but
    // never block 0's cell.
    if (now.piece[0].cell != before.piece[0].cell)
        Fault("a message moved the pivot");
}

void CheckLock(const World& before, const World& now)
{
    // A lock ends in one of two ways: the pending piece enters, or the game is over because it
    // could not.
    const bool spawned = now.gameOver == 0;
    if (spawned) {
        // The shape comes from `before`: by now the preview has moved on to the piece after this
        // one.
        for (int32_t i = 0; i < 4; ++i)
            if (now.piece[i].cell != kEntryCells[before.nextShape][i])
                Fault("the spawned piece is not where the pending piece enters");
        if (now.piece[0].shape != before.nextShape || now.piece[0].color != before.nextColor ||
            now.piece[0].rotation != 0 || now.piece[0].falling != 1)
            Fault("the spawned piece is not the one the preview showed");
    } else {
        // At least one of the four entry cells must be taken, or the game ended too early.
        const int32_t* entry = kEntryCells[before.nextShape];
        if (std::none_of(entry, entry + 4, [](int32_t cell) { return IsOccupied(cell); }))
            Fault("game over with the pending piece's entry free");
    }
    // Blocks are kept: a lock removes whole rows of ten and a spawn adds four.
    const int32_t removed = OccupiedCount(before.colors) + (spawned ? 4 : 0) - OccupiedCount(now.colors);
    // A negative number means blocks came from nowhere, a remainder means part of a row went, and
    // more than 40 means over four rows, which one piece cannot fill.
    if (removed < 0 || removed % 10 != 0 || removed > 40)
        Fault("a lock turned " + Number(OccupiedCount(before.colors)) + " blocks into " +
              Number(OccupiedCount(now.colors)) + (spawned ? " with a spawn" : " with no spawn"));
    const uint32_t rows = static_cast<uint32_t>(removed / 10);
    // The points per row are multiplied by the square of the rows: at level 5, four rows give 500
    // * 16 = 8000. The sum is made in 64 bits so that it cannot wrap before it is cut to the
    // ceiling.
    const uint32_t score = std::min<uint64_t>(uint64_t{before.score} + uint64_t{before.linePoints} * rows * rows, kMaxScore);
    if (now.score != score)
        Fault(Number(rows) + " rows scored " + Number(now.score - before.score));
    const bool levelUp = now.level == before.level + 1;
    // Faults a level gained too soon or by more than one. A level not gained when it was due is
    // left to CounterFault, which finds the score past the threshold.
    if (!(now.level == before.level || levelUp) || (levelUp && now.score < before.nextLevelScore))
        Fault("level " + Number(before.level) + " became " + Number(now.level) + " at score " + Number(now.score));
    if (rows > 0 && now.flashing != 1)
        Fault("rows were removed with no flash");
}

void CheckGravity(const World& before, const World& now, const std::vector<FakeEvent>& events)
{
    CheckEvents(events, {}, "a gravity step");
    if (before.inMenu != 0 || before.paused != 0 || before.gameOver != 0) {
        if (!SameGame(before, now))
            Fault("a gravity step changed the game in the menu, paused or after game over");
        return;
    }
    bool blocked = false;
    // Only blocks flagged to check below count. The well holds the falling piece too, so a block
    // standing on another of its own piece would otherwise look blocked.
    for (const PieceBlock& block : before.piece)
        blocked = blocked || (block.checkBelow == 1 && before.colors[block.cell + kBelow] > 0);
    if (before.piece[0].falling != 0 && !blocked) {
        if (PieceShift(before, now) != kBelow || !SameCounters(before, now) || Settled(before) != Settled(now))
            Fault("a free piece did not fall one row, or the fall changed something else");
        return;
    }
    // Reached when the piece was blocked, or when none was falling and one is due to enter. In the
    // second case no block is removed and the four that appear are the spawn's.
    CheckLock(before, now);
}

void CheckFlashStep(const World& before, const World& now, bool gameFrame, const std::vector<FakeEvent>& events)
{
    // The flash moves on only in a composed frame of the game itself; a skipped frame or a menu
    // frame must leave it as it was.
    const bool steps = gameFrame && before.flashing != 0;
    CheckEvents(events, {kSelect}, "a frame");
    const bool startCue = steps && before.flashLevel == 255;
    // Both ways: the cue is missing if the first step, at grey 255, is silent, and one too many at
    // any other frame.
    if (events.size() != (startCue ? 1u : 0u))
        Fault("a frame played the select cue other than at a flash's first step");
    if (!steps) {
        if (now.flashing != before.flashing || now.flashLevel != before.flashLevel)
            Fault("a frame moved a flash it did not draw");
        return;
    }
    // Grey 35 goes to 15 and the flash runs on; grey 15 is at most 20, so that step ends it,
    // clearing the flag and putting the grey back to 255.
    const bool ends = before.flashLevel <= 20;
    if (now.flashing != (ends ? 0 : 1) || now.flashLevel != (ends ? 255 : before.flashLevel - 20))
        Fault("a flash went from grey " + Number(before.flashLevel) + " to " + Number(now.flashLevel));
}

// ---- The frame ----

constexpr int32_t kFrameSide = 480;

// The frame a state must show, composed afresh as the game draws it: each pixel the one its
// last drawing puts there.
std::vector<Pixel> g_expected(kFrameSide * kFrameSide);

// Does no clipping, so the target rectangle must lie wholly on the frame. A later call covers an
// earlier one, which is why the callers go from back to front.
void Expect(int32_t resourceId, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t width,
            int32_t height)
{
    for (int32_t y = 0; y < height; ++y) {
        const Pixel first = PicturePixel(resourceId, fromX, fromY + y);
        Pixel* row = g_expected.data() + (toY + y) * kFrameSide + toX;
        for (int32_t x = 0; x < width; ++x)
            row[x] = first + static_cast<Pixel>(x);
    }
}

void ExpectNumber(int32_t x, int32_t y, uint32_t value)
{
    const std::string text = std::to_string(value);
    // Goes from the last digit to the first, so x is the place of the units and longer numbers
    // grow to the left: 1200 at x = 393 has its digits at 393, 376, 359 and 342. The digit 7 is
    // cut from column 119 of the strip.
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, x -= 17)
        Expect(IDB_DIGIT_STRIP, 17 * (*digit - '0'), 0, x, y, 17, 18);
}

// A one-pixel outline round columns left..right-1 and rows top..bottom-1, as far as it lies on
// the frame.
void ExpectOutline(const PixelRect& rect, int32_t grey)
{
    // Clips to the frame, since a flash's outline may reach past the edges, where writing would
    // land in another row or outside the vector.
    const auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, kFrameSide); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x1, kFrameSide); ++x)
                g_expected[static_cast<size_t>(y * kFrameSide + x)] = OutlinePixel(grey);
    };
    fill(rect.left, rect.top, rect.right, rect.top + 1);
    fill(rect.left, rect.bottom - 1, rect.right, rect.bottom);
    fill(rect.left, rect.top, rect.left + 1, rect.bottom);
    fill(rect.right - 1, rect.top, rect.right, rect.bottom);
}

void ExpectMenuFrame(const World& world)
{
    // The background covers the full frame, so nothing of the frame expected before is left in
    // g_expected.
    Expect(IDB_MENU_BACKGROUND, 0, 0, 0, 0, kFrameSide, kFrameSide);
    // Cuts the open screen's panel from the sheet, where the panels are stacked: screen 2 starts
    // at row 300.
    Expect(IDB_MENU_SHEET, 0, 150 * world.menuScreen, 143, 232, 198, 150);
    if (world.menuScreen == kScreenMain) {
        Expect(IDB_FOOTER_LINES, 0, 0, 0, 442, kFrameSide, 16);  // the title menu's footer line
        const MarkerPos left = g_menuArrowLeft[world.menuCursor], right = g_menuArrowRight[world.menuCursor];
        Expect(IDB_MENU_SHEET, 0, 600, left.x, left.y, 13, 26);
        Expect(IDB_MENU_SHEET, 19, 600, right.x, right.y, 13, 26);
    }
    if (world.menuScreen == kScreenStartLevel)
        ExpectNumber(242, 313, world.startLevel);
    if (world.menuScreen == kScreenDifficulty) {
        const MarkerPos left = g_difficultyArrowLeft[world.difficultyCursor];
        const MarkerPos right = g_difficultyArrowRight[world.difficultyCursor];
        Expect(IDB_MENU_SHEET, 34, 600, left.x, left.y, 9, 16);
        Expect(IDB_MENU_SHEET, 48, 600, right.x, right.y, 9, 16);
    }
}

// Every occupied cell and preview square in its colour's column and the style's row, the two
// panels with the pause panel on top, the score, the level and the flash's next outline.
void ExpectGameFrame(const World& world)
{
    Expect(IDB_PLAYFIELD, 0, 0, 0, 0, kFrameSide, kFrameSide);
    // The style counts from 1 and the sheet's rows from 0, 20 pixels each: style 1 is at 0, style
    // 10 at 180. The cast comes before the subtraction to keep the sum signed.
    const int32_t styleY = 20 * (static_cast<int32_t>(world.blockStyle) - 1);
    for (int32_t k = 0; k < kVisibleCells; ++k)
        if (world.colors[k] > 0)
            Expect(IDB_BLOCK_SHEET, 20 * world.colors[k], styleY, 30 + 20 * (k % 10), 30 + 20 * (k / 10), 20,
                   20);
    for (int32_t k = 0; k < kPreviewCells; ++k)
        if (world.preview[k] > 0)
            Expect(IDB_BLOCK_SHEET, 20 * world.preview[k], styleY, 275 + 20 * (k % 4), 264 + 20 * (k / 4), 20,
                   20);
    if (world.gameOver != 0)
        Expect(IDB_GAME_OVER, 0, 0, 31, 250, 198, 59);
    // Drawn after the game-over panel at the same place, so it would be the one seen;
    // FrontEndFault rules out both at once.
    if (world.paused != 0)
        Expect(IDB_PAUSE, 0, 0, 31, 250, 198, 59);
    ExpectNumber(393, 393, world.score);
    ExpectNumber(391, 241, world.level);
    // The world is the one before the frame, and the frame draws the grey it steps to: a flash at
    // 255 shows 235. At 20 or less the step ends the flash and no outline is expected.
    if (world.flashing != 0 && world.flashLevel > 20)
        ExpectOutline(world.flashRect, world.flashLevel - 20);
}

std::string DescribePixel(Pixel pixel)
{
    if (pixel == 0)
        return "nothing";
    // Undrawn pixels and outlines are sorted out first; what is left is read back as PicturePixel
    // packed it, so a fault tells which picture and place the wrong pixel came from.
    if (pixel >> 24 == 0xFF)
        return "grey " + Number(pixel & 0xFF);
    return "picture " + Number(pixel >> 24) + " at (" + Number(pixel & 0xFFF) + ", " + Number(pixel >> 12 & 0xFFF) +
           ")";
}

// Faults at the first pixel where `pixels` are not the frame expected.
void CheckPixels(const std::vector<Pixel>* pixels, const char* what)
{
    // Also catches a canvas with a resource's picture selected, whose vector is empty, before the
    // comparison reads past its end.
    if (pixels == nullptr || pixels->size() != g_expected.size())
        Fault(std::string(what) + " has no picture of the frame's size");
    if (std::equal(pixels->begin(), pixels->end(), g_expected.begin()))
        return;
    const auto differs = std::mismatch(pixels->begin(), pixels->end(), g_expected.begin());
    // An index into rows of 480: 1000 is column 40 of row 2.
    const auto at = differs.first - pixels->begin();
    Fault(std::string(what) + " at (" + Number(at % kFrameSide) + ", " + Number(at / kFrameSide) + ") holds " +
          DescribePixel(*differs.first) + " where the frame has " + DescribePixel(*differs.second));
}

// The frame composed in the back buffer, however little of it was drawn anew, is the frame the
// state shows composed whole, and the window shows it all.
void CheckFramePixels(const World& world, const Drawing& drawing)
{
    if (world.inMenu != 0)
        ExpectMenuFrame(world);
    else
        ExpectGameFrame(world);
    CheckPixels(CanvasPixels(g_backBuffer.DeviceContext()), "the back buffer");
    if (drawing.shown != 1)
        Fault("a frame composed was shown " + Number(drawing.shown) + " times");
    // Compared apart from the back buffer, because a change drawn there but left out of the
    // rectangles shown would leave the window with old pixels.
    CheckPixels(&WindowShows(), "the window");
}

void CheckFrame(const World& before, const World& now, const std::vector<FakeEvent>& events, const Drawing& drawing)
{
    if (!SameGame(before, now))
        Fault("a frame changed the game");
    // The game's own count of composed frames tells whether this one was drawn or skipped as
    // unchanged.
    const bool composed = now.framesComposed != before.framesComposed;
    if (!composed && (drawing.copies != 0 || drawing.outlines != 0 || drawing.shown != 0))
        Fault("a frame skipped as unchanged drew or showed all the same");
    // A running flash changes the picture at each step, so a game frame may not be skipped while
    // one runs.
    if (!composed && before.flashing != 0 && before.inMenu == 0)
        Fault("a game frame with a running flash skipped");
    // Checked against `before`, because the frame moves the flash on, and `now` already holds the
    // grey after that step.
    if (composed)
        CheckFramePixels(before, drawing);
    CheckFlashStep(before, now, composed && before.inMenu == 0, events);
}

void CheckInvariants(Progress& progress)
{
    // Stays true once a piece has been seen falling. It is set before the checks below, which ask
    // more of the state from the first piece on.
    progress.spawnedOnce = progress.spawnedOnce || g_piece[0].falling != 0;
    // All six checks run while the list is built, CounterFault's update of `progress` included;
    // the first fault in the order listed is then the one reported.
    for (const std::string& fault : {ColourFault(), PieceFault(progress), PreviewFault(progress),
                                     CounterFault(progress), FrontEndFault(), FlashFault()})
        if (!fault.empty())
            Fault(fault);
}

}  // namespace

void CheckLayout()
{
    // Cells are 20 pixels square, ten to a row, from (30, 30): cell 25 is column 5 of row 2, at
    // (130, 70). ExpectGameFrame uses the same sums, so a moved cell would make its frame wrong.
    for (int32_t k = 0; k < kVisibleCells; ++k)
        if (g_well[k].x != 30 + 20 * (k % 10) || g_well[k].y != 30 + 20 * (k / 10))
            Fault("visible cell " + Number(k) + " moved");
    // Four squares to a row from (275, 264): square 6 is at (315, 284).
    for (int32_t k = 0; k < kPreviewCells; ++k)
        if (g_preview[k].x != 275 + 20 * (k % 4) || g_preview[k].y != 264 + 20 * (k / 4))
            Fault("preview square " + Number(k) + " moved");
}

World Observe()
{
    World world;
    // Copies values, so a World taken before a step stays as it was while the game moves on. The
    // cells' positions are not taken; CheckLayout watches those.
    for (int32_t k = 0; k < kWellCells; ++k)
        world.colors[k] = g_well[k].color;
    for (int32_t k = 0; k < kPreviewCells; ++k)
        world.preview[k] = g_preview[k].color;
    std::copy(std::begin(g_piece), std::end(g_piece), world.piece);
    world.nextShape = g_nextShape;
    world.nextColor = g_nextColor;
    world.score = g_score;
    world.linePoints = g_linePoints;
    world.nextLevelScore = g_nextLevelScore;
    world.level = g_level;
    world.blockStyle = g_blockStyle;
    world.startLevel = g_startLevel;
    world.difficulty = g_difficulty;
    world.inMenu = g_inMenu;
    world.paused = g_paused;
    world.gameOver = g_gameOver;
    world.menuScreen = g_menuScreen;
    world.menuCursor = g_menuCursor;
    world.difficultyCursor = g_difficultyCursor;
    world.softDropSound = g_softDropSound;
    world.flashing = g_flashing;
    world.flashLevel = g_flashLevel;
    world.flashRect = g_flashRect;
    world.framesComposed = g_framesComposed;
    return world;
}

void CheckStep(Step step, const World& before, const std::vector<FakeEvent>& events,
               const Drawing& drawing, Progress& progress)
{
    // The invariants come before the step's own checks, which use the state's shapes, cells and
    // cursors as indices and need them in range.
    CheckInvariants(progress);
    const World now = Observe();
    // The drawing counts must cover this step alone, or an earlier frame's copies would be blamed
    // on a poll or a message.
    if (step != Step::kFrame && (drawing.copies != 0 || drawing.outlines != 0 || drawing.shown != 0))
        Fault("something other than a frame drew");
    switch (step) {
    case Step::kMessage: CheckMessage(before, now, events); break;
    case Step::kFrame: CheckFrame(before, now, events, drawing); break;
    case Step::kPoll: CheckPoll(before, now, events); break;
    case Step::kGravity: CheckGravity(before, now, events); break;
    }
}
