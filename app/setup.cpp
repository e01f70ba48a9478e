// SPDX-License-Identifier: MIT
// The game's set-up at window creation, and the run from the window to the quit message.
#include "app/setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/checksums.h"
#include "app/keep.h"
#include "app/kept_games.h"
#include "app/options.h"
#include "app/viewer.h"
#include "game/gravity.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/spawn.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "keys/keys.h"
#include "menu/best_scores.h"
#include "menu/menu.h"
#include "replay/journal.h"
#include "saved/store.h"
#include "res/resource_ids.h"
#include "sound/cues.h"

namespace {

// The window's scale the player chose with --scale, this run or one before, and its place, kept
// with the settings.
Settings g_windowKept;

// Opens the best scores on the table the player's files hold, which reaches the game through the
// journal: at a game over only where the run keeps files, so that a game over without them
// plays as it always has.
void ShowScores(ScoresOpened opened)
{
    ScoresTable table{};
    const bool kept = KeptScoresTable(opened == kScoresAtGameOver, &table);
    // Each difficulty's games come together, best first: a game's place counts from the first.
    for (int32_t i = 0, place = 0; i < table.count; ++i) {
        TableGame& game = table.games[i];
        place = i > 0 && table.games[i - 1].difficulty == game.difficulty ? place + 1 : 1;
        game.watchable = KeptGameWatchable(game.difficulty - 1, place);
    }
    table.enteredPlace = opened == kScoresAtGameOver ? LastEnteredPlace() : 0;
    const bool shown = TableThroughJournal(kept, &table);
    if (shown || opened == kScoresFromTitle)
        OpenScores(opened, shown, shown ? table : ScoresTable{});
}

// Enter on the best scores: the game of the row chosen is watched, where its recording is kept
// and this run keeps the player's files (a replay reads none).
void WatchChosenGame()
{
    const int32_t place = ChosenPlace();
    if (place == 0 || !SavedFilesKept())
        return;
    int32_t count = 0;
    const TableGame* games = ShownGames(&count);
    if (games[place - 1].watchable)
        WatchKeptGame(g_scores.difficulty - 1, place);
}

// A key-down, a pad's A being Enter in the menu and on the best scores, and a turn in play.
void HandleKey(int32_t key)
{
    if (key == kKeyPadA)
        key = g_inMenu != 0 || ScoresShown() ? kKeyEnter : kKeyUp;
    if (ScoresKeyOpens(key))
        ShowScores(kScoresFromTitle);
    else if (key == kKeyEnter && ScoresShown())
        WatchChosenGame();
    else if (!TakeScoresKey(key))
        HandleKeyDown(key);
}

void HandleMessage(const Message& message)
{
    switch (message.kind) {
    case MessageKind::kKeyDown:
        if (const SoundNotice notice = ChangeSoundByKey(message.value); notice != SoundNotice::kNone)
            ShowSoundNotice(notice);
        else
            HandleKey(message.value);
        break;
    case MessageKind::kRedraw: RedrawNextFrame(); break;
    case MessageKind::kFocusLost: PauseForLostFocus(); break;
    case MessageKind::kOther:
    case MessageKind::kPress:
    case MessageKind::kQuit: break;
    }
    KeepSettings(g_windowKept, false);
}

// The game just over enters the best scores with its recording, and they show, at the top of the
// pass after its end, where the recording ends whole as if the window was closed then. A replay
// comes here at the same moment, entering nothing, and shows the tables its recording showed.
void EnterWithRecordingAndShow()
{
    EnterFinishedGame(HeldRecordingWhole());
    ShowScores(kScoresAtGameOver);
}

// A gravity step, after which a game just over enters the best scores, and they show.
void GravityTickAndEnter()
{
    const bool overBefore = g_gameOver != 0;
    GravityTick();
    if (!overBefore && g_gameOver != 0)
        AtNextMessage(EnterWithRecordingAndShow);
}

// A poll of the keys, after which the key state forgets the presses it counted.
void PollKeys()
{
    PollInput();
    EndKeyPoll();
}

// What a poll now would do: in the menu it reads no key; in play, a soft drop's sound may stop at
// once, and Esc would open the menu and Down, Left and Right move a piece that can move, which the
// next frame shows. What it forgets of the presses is the key latch's alone, and it does that
// as well when it runs late.
StepEffect PollEffect()
{
    if (g_inMenu != 0)
        return StepEffect::kNothing;
    if (g_softDropSound != 0)
        return StepEffect::kAtOnce;
    const bool moves = CanMovePiece() && (KeyMayCount(kKeyDown) || KeyMayCount(kKeyLeft) || KeyMayCount(kKeyRight));
    return KeyMayCount(kKeyEscape) || moves ? StepEffect::kShownLater : StepEffect::kNothing;
}

// What each step would do now: a frame shows at once unless it would be the one shown; a poll as
// above; gravity moves what the next frame shows, in play only.
LoopRest RestOfSteps()
{
    const bool playing = g_inMenu == 0 && g_paused == 0 && g_gameOver == 0;
    return {FrameAtRest() ? StepEffect::kNothing : StepEffect::kAtOnce, PollEffect(),
            playing ? StepEffect::kShownLater : StepEffect::kNothing};
}

void DrawFrameAndNoteChecksum(WindowHandle window)
{
    const uint32_t composedBefore = g_framesComposed;
    DrawFrame(window);
    if (g_framesComposed != composedBefore)
        NoteFrameChecksum(g_framesComposed, LastTickRead());
}

bool Refuse(const std::string& fault)
{
    std::fprintf(stderr, "Lodestack: %s\n", fault.c_str());
    return false;
}

// The one output that can share a file with another is the checksums, beside the recording or
// the replay; no file is ever used for two.
bool FilesApart()
{
    const char* checksums = g_options.checksumsPath;
    const bool recording = g_options.recordPath != nullptr;
    const char* other = recording ? g_options.recordPath : g_options.replayPath;
    if (checksums == nullptr || other == nullptr || !OneFile(checksums, true, other, recording))
        return true;
    return Refuse(std::string("--checksums ") + checksums + (recording ? " and --record " : " and --replay ") + other +
                  " are one file: a file is never used for two");
}

// A replay cut short ends its checksums with where it was cut, in place of the score.
void EndCutChecksums(const ReplayCut& cut)
{
    std::string fault;
    if (!FilesApart())
        std::_Exit(2);
    if (EndChecksums(CutLine(cut.byte, cut.tick), &fault))
        return;
    std::fprintf(stderr, "Lodestack: %s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// Everything the run needs from outside, checked before the window is made and before any output
// is opened: a run that is refused leaves every file as it was, and makes none.
bool StartJournal()
{
    std::string fault;
    if (g_options.checksumsPath != nullptr && !CheckOutputName(g_options.checksumsPath, false, &fault))
        return Refuse(fault);
    if (g_options.recordPath != nullptr && !CheckOutputName(g_options.recordPath, true, &fault))
        return Refuse(fault);
    if (!FilesApart())
        return false;
    if (g_options.replayPath != nullptr && !StartReplay(g_options.replayPath, g_options.checksumsPath == nullptr, &fault))
        return Refuse(fault);
    if (g_options.checksumsPath != nullptr)
        StartChecksums(g_options.checksumsPath);
    if (g_options.recordPath != nullptr)
        BeginRecording(g_options.recordPath);
    if (PlaysForChecksums())
        OnReplayCut(EndCutChecksums);
    return true;
}

// The outputs of a game played live, once its window is there: the recording made in the step
// that finds its name free, then the checksums beside it, never in the same file.
bool OpenOutputs()
{
    std::string fault;
    if (g_options.recordPath != nullptr && !OpenRecordingFile(&fault))
        return Refuse(fault);
    if (g_options.checksumsPath == nullptr || PlaysForChecksums())
        return true;
    if (FilesApart() && OpenLiveChecksums(&fault))
        return true;
    if (!fault.empty())
        Refuse(fault);
    DiscardRecordingFile();
    return false;
}

// What the options ask of the backend.
PlatformOptions PlatformOptionsAsked()
{
    return {g_windowKept.scale, g_options.scale == 0 && g_windowKept.scale != 0, g_options.headless,
            PlaysForChecksums(), g_windowKept.placeKept, g_windowKept.placeX, g_windowKept.placeY};
}

// What the player's files hold reaches the game through the journal, so that a replay opens as
// its game did whatever this machine keeps; a replay itself reads no saved file.
void OpenWithKeptChoices()
{
    KeepSavedFiles(KeepsSavedFiles());
    // Each game that enters the best scores keeps its recording there: the run holds it whole.
    if (SavedFilesKept())
        HoldRecording();
    const Settings settings = ReadKeptSettings();
    g_windowKept = settings;
    g_windowKept.scale = g_options.scale != 0 ? g_options.scale : settings.scale;
    OpenWithChoices(OpeningChoicesThroughJournal(ChoicesOf(settings)));
}

}  // namespace

void SetUpWorld()
{
    LayOutMenuMarkers();
    LayOutPlayfield();
    DrawNextPiece();  // seeds from the tick count, then shape before colour
}

void SetUpGame(WindowHandle window)
{
    SetUpWorld();

    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    g_menuBackground.LoadFromResource(g_instance, windowCanvas, IDB_MENU_BACKGROUND);
    g_playfieldBackground.LoadFromResource(g_instance, windowCanvas, IDB_PLAYFIELD);
    g_blockSheet.LoadFromResource(g_instance, windowCanvas, IDB_BLOCK_SHEET);
    g_backBuffer.CreateBlank(windowCanvas, kFrameWidth, kFrameHeight);
    g_digitStrip.LoadFromResource(g_instance, windowCanvas, IDB_DIGIT_STRIP);
    g_gameOverPanel.LoadFromResource(g_instance, windowCanvas, IDB_GAME_OVER);
    g_pausePanel.LoadFromResource(g_instance, windowCanvas, IDB_PAUSE);
    g_menuSheet.LoadFromResource(g_instance, windowCanvas, IDB_MENU_SHEET);
    g_soundNotices.LoadFromResource(g_instance, windowCanvas, IDB_SOUND_NOTICES);
    g_bestScores.LoadFromResource(g_instance, windowCanvas, IDB_BEST_SCORES);
    g_footerLines.LoadFromResource(g_instance, windowCanvas, IDB_FOOTER_LINES);
    GiveBackWindowCanvas(window, windowCanvas);
}

LoopSteps GameSteps(bool noteChecksums)
{
    return {HandleMessage, noteChecksums ? DrawFrameAndNoteChecksum : DrawFrame, PollKeys,
            GravityTickAndEnter, GravityIntervalMs};
}

namespace {

// The live game's passes, and between two of them the kept game the player chose to watch: not
// within the pass that took the key, since the page can sleep only in calls it reaches directly.
int32_t RunLiveGame(WindowHandle window, const LoopSteps& steps)
{
    LoopClocks clocks;
    int32_t exitCode = 0;
    while (!RunLoopPass(window, steps, clocks, &exitCode))
        WatchKeptGameAsked();
    return exitCode;
}

}  // namespace

int32_t RunGame(ModuleHandle instance, int32_t showCommand, int argc, const char* const* argv)
{
    if (!ParseOptions(argc, argv))
        return 2;
    if (AnswerAtOnce())
        return 0;
    if (!StartJournal())
        return 2;
    // A replay on the screen is the player's to pause, step and seek.
    const bool viewed = g_options.replayPath != nullptr && !PlaysForChecksums();
    if (viewed)
        StartViewing();
    OpenWithKeptChoices();
    HearCues(!PlaysForChecksums());
    g_instance = instance;  // the window's creation loads the pictures from it
    const WindowHandle window = CreateMainWindow(instance, showCommand, PlatformOptionsAsked());
    if (!OpenOutputs())
        return 2;
    WatchKeptGamesIn(window);
    const bool checksums = g_options.checksumsPath != nullptr;
    const LoopSteps steps = GameSteps(checksums);
    // A game played live may sleep through passes that change nothing; a replay has no sleep.
    if (g_options.replayPath == nullptr)
        AskRestOfSteps(RestOfSteps);
    const int32_t exitCode = viewed ? RunViewer(window, steps) : RunLiveGame(window, steps);
    int32_t placeX = 0, placeY = 0;
    if (SavedFilesKept() && WindowPlaceNow(window, &placeX, &placeY)) {
        g_windowKept.placeKept = true;
        g_windowKept.placeX = placeX;
        g_windowKept.placeY = placeY;
    }
    KeepSettings(g_windowKept, true);
    StopJournal();
    std::string fault;
    // The checksums of a replay reach their file only now: it is looked at again first.
    const bool checksumsWritten =
        !checksums || (FilesApart() && (EndChecksums(ScoreLine(g_score, g_level), &fault) || Refuse(fault)));
    if (PlaysForChecksums())
        return checksumsWritten ? exitCode : 2;
    // A game whose recording or checksums did not all reach their files is no success.
    const bool kept = checksumsWritten && !RecordingFailed() && !LiveChecksumsFailed();
    return kept || exitCode != 0 ? exitCode : 1;
}
