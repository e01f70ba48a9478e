// SPDX-License-Identifier: MIT
// The best scores' screen's state and keys.
#include "menu/best_scores.h"

#include "game/playfield.h"
#include "menu/menu.h"
#include "res/resource_ids.h"
#include "sound/cues.h"

ScoresScreen g_scores = {};

namespace {

constexpr int32_t kRowsShown = 10;

void Click() { Cue(IDR_SOUND_CLICK); }

// Left (`step` -1) and Right (+1): the difficulty before or after, round from Insane to Easy.
void StepDifficulty(int32_t step)
{
    g_scores.difficulty = (g_scores.difficulty - 1 + step + kDifficulties) % kDifficulties + 1;
    g_scores.cursor = 0;
    Click();
}

// Up (`step` -1) and Down (+1): the row before or after, stopping at the first and the last.
void StepRow(int32_t step)
{
    int32_t count = 0;
    ShownGames(&count);
    const int32_t row = g_scores.cursor + step;
    if (row < 0 || row >= count)
        return;
    g_scores.cursor = row;
    Click();
}

}  // namespace

void OpenScores(ScoresOpened opened, bool kept, const ScoresTable& table)
{
    g_scores.opened = opened;
    g_scores.kept = kept;
    g_scores.table = table;
    g_scores.difficulty = g_difficulty;
    g_scores.markedDifficulty = g_difficulty;
    g_scores.cursor = opened == kScoresAtGameOver && table.enteredPlace > 0 ? table.enteredPlace - 1 : 0;
    g_scores.openings += 1;
}

bool ScoresShown()
{
    switch (g_scores.opened) {
    case kScoresFromTitle: return g_inMenu != 0 && g_menuScreen == kScreenMain;
    case kScoresAtGameOver: return g_inMenu == 0 && g_gameOver != 0;
    default: return false;
    }
}

bool ScoresKeyOpens(int32_t key)
{
    return key == kKeyScores && g_inMenu != 0 && g_menuScreen == kScreenMain && !ScoresShown();
}

bool TakeScoresKey(int32_t key)
{
    if (!ScoresShown())
        return false;
    switch (key) {
    case kKeyLeft: StepDifficulty(-1); return true;
    case kKeyRight: StepDifficulty(1); return true;
    case kKeyUp: StepRow(-1); return true;
    case kKeyDown: StepRow(1); return true;
    case kKeySpace: return g_scores.opened == kScoresFromTitle;
    case kKeyScores:
    case kKeyEscape:
        // At a game over, the poll of Esc goes back to the menu, as it does without the table.
        if (g_scores.opened == kScoresFromTitle) {
            Cue(IDR_SOUND_SELECT);
            CloseScores();
        }
        return true;
    default: return true;
    }
}

const TableGame* ShownGames(int32_t* count)
{
    const TableGame* first = nullptr;
    *count = 0;
    for (int32_t i = 0; i < g_scores.table.count; ++i)
        if (g_scores.table.games[i].difficulty == g_scores.difficulty && *count < kRowsShown) {
            if (first == nullptr)
                first = &g_scores.table.games[i];
            *count += 1;
        } else if (first != nullptr) {
            break;
        }
    return first;
}

int32_t ChosenPlace()
{
    int32_t count = 0;
    ShownGames(&count);
    return count > 0 ? g_scores.cursor + 1 : 0;
}

void CloseScores() { g_scores.opened = kScoresClosed; }
