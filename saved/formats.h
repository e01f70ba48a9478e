// SPDX-License-Identifier: MIT
// The player's two files as text: the settings and the best scores. Each starts with a line
// naming it and its version ("lodestack settings 1", "lodestack scores 1"); then one line a
// setting or a game, its words split by single spaces, each line ending in a line feed. The
// README describes both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What reading a file found: all of it good; damage (some of it may still have been read); or a
// version that a later build wrote, which this one leaves alone.
enum class TextRead { kWhole, kDamaged, kNewer };

// ---- The settings ----

constexpr size_t kMostSettingsBytes = 4096;

struct Settings {
    int32_t startLevel = 1;  // 1 to 99
    int32_t difficulty = 1;  // 1 Easy to 6 Insane
    bool muted = false;
    int32_t volumeTenths = 10;  // 0 to 10
    int32_t scale = 0;          // chosen by --scale, 1 to 8; 0 when none was
    bool placeKept = false;     // where the player left the window: its top-left corner
    int32_t placeX = 0, placeY = 0;
    bool operator==(const Settings&) const = default;
};

// Reads `text` into `settings`, each good line over the default; at damage `fault` says what.
TextRead ReadSettings(const std::string& text, Settings* settings, std::string* fault);
std::string WriteSettings(const Settings& settings);

// ---- The best scores ----

constexpr size_t kMostScoresBytes = 64 * 1024;
constexpr int32_t kGamesKept = 10;  // for each difficulty

struct KeptGame {
    int32_t difficulty;   // 1 to 6
    uint32_t score;
    uint32_t level;
    uint32_t rows;        // cleared in the game
    std::string date;     // when it ended, in UTC: "2026-12-19T08:30:37Z"
    std::string recording;  // its file's name beside the table, or empty when none is kept
    bool operator==(const KeptGame&) const = default;
};

// A kept game's recording, beside the table: a whole replay file of no more than this (a few days
// of play).
constexpr size_t kMostRecordingBytes = size_t{64} << 20;

// The name of the recording of a game of `difficulty` that ended at `date`:
// "easy-20261219-083037.lsr", and "easy-20261219-083037-2.lsr" on to "-999" as `number` goes on
// from 1 when that one is taken.
std::string RecordingNameOf(int32_t difficulty, const std::string& date, int32_t number);

// Whether `word` is such a name, and nothing else: never a path, nor any other file's name.
bool IsRecordingName(const std::string& word);

// Reads `text` into `games`, best first within each difficulty, the good lines of a damaged
// file included; at damage `fault` says what.
TextRead ReadScores(const std::string& text, std::vector<KeptGame>* games, std::string* fault);
std::string WriteScores(const std::vector<KeptGame>& games);

// Enters `game` into `games`: below the games of its difficulty that scored as much or more, the
// eleventh of the difficulty dropping out. Its place, 1 to 10, or 0 when it did not enter.
int32_t EnterGame(std::vector<KeptGame>* games, const KeptGame& game);

// The difficulty's name in the files: "easy" to "insane".
const char* DifficultyWord(int32_t difficulty);
