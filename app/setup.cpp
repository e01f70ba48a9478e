// SPDX-License-Identifier: MIT
// The game's set-up at window creation, and the run from the window to the quit message.
#include "app/setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/checksums.h"
#include "app/options.h"
#include "game/gravity.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/spawn.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "keys/keys.h"
#include "menu/menu.h"
#include "replay/journal.h"
#include "res/resource_ids.h"
#include "sound/cues.h"

namespace {

void HandleMessage(const Message& message)
{
    switch (message.kind) {
    case MessageKind::kKeyDown:
        if (message.value == kKeyPadA)
            HandleKeyDown(g_inMenu != 0 ? kKeyEnter : kKeyUp);
        else
            HandleKeyDown(message.value);
        break;
    case MessageKind::kRedraw: RedrawNextFrame(); break;
    case MessageKind::kFocusLost: PauseForLostFocus(); break;
    case MessageKind::kOther:
    case MessageKind::kQuit: break;
    }
}

// A poll of the keys, after which the key state forgets the presses it counted.
void PollKeys()
{
    PollInput();
    EndKeyPoll();
}

void DrawFrameAndNoteChecksum(WindowHandle window)
{
    const uint32_t composedBefore = g_framesComposed;
    DrawFrame(window);
    if (g_framesComposed != composedBefore)
        NoteFrameChecksum(g_framesComposed, LastTickRead());
}

// A replay cut short ends its checksums with where it was cut, in place of the score.
void EndCutChecksums(const ReplayCut& cut)
{
    std::string fault;
    if (EndChecksums(CutLine(cut.byte, cut.tick), &fault))
        return;
    std::fprintf(stderr, "Lodestack: %s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// The checksums first: a recording is never made for a game that cannot start.
bool StartJournal()
{
    std::string fault;
    bool started = true;
    if (g_options.checksumsPath != nullptr)
        started = StartChecksums(g_options.checksumsPath, g_options.replayPath == nullptr, &fault);
    if (started && g_options.recordPath != nullptr)
        started = StartRecording(g_options.recordPath, &fault);
    if (started && g_options.replayPath != nullptr)
        started = StartReplay(g_options.replayPath, g_options.checksumsPath == nullptr, &fault);
    if (started && PlaysForChecksums())
        OnReplayCut(EndCutChecksums);
    if (!started)
        std::fprintf(stderr, "Lodestack: %s\n", fault.c_str());
    return started;
}

// What the options ask of the backend.
PlatformOptions PlatformOptionsAsked()
{
    return {g_options.scale, g_options.headless, PlaysForChecksums()};
}

}  // namespace

void SetUpGame(WindowHandle window)
{
    LayOutMenuMarkers();
    LayOutPlayfield();
    DrawNextPiece();  // seeds from the tick count, then shape before colour

    const CanvasHandle windowCanvas = TakeWindowCanvas(window);
    g_menuBackground.LoadFromResource(g_instance, windowCanvas, IDB_MENU_BACKGROUND);
    g_playfieldBackground.LoadFromResource(g_instance, windowCanvas, IDB_PLAYFIELD);
    g_blockSheet.LoadFromResource(g_instance, windowCanvas, IDB_BLOCK_SHEET);
    g_backBuffer.CreateBlank(windowCanvas, kFrameWidth, kFrameHeight);
    g_digitStrip.LoadFromResource(g_instance, windowCanvas, IDB_DIGIT_STRIP);
    g_gameOverPanel.LoadFromResource(g_instance, windowCanvas, IDB_GAME_OVER);
    g_pausePanel.LoadFromResource(g_instance, windowCanvas, IDB_PAUSE);
    g_menuSheet.LoadFromResource(g_instance, windowCanvas, IDB_MENU_SHEET);
    GiveBackWindowCanvas(window, windowCanvas);
}

LoopSteps GameSteps(bool noteChecksums)
{
    return {HandleMessage, noteChecksums ? DrawFrameAndNoteChecksum : DrawFrame, PollKeys,
            GravityTick, GravityIntervalMs};
}

int32_t RunGame(ModuleHandle instance, int32_t showCommand, int argc, const char* const* argv)
{
    if (!ParseOptions(argc, argv))
        return 2;
    if (AnswerAtOnce())
        return 0;
    if (!StartJournal())
        return 2;
    HearCues(!PlaysForChecksums());
    g_instance = instance;  // the window's creation loads the pictures from it
    const WindowHandle window = CreateMainWindow(instance, showCommand, PlatformOptionsAsked());
    const bool checksums = g_options.checksumsPath != nullptr;
    const int32_t exitCode = RunFrameLoop(window, GameSteps(checksums));
    StopJournal();
    std::string fault;
    const bool checksumsWritten = !checksums || EndChecksums(ScoreLine(g_score, g_level), &fault);
    if (!checksumsWritten)
        std::fprintf(stderr, "Lodestack: %s\n", fault.c_str());
    if (PlaysForChecksums())
        return checksumsWritten ? exitCode : 2;
    // A game whose recording or checksums did not all reach their files is no success.
    const bool kept = checksumsWritten && !RecordingFailed() && !LiveChecksumsFailed();
    return kept || exitCode != 0 ? exitCode : 1;
}
