// SPDX-License-Identifier: MIT
// The settings and the best scores, between the game's state and the player's files.
#include "app/keep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "game/playfield.h"
#include "game/rows.h"
#include "menu/menu.h"
#include "saved/store.h"
#include "sound/cues.h"

namespace {

constexpr const char* kSettingsName = "settings";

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

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("/\\") + 1); }

void RemoveRecording(const std::string& path)
{
    if (!RemoveSavedFile(path) && errno != ENOENT)
        SayAboutSaved(path + " could not be taken away: " + std::strerror(errno));
}

// Writes the game's recording beside the table, under a name of its own that no file has, and
// returns that name; none when there is no recording, it is larger than any kept one may be, or
// it could not be written (said in one line).
std::string KeepRecording(const std::string& folder, const KeptGame& game, const std::vector<uint8_t>& recording)
{
    if (recording.empty())
        return "";
    std::string name;
    for (int32_t number = 1; name.empty() || SomethingAt(folder + name); ++number) {
        if (number > 999)
            return "";
        name = RecordingNameOf(game.difficulty, game.date, number);
    }
    if (recording.size() > kMostRecordingBytes) {
        SayAboutSaved(folder + name + " is not kept: the game's recording is larger than any kept one may be (" +
                      std::to_string(kMostRecordingBytes) + " bytes)");
        return "";
    }
    const std::string bytes(recording.begin(), recording.end());
    return WriteSavedText(folder + name, bytes) ? name : "";
}

// Takes away the recordings of the games that dropped out of the table, once the table that no
// longer names them is written.
void RemoveRecordingsDropped(const std::string& folder, const std::vector<KeptGame>& before,
                             const std::vector<KeptGame>& after)
{
    for (const KeptGame& game : before) {
        const auto named = [&](const KeptGame& kept) { return kept.recording == game.recording; };
        if (!game.recording.empty() && std::none_of(after.begin(), after.end(), named))
            RemoveRecording(folder + game.recording);
    }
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

int32_t EnterFinishedGame(const std::vector<uint8_t>& recording)
{
    g_lastPlace = 0;
    g_lastEntryRead = false;
    std::string path;
    if (g_score == 0 || !SavedPath(SavedKind::kScores, kScoresFileName, &path))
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
    KeptGame game = {g_difficulty, g_score, g_level, g_rowsCleared, DateNow(), ""};
    const std::vector<KeptGame> before = games;
    // The recording is written, whole, before the table that names it; a game that does not
    // enter keeps none.
    if (std::vector<KeptGame> tried = games; EnterGame(&tried, game) > 0)
        game.recording = KeepRecording(FolderOf(path), game, recording);
    g_lastPlace = EnterGame(&games, game);
    if (g_lastPlace > 0 || rewrite) {
        if (WriteSavedText(path, WriteScores(games)))
            RemoveRecordingsDropped(FolderOf(path), before, games);
        else if (!game.recording.empty())
            RemoveRecording(FolderOf(path) + game.recording);  // no table names it
    }
    UnlockSavedFolder(&lock);
    return g_lastPlace;
}

int32_t LastEnteredPlace() { return g_lastPlace; }

bool KeptScoresTable(bool atGameOver, ScoresTable* table)
{
    table->enteredPlace = 0;
    table->count = 0;
    std::string path;
    if (!SavedPath(SavedKind::kScores, kScoresFileName, &path))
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
