// SPDX-License-Identifier: MIT
// The game's keeping of scores and settings, one step a run, for the tests of what the player's
// files go through: the game's own code over the real folders, with no window.
//
//   saved_tool enter DIFFICULTY SCORE [RECORDING]   a game over at that score, with the recording
//                                       in the file RECORDING: prints the place it entered at,
//                                       and takes the table it shows, as the game does
//   saved_tool choose LEVEL DIFFICULTY MUTED VOLUME SCALE   the choices made, kept as a run ends
//   saved_tool choices                  prints the choices a run opens with
//   saved_tool whole FILE               exits 0 when FILE is a whole table of scores
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/keep.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "saved/store.h"
#include "sound/cues.h"

namespace {

int Enter(int32_t difficulty, uint32_t score, const char* recordingPath)
{
    std::string bytes;
    if (recordingPath != nullptr && ReadWholeFile(recordingPath, kMostRecordingBytes, &bytes) != ReadWhole::kRead)
        return 2;
    g_difficulty = difficulty;
    g_score = score;
    g_level = 1;
    g_rowsCleared = score / 100;
    std::printf("%d\n", EnterFinishedGame(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    ScoresTable table{};
    KeptScoresTable(true, &table);
    return 0;
}

int Choose(char** values)
{
    ReadKeptSettings();
    g_startLevel = static_cast<uint32_t>(std::atoi(values[0]));
    g_difficulty = std::atoi(values[1]);
    ChooseSound({std::atoi(values[2]) != 0, std::atoi(values[3])});
    Settings window;
    window.scale = std::atoi(values[4]);
    KeepSettings(window, true);
    return 0;
}

int PrintChoices()
{
    const Settings settings = ReadKeptSettings();
    OpenWithChoices(ChoicesOf(settings));
    const SoundChoice sound = CurrentSoundChoice();
    std::printf("level %u difficulty %d muted %d volume %d scale %d\n", g_startLevel, g_difficulty, sound.muted ? 1 : 0,
                sound.volumeTenths, settings.scale);
    return 0;
}

int IsWhole(const char* path)
{
    std::string text, fault;
    std::vector<KeptGame> games;
    if (ReadWholeFile(path, kMostScoresBytes, &text) != ReadWhole::kRead)
        return 1;
    return ReadScores(text, &games, &fault) == TextRead::kWhole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Wine gives its programs the prefix's %APPDATA%: the tests name a folder of their own.
    if (const wchar_t* appData = _wgetenv(L"LODESTACK_TEST_APPDATA"); appData != nullptr)
        _wputenv_s(L"APPDATA", appData);
#endif
    KeepSavedFiles(true);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "enter" && (argc == 4 || argc == 5))
        return Enter(std::atoi(argv[2]), static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                     argc == 5 ? argv[4] : nullptr);
    if (command == "choose" && argc == 7)
        return Choose(argv + 2);
    if (command == "choices" && argc == 2)
        return PrintChoices();
    if (command == "whole" && argc == 3)
        return IsWhole(argv[2]);
    std::fprintf(stderr, "usage: saved_tool enter DIFFICULTY SCORE [RECORDING] | choose LEVEL DIFFICULTY MUTED VOLUME SCALE | "
                         "choices | whole FILE\n");
    return 2;
}
