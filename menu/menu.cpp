// SPDX-License-Identifier: MIT
// Key-down handling for the menu, pause, restart and rotation, and the new-game reset.
#include "menu/menu.h"

#include <algorithm>

#include "game/playfield.h"
#include "menu/best_scores.h"
#include "game/rotation.h"
#include "game/rows.h"
#include "seam/inputs.h"
#include "res/resource_ids.h"
#include "sound/cues.h"

int32_t g_menuScreen = 0;
int32_t g_menuPanelY = 0;
int32_t g_menuCursor = 0;
int32_t g_difficultyCursor = 0;
MarkerPos g_menuArrowLeft[kMenuItems];
MarkerPos g_menuArrowRight[kMenuItems];
MarkerPos g_difficultyArrowLeft[kDifficulties];
MarkerPos g_difficultyArrowRight[kDifficulties];

namespace {

struct MarkerRow {
    int32_t y;
    int32_t leftX;
    int32_t rightX;
};

const MarkerRow kMenuMarkers[kMenuItems] = {
    //              y  left  right
    /* Start */    {241, 189, 288},
    /* Level */    {267, 190, 287},
    /* Controls */ {294, 162, 319},
    /* Difficulty*/{323, 160, 321},
    /* Exit */     {352, 199, 272},
};

const MarkerRow kDifficultyMarkers[kDifficulties] = {
    //             y  left  right
    /* Easy */    {295, 181, 224},
    /* Normal */  {313, 173, 233},
    /* Hard */    {332, 179, 225},
    /* Extreme */ {314, 236, 301},
    /* Master */  {333, 238, 297},
    /* Insane */  {351, 240, 296},
};

constexpr int32_t kPanelHeight = 150;
constexpr uint32_t kMaxStartLevel = 99;

bool InScreen(int32_t screen) { return g_inMenu != 0 && g_menuScreen == screen; }

bool IsPlaying() { return g_gameOver == 0 && g_paused == 0 && g_inMenu == 0; }

void Click() { Cue(IDR_SOUND_CLICK); }

void OpenScreen(int32_t screen)
{
    g_menuScreen = screen;
    g_menuPanelY = kPanelHeight * screen;
}

void StartGame()
{
    ResetGame();
    g_paused = 0;
    g_piece[0].falling = 0;
    g_inMenu = 0;
}

void OnEscape()
{
    if (InScreen(kScreenMain)) {
        Click();
        g_menuCursor = kItemExit;
    }
}

// Up turns the falling piece in play, unless its pivot stands against a wall.
void TurnFallingPiece()
{
    // No piece is falling between a new game's reset and its first gravity step.
    if (!IsPlaying() || g_piece[0].falling == 0)
        return;
    const int32_t pivotX = g_well[g_piece[0].cell].x;
    if (pivotX == kLeftWallX || pivotX == kRightWallX)
        return;
    Click();
    RotatePiece();
}

// Up (`step` -1) and Down (+1) on the menu's screens: the cursor moves a row and wraps round;
// the starting level goes the other way, Up raising it, and stops at 1 and 99; the difficulty
// moves as a cursor does.
void StepMenu(int32_t step)
{
    if (InScreen(kScreenMain)) {
        g_menuCursor += step;
        if (g_menuCursor < kItemStart || g_menuCursor > kItemExit)
            g_menuCursor = step < 0 ? kItemExit : kItemStart;
        Click();
    }
    if (InScreen(kScreenStartLevel)) {
        const int64_t level = int64_t{g_startLevel} - step;
        g_startLevel = static_cast<uint32_t>(std::clamp<int64_t>(level, 1, kMaxStartLevel));
        Click();
    }
    if (InScreen(kScreenDifficulty)) {
        g_difficultyCursor += step;
        g_difficulty += step;
        if (g_difficultyCursor < 0 || g_difficultyCursor > kDifficulties - 1) {
            g_difficultyCursor = step < 0 ? kDifficulties - 1 : 0;
            g_difficulty = g_difficultyCursor + 1;
        }
        Click();
    }
}

void OnEnter()
{
    if (g_inMenu == 0)
        return;
    Cue(IDR_SOUND_SELECT);
    if (g_menuScreen > kScreenMain) {
        OpenScreen(kScreenMain);
        return;
    }
    switch (g_menuCursor) {
    case kItemStart: StartGame(); break;
    case kItemLevel: OpenScreen(kScreenStartLevel); break;
    case kItemControls: OpenScreen(kScreenControls); break;
    case kItemDifficulty: OpenScreen(kScreenDifficulty); break;
    case kItemExit: AskToQuit(0); break;
    }
}

// Space toggles the pause flag even in the menu, where it has no visible effect.
void OnSpace()
{
    g_paused = (g_paused == 0 && g_gameOver == 0) ? 1 : 0;
    if (g_gameOver != 0)
        ResetGame();
}

}  // namespace

void LayOutMenuMarkers()
{
    for (int32_t item = 0; item < kMenuItems; ++item) {
        const MarkerRow& row = kMenuMarkers[item];
        g_menuArrowLeft[item] = {row.leftX, row.y};
        g_menuArrowRight[item] = {row.rightX, row.y};
    }
    for (int32_t setting = 0; setting < kDifficulties; ++setting) {
        const MarkerRow& row = kDifficultyMarkers[setting];
        g_difficultyArrowLeft[setting] = {row.leftX, row.y};
        g_difficultyArrowRight[setting] = {row.rightX, row.y};
    }
}

void HandleKeyDown(int32_t key)
{
    switch (key) {
    case kKeyEscape: OnEscape(); break;
    case kKeyUp:
        TurnFallingPiece();
        StepMenu(-1);
        break;
    case kKeyDown: StepMenu(1); break;
    case kKeyEnter: OnEnter(); break;
    case kKeySpace: OnSpace(); break;
    default: break;
    }
}

void PauseForLostFocus()
{
    if (IsPlaying())
        g_paused = 1;
}

void ResetGame()
{
    CloseScores();
    for (int32_t cell = 0; cell < kVisibleCells; ++cell)
        g_well[cell].color = 0;
    g_score = 0;
    g_rowsCleared = 0;
    g_gameOver = 0;
    g_level = g_startLevel;
    g_linePoints = g_level * 100;
    g_nextLevelScore = 0;
    for (uint32_t level = 1; level <= g_level; ++level)
        g_nextLevelScore += level * 1600 * static_cast<uint32_t>(g_difficulty);
    g_blockStyle = g_startLevel % 10;
    if (g_blockStyle == 0)
        g_blockStyle = 10;
}
