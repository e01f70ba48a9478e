// SPDX-License-Identifier: MIT
// The recordings kept beside the best scores: found through the table, never trusted, and
// watched in place of the game, which stands still meanwhile.
#include "app/kept_games.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/keep.h"
#include "app/setup.h"
#include "app/viewer.h"
#include "replay/journal.h"
#include "saved/formats.h"
#include "saved/store.h"
#include "seam/inputs.h"

namespace {

WindowHandle g_window = nullptr;
bool g_watching = false;
// The kept game the player chose, watched once the pass that took the key ends.
struct WatchAsked {
    bool asked = false;
    int32_t difficulty = 0, place = 0;
};
WatchAsked g_asked;

// What was found of each recording looked at, by name: a name is never given to another file,
// so it holds for the run, and a fault is said once.
struct Verdict {
    std::string name;
    bool watchable;
};
std::vector<Verdict> g_verdicts;

// The folder of the table, and the name of the recording the table as it is now keeps for the
// game at `place` of `difficulty` (0 to 5); false when there is none.
bool RecordingNamed(int32_t difficulty, int32_t place, std::string* folder, std::string* name)
{
    std::string path, text, fault;
    if (difficulty < 0 || difficulty > 5 || place < 1 || place > kGamesKept ||
        !SavedPath(SavedKind::kScores, kScoresFileName, &path) ||
        ReadWholeFile(path, kMostScoresBytes, &text) != ReadWhole::kRead)
        return false;
    std::vector<KeptGame> games;
    if (ReadScores(text, &games, &fault) == TextRead::kNewer)
        return false;
    int32_t seen = 0;
    for (const KeptGame& game : games)
        if (game.difficulty == difficulty + 1 && ++seen == place) {
            *folder = path.substr(0, path.size() - std::strlen(kScoresFileName));
            *name = game.recording;
            // Only a name of the game's own making is ever opened.
            return IsRecordingName(*name);
        }
    return false;
}

// Reads the recording at `path`, and checks it is a whole one; false, with the reason.
bool ReadRecording(const std::string& path, std::vector<uint8_t>* bytes, std::string* why)
{
    std::string text;
    switch (ReadWholeFile(path, kMostRecordingBytes, &text)) {
    case ReadWhole::kRead: break;
    case ReadWhole::kMissing: *why = "is missing"; return false;
    case ReadWhole::kTooLarge:
        *why = "is larger than any kept recording may be (" + std::to_string(kMostRecordingBytes) + " bytes)";
        return false;
    case ReadWhole::kNotAFile: *why = "is not a plain file"; return false;
    case ReadWhole::kFailed: *why = std::string("cannot be read: ") + std::strerror(errno); return false;
    }
    bytes->assign(text.begin(), text.end());
    std::string fault;
    if (WholeReplay(*bytes, &fault))
        return true;
    *why = "is no whole recording (" + fault + ")";
    return false;
}

// Whether the recording `name` in `folder` can be watched, its bytes in `bytes` when asked for.
bool Watchable(const std::string& folder, const std::string& name, std::vector<uint8_t>* bytes)
{
    for (const Verdict& verdict : g_verdicts)
        if (verdict.name == name && (!verdict.watchable || bytes == nullptr))
            return verdict.watchable;
    std::vector<uint8_t> read;
    std::string why;
    const bool watchable = ReadRecording(folder + name, bytes != nullptr ? bytes : &read, &why);
    bool known = false;
    for (const Verdict& verdict : g_verdicts)
        known = known || verdict.name == name;
    if (!known) {
        g_verdicts.push_back({name, watchable});
        if (!watchable)
            SayAboutSaved(folder + name + " " + why + "; its game stays in the best scores, but cannot be watched");
    }
    return watchable;
}

// What a run sets before its first pass, for the game watched: its choices, then the set-up.
void SetUpWatchedGame()
{
    OpenWithChoices(OpeningChoicesThroughJournal({}));
    SetUpWorld();
}

}  // namespace

bool KeptGameWatchable(int32_t difficulty, int32_t place)
{
    std::string folder, name;
    return !g_watching && RecordingNamed(difficulty, place, &folder, &name) && Watchable(folder, name, nullptr);
}

void WatchKeptGame(int32_t difficulty, int32_t place)
{
    if (SavedFilesKept() && !g_watching)
        g_asked = {true, difficulty, place};
}

void WatchKeptGameAsked()
{
    if (!g_asked.asked)
        return;
    const WatchAsked asked = g_asked;
    g_asked = {};
    const int32_t difficulty = asked.difficulty, place = asked.place;
    std::string folder, name, fault;
    std::vector<uint8_t> bytes;
    if (g_window == nullptr || g_watching || !RecordingNamed(difficulty, place, &folder, &name) ||
        !Watchable(folder, name, &bytes))
        return;
    if (!PlayInPlaceOfJournal(std::move(bytes), &fault)) {
        SayAboutSaved(folder + name + " cannot be watched: " + fault);
        return;
    }
    // The game watched enters no table and keeps no setting: it was played already.
    KeepSavedFiles(false);
    g_watching = true;
    int32_t quitCode = 0;
    const bool left = WatchWithinGame(g_window, GameSteps(false), SetUpWatchedGame, &quitCode);
    g_watching = false;
    KeepSavedFiles(true);
    BackToOwnJournal();
    if (!left)
        AskToQuit(quitCode);  // the window was closed while it was watched
}

void WatchKeptGamesIn(WindowHandle window) { g_window = window; }
