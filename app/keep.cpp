// SPDX-License-Identifier: MIT
// The settings and the best scores, between the game's state and the player's files.
#include "app/keep.h"

#include <algorithm>
#include <vector>

#include "game/playfield.h"
#include "game/rows.h"
#include "menu/menu.h"
#include "saved/store.h"
#include "sound/cues.h"

namespace {

constexpr const char* kSettingsName = "settings";
constexpr const char* kScoresName = "scores";

Settings g_settingsKept;          // as last read or written
bool g_settingsWritable = true;   // false once a later build's file was found: it is left alone
int32_t g_lastPlace = 0;
// The best scores as the last game over's entry read and left them, for the table it shows: the
// place it entered at is a place in these, whatever another program on the profile enters
// meanwhile, and a file that could not be read is said once.
std::vector<KeptGame> g_gamesAtLastEntry;
bool g_lastEntryRead = false;

Settings SettingsNow(const Settings& window)
{
    const SoundChoice sound = CurrentSoundChoice();
    return {static_cast<int32_t>(g_startLevel), g_difficulty, sound.muted, sound.volumeTenths,
            window.scale, window.placeKept, window.placeX, window.placeY};
}

// What the best scores' file at `path` holds: its games; whether it may be written, and whether
// it must be, the games read from a damaged file going on in a whole file of their own. A file
// that a later build wrote is left alone, said with `newerSaid`.
std::vector<KeptGame> ReadKeptGames(const std::string& path, bool* writable, bool* rewrite, const char* newerSaid)
{
    std::vector<KeptGame> games;
    std::string text, fault;
    const SavedFile file = ReadSavedText(path, kMostScoresBytes, &text);
    *writable = file != SavedFile::kBlocked;
    *rewrite = false;
    if (file != SavedFile::kText)
        return games;
    switch (ReadScores(text, &games, &fault)) {
    case TextRead::kWhole: break;
    case TextRead::kDamaged: *writable = *rewrite = SetAside(path, fault); break;
    case TextRead::kNewer:
        if (newerSaid != nullptr)
            SayAboutSaved(path + ": " + fault + newerSaid);
        *writable = false;
        games.clear();
        break;
    }
    return games;
}

}  // namespace

Settings ReadKeptSettings()
{
    Settings settings;
    std::string path, text, fault;
    if (!SavedPath(SavedKind::kSettings, kSettingsName, &path) || !SomethingAt(path))
        return settings;
    FolderLock lock = LockFolderOf(path);
    const SavedFile file = ReadSavedText(path, kMostSettingsBytes, &text);
    g_settingsWritable = file != SavedFile::kBlocked;
    if (file == SavedFile::kText) {
        switch (ReadSettings(text, &settings, &fault)) {
        case TextRead::kWhole: break;
        case TextRead::kDamaged: g_settingsWritable = SetAside(path, fault); break;
        case TextRead::kNewer:
            SayAboutSaved(path + ": " + fault + "; it is left as it is, and the settings are not kept");
            g_settingsWritable = false;
            settings = {};
            break;
        }
    }
    UnlockSavedFolder(&lock);
    g_settingsKept = settings;
    return settings;
}

OpeningChoices ChoicesOf(const Settings& settings)
{
    return {settings.startLevel, settings.difficulty, settings.muted, settings.volumeTenths};
}

void OpenWithChoices(const OpeningChoices& choices)
{
    g_startLevel = static_cast<uint32_t>(choices.startLevel);
    g_difficulty = choices.difficulty;
    g_difficultyCursor = choices.difficulty - 1;
    ChooseSound({choices.muted, choices.volumeTenths});
}

void KeepSettings(const Settings& window, bool atEnd)
{
    const Settings now = SettingsNow(window);
    if (now == g_settingsKept || !g_settingsWritable || (!atEnd && g_menuScreen != 0))
        return;
    std::string path;
    if (!SavedPath(SavedKind::kSettings, kSettingsName, &path))
        return;
    g_settingsKept = now;  // a save that fails is said once, not at every key
    FolderLock lock = LockFolderOf(path);
    WriteSavedText(path, WriteSettings(now));
    UnlockSavedFolder(&lock);
}

int32_t EnterFinishedGame()
{
    g_lastPlace = 0;
    g_lastEntryRead = false;
    std::string path;
    if (g_score == 0 || !SavedPath(SavedKind::kScores, kScoresName, &path))
        return 0;
    // Another program on the same profile may enter a game meanwhile: under the lock, the table
    // is read as it is now, the game entered into it and the whole written back.
    FolderLock lock = LockFolderOf(path);
    bool writable = false, rewrite = false;
    std::vector<KeptGame>& games = g_gamesAtLastEntry;
    games = ReadKeptGames(path, &writable, &rewrite, "; it is left as it is, and this game is not entered");
    g_lastEntryRead = true;
    if (!writable) {
        UnlockSavedFolder(&lock);
        return 0;
    }
    const KeptGame game = {g_difficulty, g_score, g_level, g_rowsCleared, DateNow(), ""};
    g_lastPlace = EnterGame(&games, game);
    if (g_lastPlace > 0 || rewrite)
        WriteSavedText(path, WriteScores(games));
    UnlockSavedFolder(&lock);
    return g_lastPlace;
}

int32_t LastEnteredPlace() { return g_lastPlace; }

bool KeptScoresTable(bool atGameOver, ScoresTable* table)
{
    table->enteredPlace = 0;
    table->count = 0;
    std::string path;
    if (!SavedPath(SavedKind::kScores, kScoresName, &path))
        return false;
    std::vector<KeptGame> games;
    if (atGameOver && g_lastEntryRead) {
        games = g_gamesAtLastEntry;
    } else {
        FolderLock lock = LockFolderOf(path);
        bool writable = false, rewrite = false;
        // A later build's file, left alone, is an empty table, said where a game would enter it.
        games = ReadKeptGames(path, &writable, &rewrite, nullptr);
        if (rewrite)
            WriteSavedText(path, WriteScores(games));
        UnlockSavedFolder(&lock);
    }
    // Each difficulty's games together, best first, ten at most, as the screen lists them.
    for (int32_t difficulty = 1; difficulty <= 6; ++difficulty) {
        int32_t place = 0;
        for (const KeptGame& game : games) {
            if (game.difficulty != difficulty || place == kGamesKept)
                continue;
            place += 1;
            TableGame& shown = table->games[table->count++];
            shown = {difficulty, game.score, game.level, game.rows, {}, false};
            std::copy_n(game.date.begin(), sizeof shown.date, shown.date);
        }
    }
    return true;
}
