// SPDX-License-Identifier: MIT
// The best scores' screen: the table it shows, its difficulty and chosen row, and its keys.
#pragma once

#include <cstdint>

#include "replay/format.h"

// Whence the screen was opened: from the title menu by B, or by a game over in a run that keeps
// the player's files.
enum ScoresOpened : int32_t { kScoresClosed, kScoresFromTitle, kScoresAtGameOver };

struct ScoresScreen {
    int32_t opened;       // ScoresOpened
    bool kept;            // whether the run keeps the player's files: a table that holds nothing says which
    int32_t difficulty;   // 1 to 6, the table shown
    int32_t cursor;       // the row chosen, 0 for the first
    int32_t markedDifficulty;  // the game just over's, whose table marks it at table.enteredPlace
    uint32_t openings;    // counted, so that a table opened anew is a frame anew
    ScoresTable table;
};

extern ScoresScreen g_scores;

// Opens the screen on `table`, at the difficulty chosen, on the row of the game just over where
// it entered; `kept` false shows a table that the run keeps none.
void OpenScores(ScoresOpened opened, bool kept, const ScoresTable& table);

// Whether the screen shows: opened from the title menu, until B or Esc closes it; opened at a
// game over, until a new game starts or Esc goes back to the menu.
bool ScoresShown();

// Whether `key` opens the screen: B on the title menu's main screen.
bool ScoresKeyOpens(int32_t key);

// Acts on a key-down while the screen shows: Left and Right change the difficulty, Up and Down
// the row chosen, B and Esc close a table opened from the title menu; every other key but one is
// passed over. False for that one, Space at a game over, which plays again as it does without
// the table. Enter, which watches the row chosen, is the caller's.
bool TakeScoresKey(int32_t key);

// The games of the difficulty shown, best first, and how many (at most ten).
const TableGame* ShownGames(int32_t* count);

// The place, 1 to 10, of the row chosen in the difficulty shown; 0 when the table shown is empty.
int32_t ChosenPlace();

// Closes the screen; a new game does.
void CloseScores();
