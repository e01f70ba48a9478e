// SPDX-License-Identifier: MIT
// What the game keeps of the player's between runs: the settings it opens with and keeps as they
// change, and the best scores each game over enters.
#pragma once

#include <cstdint>
#include <vector>

#include "replay/format.h"
#include "saved/formats.h"

// The best scores' file, in the folder of SavedKind::kScores; their recordings are kept beside it.
constexpr const char* kScoresFileName = "scores";

// The settings the player's file holds, or the defaults when the run keeps no files or there is
// none; a file that cannot be trusted is set aside with one line, and what could be read is used.
Settings ReadKeptSettings();

// The choices a game opens with, from `settings`.
OpeningChoices ChoicesOf(const Settings& settings);

// Sets the menu and the sound to `choices`, as the game opens.
void OpenWithChoices(const OpeningChoices& choices);

// Writes the settings when the start level, the difficulty, the sound or the window's (its scale
// that --scale chose and its place, from `window`) differ from those last read or written; never
// while an option screen is open, so that stepping through levels writes once, back on the main
// menu, unless `atEnd`.
void KeepSettings(const Settings& window, bool atEnd);

// Enters the game just over into the best scores of its difficulty, with `recording` (a whole
// replay file of it, or none) kept beside the table; its place there, 1 to 10, or 0 when it did
// not enter or the run keeps no files. The recording is written before the table that names it,
// and the recording of a game that drops out is taken away only once the table without it is.
int32_t EnterFinishedGame(const std::vector<uint8_t>& recording);

// The place the last game over entered at, 0 for none.
int32_t LastEnteredPlace();

// The best scores of every difficulty, none marked as watchable yet: as the player's file holds
// them now, or `atGameOver` as the game over's entry just read and left them; false, and an
// empty table, when the run keeps no files.
bool KeptScoresTable(bool atGameOver, ScoresTable* table);
