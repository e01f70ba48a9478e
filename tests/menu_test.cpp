// SPDX-License-Identifier: MIT
// Key-down handling in every state of the front end, and the new-game reset.
#include <gtest/gtest.h>

#include <vector>

#include "game/gravity.h"
#include "seam/platform.h"
#include "res/resource_ids.h"
#include "sound/cues.h"
#include "world.h"

namespace {

// The cues as the fake backend records them: the click goes with moving a cursor, changing a value
// or trying a turn, the select cue with Enter on a menu screen.
const FakeEvent kClick = {FakeCall::kPlayCue, IDR_SOUND_CLICK};
const FakeEvent kSelect = {FakeCall::kPlayCue, IDR_SOUND_SELECT};

// What the keys can change, gathered to compare in one go.
struct FrontEnd {
    // Values are given by position in Observe and in the constants below, so a new or moved field
    // has to be matched there. The defaulted comparison covers every field, which makes each test
    // also catch a change to something the key should have left alone.
    int32_t inMenu, screen, cursor;
    uint32_t startLevel;
    int32_t difficultyCursor, difficulty, paused, gameOver, rotation;
    bool operator==(const FrontEnd&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// FrontEnd to be found; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const FrontEnd& f)
{
    return out << "{inMenu " << f.inMenu << ", screen " << f.screen << ", cursor " << f.cursor
               << ", startLevel " << f.startLevel << ", difficultyCursor " << f.difficultyCursor
               << ", difficulty " << f.difficulty << ", paused " << f.paused << ", gameOver "
               << f.gameOver << ", rotation " << f.rotation << "}";
}

FrontEnd Observe()
{
    return {g_inMenu, g_menuScreen, g_menuCursor, g_startLevel, g_difficultyCursor, g_difficulty,
            g_paused, g_gameOver, g_piece[0].rotation};
}

// Writes every field but the rotation, which belongs to the piece and is set by PutPiece. A
// rotation in the before state of a case therefore has no effect.
void Enter(const FrontEnd& f)
{
    g_inMenu = f.inMenu;
    g_menuScreen = f.screen;
    // The panel's position goes with the screen number, 0, 150, 300 or 450 for screens 0 to 3. Set
    // here so that a test starts with the panel at rest where its screen belongs.
    g_menuPanelY = 150 * f.screen;
    g_menuCursor = f.cursor;
    g_startLevel = f.startLevel;
    g_difficultyCursor = f.difficultyCursor;
    g_difficulty = f.difficulty;
    g_paused = f.paused;
    g_gameOver = f.gameOver;
}

//                              menu scr cur lvl dc d  p  go rot
const FrontEnd kMainMenu =      {1, 0, 2, 5, 2, 3, 0, 0, 0};
// On the three screens below the main menu the cursor stays on the entry that leads there, 1, 2 or
// 3, which is why Enter returns to that entry. In all the states the difficulty is its cursor plus
// one, 3 for cursor 2.
const FrontEnd kStartLevel =    {1, 1, 1, 5, 2, 3, 0, 0, 0};
const FrontEnd kControls =      {1, 2, 2, 5, 2, 3, 0, 0, 0};
const FrontEnd kDifficulty =    {1, 3, 3, 5, 2, 3, 0, 0, 0};
const FrontEnd kPlaying =       {0, 0, 0, 5, 2, 3, 0, 0, 0};
// Differs from kPlaying only in the pause flag, so the two serve as each other's result when Space
// is pressed.
const FrontEnd kPausedGame =    {0, 0, 0, 5, 2, 3, 1, 0, 0};
const FrontEnd kOverGame =      {0, 0, 0, 5, 2, 3, 0, 1, 0};

// Takes the state by value, so the constant it starts from is left untouched. The change is a
// plain function pointer, which only a lambda without captures converts to.
FrontEnd With(FrontEnd f, void (*change)(FrontEnd&))
{
    change(f);
    return f;
}

// The events are compared as a whole list, so an extra cue, a missing one or a wrong order fails
// the case; an empty list demands silence.
struct KeyCase {
    const char* name;
    FrontEnd before;
    int32_t key;
    FrontEnd after;
    std::vector<FakeEvent> events;
};

// Objects in one source file are initialised from top to bottom, so the cues and states used here
// must stay defined above this table. Each row gives its result as a change to the starting state,
// which leaves the unnamed fields as things the key must not touch.
const KeyCase kKeys[] = {
    {"main menu, Esc: cursor to Exit", kMainMenu, kKeyEscape,
     With(kMainMenu, [](FrontEnd& f) { f.cursor = 4; }), {kClick}},
    {"main menu, Up", kMainMenu, kKeyUp, With(kMainMenu, [](FrontEnd& f) { f.cursor = 1; }), {kClick}},
    {"main menu, Down", kMainMenu, kKeyDown, With(kMainMenu, [](FrontEnd& f) { f.cursor = 3; }), {kClick}},
    {"main menu, Enter on Controls", kMainMenu, kKeyEnter,
     With(kMainMenu, [](FrontEnd& f) { f.screen = 2; }), {kSelect}},
    {"main menu, Space toggles the unseen pause flag", kMainMenu, kKeySpace,
     With(kMainMenu, [](FrontEnd& f) { f.paused = 1; }), {}},
    {"main menu, Left does nothing", kMainMenu, kKeyLeft, kMainMenu, {}},
    {"start level, Esc does nothing", kStartLevel, kKeyEscape, kStartLevel, {}},
    {"start level, Up", kStartLevel, kKeyUp, With(kStartLevel, [](FrontEnd& f) { f.startLevel = 6; }), {kClick}},
    {"start level, Down", kStartLevel, kKeyDown, With(kStartLevel, [](FrontEnd& f) { f.startLevel = 4; }), {kClick}},
    {"start level, Enter back to the main menu, cursor kept", kStartLevel, kKeyEnter,
     With(kStartLevel, [](FrontEnd& f) { f.screen = 0; }), {kSelect}},
    {"start level, Space", kStartLevel, kKeySpace, With(kStartLevel, [](FrontEnd& f) { f.paused = 1; }), {}},
    {"controls, Up does nothing", kControls, kKeyUp, kControls, {}},
    {"controls, Down does nothing", kControls, kKeyDown, kControls, {}},
    {"controls, Esc does nothing", kControls, kKeyEscape, kControls, {}},
    {"controls, Enter back to the main menu on Controls", kControls, kKeyEnter,
     With(kControls, [](FrontEnd& f) { f.screen = 0; }), {kSelect}},
    {"difficulty, Up", kDifficulty, kKeyUp,
     With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 1; f.difficulty = 2; }), {kClick}},
    {"difficulty, Down", kDifficulty, kKeyDown,
     With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 3; f.difficulty = 4; }), {kClick}},
    {"difficulty, Enter", kDifficulty, kKeyEnter, With(kDifficulty, [](FrontEnd& f) { f.screen = 0; }), {kSelect}},
    {"difficulty, Esc does nothing", kDifficulty, kKeyEscape, kDifficulty, {}},
    {"playing, Esc is left to the poll", kPlaying, kKeyEscape, kPlaying, {}},
    {"playing, Up clicks and turns", kPlaying, kKeyUp, With(kPlaying, [](FrontEnd& f) { f.rotation = 1; }), {kClick}},
    {"playing, Down is left to the poll", kPlaying, kKeyDown, kPlaying, {}},
    {"playing, Enter does nothing", kPlaying, kKeyEnter, kPlaying, {}},
    {"playing, Space pauses", kPlaying, kKeySpace, kPausedGame, {}},
    {"paused, Up does nothing", kPausedGame, kKeyUp, kPausedGame, {}},
    {"paused, Enter does nothing", kPausedGame, kKeyEnter, kPausedGame, {}},
    {"paused, Space resumes", kPausedGame, kKeySpace, kPlaying, {}},
    {"game over, Up does nothing", kOverGame, kKeyUp, kOverGame, {}},
    {"game over, Enter does nothing", kOverGame, kKeyEnter, kOverGame, {}},
    {"game over, Space restarts in the well", kOverGame, kKeySpace, kPlaying, {}},
};

TEST(HandleKeyDown, EachKeyInEachState)
{
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        // A T around cell 95, with cells 85, 94, 95 and 96. Cells count ten to a row, so this is
        // row 9, column 5, well clear of walls and floor, and Up in play has room to turn it.
        PutPiece(kShapeT, 0, 95, {-10, -1, +1});
        Enter(c.before);

        HandleKeyDown(c.key);

        EXPECT_EQ(Observe(), c.after);
        // Checks that a key that changes the screen moves the panel with it: Enter on Controls
        // must give 300, and Enter back 0.
        EXPECT_EQ(g_menuPanelY, 150 * g_menuScreen);
        EXPECT_EQ(FakeTakeEvents(), c.events);
    }
}

// Only a running game may gain the pause flag: neither the menu nor a finished game does. A flag
// already set stays set, so the call is no toggle as Space is.
TEST(PauseForLostFocus, PausesOnlyAGameInPlay)
{
    const struct {
        const char* name;
        FrontEnd before, after;
    } cases[] = {
        {"playing: paused", kPlaying, kPausedGame},
        {"already paused: still paused", kPausedGame, kPausedGame},
        {"game over: not paused", kOverGame, kOverGame},
        {"in the main menu: not paused", kMainMenu, kMainMenu},
        {"in the menu over a paused game: still paused", With(kMainMenu, [](FrontEnd& f) { f.paused = 1; }),
         With(kMainMenu, [](FrontEnd& f) { f.paused = 1; })},
        {"on the difficulty screen: not paused", kDifficulty, kDifficulty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(kShapeT, 0, 95, {-10, -1, +1});
        Enter(c.before);

        PauseForLostFocus();

        EXPECT_EQ(Observe(), c.after);
        // Pausing this way makes no sound, and asks nothing else of the backend.
        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    }
}

// The two cursors wrap round, the main menu over entries 0 to 4 and the difficulty over 0 to 5,
// with the difficulty itself following as 1 to 6. The start level stops at 1 and 99 instead. The
// click comes even when the level does not move.
TEST(HandleKeyDown, ValuesWrapOrHoldAndStillClick)
{
    const struct {
        const char* name;
        FrontEnd before;
        int32_t key;
        FrontEnd after;
    } cases[] = {
        {"Up on Start goes to Exit", With(kMainMenu, [](FrontEnd& f) { f.cursor = 0; }), kKeyUp,
         With(kMainMenu, [](FrontEnd& f) { f.cursor = 4; })},
        {"Down on Exit goes to Start", With(kMainMenu, [](FrontEnd& f) { f.cursor = 4; }), kKeyDown,
         With(kMainMenu, [](FrontEnd& f) { f.cursor = 0; })},
        {"Up at level 99 holds", With(kStartLevel, [](FrontEnd& f) { f.startLevel = 99; }), kKeyUp,
         With(kStartLevel, [](FrontEnd& f) { f.startLevel = 99; })},
        {"Down at level 1 holds", With(kStartLevel, [](FrontEnd& f) { f.startLevel = 1; }), kKeyDown,
         With(kStartLevel, [](FrontEnd& f) { f.startLevel = 1; })},
        {"Up on Easy goes to Insane",
         With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 0; f.difficulty = 1; }), kKeyUp,
         With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 5; f.difficulty = 6; })},
        {"Down on Insane goes to Easy",
         With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 5; f.difficulty = 6; }), kKeyDown,
         With(kDifficulty, [](FrontEnd& f) { f.difficultyCursor = 0; f.difficulty = 1; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        Enter(c.before);
        HandleKeyDown(c.key);
        EXPECT_EQ(Observe(), c.after);
        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kClick});
    }
}

// Here Up is ignored before any turn is tried, so there is not even a click. That sets these cases
// apart from a turn refused for want of room, which the next test covers.
TEST(HandleKeyDown, UpTurnsNothingWithThePivotAtAWallOrNoPieceFalling)
{
    const struct {
        const char* name;
        // The column is the last digit of the cell: 90 is column 0 and 99 is column 9, both in row
        // 9.
        int32_t pivot;
        uint8_t falling;
    } cases[] = {
        {"pivot in column 0", 90, 1},
        {"pivot in column 9", 99, 1},
        {"the last game's piece before the first spawn", 95, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(kShapeI, 1, c.pivot, {-10, +10, +20});
        // Set after the piece is placed, so that the value of the case is the one in force when
        // the key arrives.
        g_piece[0].falling = c.falling;
        HandleKeyDown(kKeyUp);
        EXPECT_EQ(g_piece[0].rotation, 1);
        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    }
}

TEST(HandleKeyDown, UpDuringPlayClicksWhetherOrNotThePieceTurns)
{
    // The click comes before the turn is tried, so a turn refused for want of room still clicks.
    const struct {
        const char* name;
        int32_t shape, rotation, pivot;
        std::array<int32_t, 3> offsets;
        std::vector<int32_t> settled;
        int32_t rotationAfter;
    } cases[] = {
        {"T with room turns", kShapeT, 0, 95, {-10, -1, +1}, {}, 1},
        {"T refused by the swept corner P-11", kShapeT, 0, 95, {-10, -1, +1}, {84}, 0},
        {"upright I refused in column 8", kShapeI, 1, 98, {-10, +10, +20}, {}, 1},
        {"flat I refused by the floor", kShapeI, 0, 202, {-1, +1, +2}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        PutPiece(c.shape, c.rotation, c.pivot, c.offsets);
        // Cell 84 is the pivot 95 less 11, up and to the left. It is no part of the T at its
        // start, so the piece fits where it is and only the turn is blocked.
        for (int32_t cell : c.settled)
            Settle({cell});
        const auto cellsBefore = PieceCells();

        HandleKeyDown(kKeyUp);

        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kClick});
        EXPECT_EQ(g_piece[0].rotation, c.rotationAfter);
        // After a refused turn the cells must be the old ones as well, which the rotation alone
        // would not show. A turned piece has other cells, so the check is limited to refusals.
        if (c.rotationAfter == c.rotation) {
            EXPECT_EQ(PieceCells(), cellsBefore);
        }
    }
}

TEST(HandleKeyDown, SpaceAfterGameOverResetsTheGameInTheWellOrBehindTheMenu)
{
    const struct {
        const char* name;
        int32_t inMenu;
        bool nextTickSpawns;  // gravity stands still while the menu is shown
    } cases[] = {
        {"game over in the well", 0, true},
        {"game over, then Esc opened the menu", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        // The last game ended at level 3 with a stack up to the entry; its L lies locked in.
        for (int32_t row = 2; row <= 20; ++row)
            FillRow(row, row % 6 + 1);
        // One hole in each row, in the column of the row's last digit, so that no row is complete.
        for (int32_t row = 2; row <= 20; ++row)
            g_well[10 * row + row % 10].color = 0;
        PutPiece(kShapeL, 0, 15, {-10, +10, +11});
        g_piece[0].falling = 0;
        // Counters of the finished game at level 3: 100 x 3 points for a line, and 800 x 1 x 3 x 4
        // = 9600 for the next level. They differ from the new game's values, so a counter that the
        // reset missed would show.
        g_score = 4500;
        g_level = 3;
        g_linePoints = 300;
        g_nextLevelScore = 9600;
        g_blockStyle = 3;
        g_gameOver = 1;
        g_inMenu = c.inMenu;
        // Chosen for the next game, and the piece pending in the preview.
        g_startLevel = 12;
        g_difficulty = 3;
        g_difficultyCursor = 2;
        // The pending piece is chosen before the reset and must survive it, since the first piece
        // of the new game is taken from it.
        g_nextShape = kShapeS;
        g_nextColor = 4;
        for (int32_t square : {1, 5, 6, 10})
            g_preview[square].color = 4;

        HandleKeyDown(kKeySpace);

        EXPECT_EQ(g_inMenu, c.inMenu);
        EXPECT_EQ(g_gameOver, 0);
        EXPECT_EQ(g_paused, 0);
        // Cells 0 to 209 are the 21 rows of the well, and must all be empty. The ten after them
        // are the floor, whose colour 99 has to be there still when the stack has been cleared.
        for (int32_t cell = 0; cell < 210; ++cell)
            EXPECT_EQ(g_well[cell].color, 0) << cell;
        for (int32_t cell = 210; cell < 220; ++cell)
            EXPECT_EQ(g_well[cell].color, 99) << cell;
        EXPECT_EQ(g_score, 0u);
        EXPECT_EQ(g_level, 12u);
        EXPECT_EQ(g_linePoints, 1200u);
        EXPECT_EQ(g_nextLevelScore, 374400u) << "800 x 3 x 12 x 13";
        EXPECT_EQ(g_blockStyle, 2u) << "12 mod 10";
        EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});

        // The reset itself places no piece; the first tick of gravity does. With the menu shown
        // that tick changes nothing, so the new game waits.
        GravityTick();

        if (c.nextTickSpawns) {
            EXPECT_EQ(g_piece[0].shape, kShapeS);
            EXPECT_EQ(g_piece[0].color, 4);
            // The pivot comes first, then the S's other cells at +10, -1 and -11 from it: 25, 14
            // and 4.
            EXPECT_EQ(PieceCells(), (std::array<int32_t, 4>{15, 25, 14, 4}));
            EXPECT_EQ(g_piece[0].falling, 1);
            for (int32_t cell : {15, 25, 14, 4})
                EXPECT_EQ(g_well[cell].color, 4) << cell;
        } else {
            EXPECT_EQ(g_piece[0].falling, 0);
            for (int32_t cell = 0; cell < 210; ++cell)
                EXPECT_EQ(g_well[cell].color, 0) << cell;
        }
        EXPECT_EQ(g_score, 0u);
        EXPECT_EQ(g_level, 12u);
    }
}

TEST(HandleKeyDown, ExitPostsTheQuitAfterTheSelectCue)
{
    ResetWorld();
    Enter(With(kMainMenu, [](FrontEnd& f) { f.cursor = 0; }));
    // Esc moves the cursor from Start to Exit with a click, so the Enter after it acts on Exit.
    // The select cue has to reach the backend before the quit does.
    HandleKeyDown(kKeyEscape);
    HandleKeyDown(kKeyEnter);
    EXPECT_EQ(FakeTakeEvents(),
              (std::vector<FakeEvent>{kClick, kSelect, {FakeCall::kPostQuit, 0}}));
}

// A game nobody hears (a replay played for its checksums) hands the backend no cue, and the
// same keys play the same game.
TEST(HandleKeyDown, AGameNobodyHearsPlaysNoCue)
{
    ResetWorld();
    Enter(With(kMainMenu, [](FrontEnd& f) { f.cursor = 0; }));
    HearCues(false);
    HandleKeyDown(kKeyEscape);
    HandleKeyDown(kKeyEnter);
    // Hearing is switched on again before the check, because the setting outlives this test and
    // the others expect their cues.
    HearCues(true);
    EXPECT_EQ(FakeTakeEvents(), (std::vector<FakeEvent>{{FakeCall::kPostQuit, 0}}));
}

// A line is worth 100 times the level, and the next level needs 800 x difficulty x level x (level
// + 1). The block style is the level's last digit, with 10 in place of 0: level 10 gives 10, 11
// gives 1 and 99 gives 9.
TEST(ResetGame, CountersFollowStartLevelAndDifficulty)
{
    const struct {
        uint32_t startLevel;
        int32_t difficulty;
        uint32_t linePoints, nextLevelScore, blockStyle;
    } cases[] = {
        {1, 1, 100, 1600, 1},
        {1, 6, 100, 9600, 1},
        {10, 2, 1000, 800 * 2 * 10 * 11, 10},
        {11, 1, 1100, 800 * 11 * 12, 1},
        {99, 6, 9900, 800 * 6 * 99 * 100, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start level " + std::to_string(c.startLevel) + ", difficulty " +
                     std::to_string(c.difficulty));
        ResetWorld();
        g_startLevel = c.startLevel;
        g_difficulty = c.difficulty;
        // Leftovers of a finished game, so that the zeros below prove a reset and not just a fresh
        // world.
        g_score = 1234;
        g_gameOver = 1;
        ResetGame();
        EXPECT_EQ(g_score, 0u);
        EXPECT_EQ(g_gameOver, 0);
        EXPECT_EQ(g_level, c.startLevel);
        EXPECT_EQ(g_linePoints, c.linePoints);
        EXPECT_EQ(g_nextLevelScore, c.nextLevelScore);
        EXPECT_EQ(g_blockStyle, c.blockStyle);
    }
}

TEST(HandleKeyDown, StartOpensANewGameWithThePendingPiece)
{
    ResetWorld();
    // The pause flag is set because Space can set it unseen in the main menu; a game begun from
    // Start must not open paused.
    Enter(With(kMainMenu, [](FrontEnd& f) { f.cursor = 0; f.startLevel = 10; f.difficulty = 2; f.paused = 1; }));
    FillRow(20);
    PutPiece(kShapeS, 0, 95, {+10, -1, -11});
    g_nextShape = kShapeJ;
    g_nextColor = 6;
    g_preview[2].color = 6;

    HandleKeyDown(kKeyEnter);

    EXPECT_EQ(g_inMenu, 0);
    EXPECT_EQ(g_paused, 0);
    // No piece falls until gravity has ticked, so the S placed above must not carry on in the new
    // game.
    EXPECT_EQ(g_piece[0].falling, 0);
    EXPECT_EQ(g_level, 10u);
    EXPECT_EQ(g_linePoints, 1000u);
    // 800 x 2 x 10 x 11, for difficulty 2 and start level 10.
    EXPECT_EQ(g_nextLevelScore, 176000u);
    EXPECT_EQ(g_blockStyle, 10u);
    for (int32_t cell = 0; cell < 210; ++cell)
        EXPECT_EQ(g_well[cell].color, 0) << cell;
    for (int32_t cell = 210; cell < 220; ++cell)
        EXPECT_EQ(g_well[cell].color, 99) << cell;
    EXPECT_EQ(g_preview[2].color, 6) << "the preview is left as it was";

    GravityTick();
    EXPECT_EQ(g_piece[0].shape, kShapeJ);
    EXPECT_EQ(g_piece[0].color, 6);
}

// The same key reaches the game by two ways, as a key-down and through the poll. In play only the
// poll acts on Esc; once it has opened the menu, a repeated key-down is a menu key and moves the
// cursor to Exit.
TEST(HandleKeyDown, HeldEscDuringPlayOpensTheMenuThenRepeatsFindIt)
{
    ResetWorld();
    PutPiece(kShapeT, 0, 95, {-10, -1, +1});
    // The cursor starts away from Exit, so that the jump to entry 4 can be seen.
    g_menuCursor = 0;
    FakeSetKey(kKeyEscape, true);
    HandleKeyDown(kKeyEscape);  // the first press: the poll has not yet seen it
    EXPECT_EQ(g_inMenu, 0);
    Poll();
    EXPECT_EQ(g_inMenu, 1);
    HandleKeyDown(kKeyEscape);  // auto-repeat
    EXPECT_EQ(g_menuCursor, 4);
    // One click in all, from the repeat: the first key-down and the opening of the menu are
    // silent.
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{kClick});
}

TEST(LayOutMenuMarkers, BracketsEncloseEveryEntry)
{
    ResetWorld();
    // The test calls no layout function itself, so the positions must be in place after
    // ResetWorld. The gap between the brackets follows the entry: 99 for Start, 161 for
    // Difficulty, 73 for Exit.
    const struct {
        const char* name;
        const MarkerPos* left;
        const MarkerPos* right;
        int32_t index, y, leftX, rightX;
    } cases[] = {
        {"Start", g_menuArrowLeft, g_menuArrowRight, 0, 241, 189, 288},
        {"Difficulty", g_menuArrowLeft, g_menuArrowRight, 3, 323, 160, 321},
        {"Exit", g_menuArrowLeft, g_menuArrowRight, 4, 352, 199, 272},
        {"Easy", g_difficultyArrowLeft, g_difficultyArrowRight, 0, 295, 181, 224},
        {"Extreme", g_difficultyArrowLeft, g_difficultyArrowRight, 3, 314, 236, 301},
        {"Insane", g_difficultyArrowLeft, g_difficultyArrowRight, 5, 351, 240, 296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left[c.index].x, c.leftX);
        EXPECT_EQ(c.right[c.index].x, c.rightX);
        // Both brackets of an entry stand at the same height.
        EXPECT_EQ(c.left[c.index].y, c.y);
        EXPECT_EQ(c.right[c.index].y, c.y);
    }
}

}  // namespace
