// SPDX-License-Identifier: MIT
// The game's set-up at window creation, and the run from the window to the quit message.
#include "app/setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/checksums.h"
#include "app/options.h"
#include "app/viewer.h"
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

const char* const g_windowTitle = "Lodestack";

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
    case MessageKind::kPress:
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
    g_backBuffer.CreateBlank(windowCanvas, g_clientWidth, g_clientHeight);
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
    // A replay on the screen is the player's to pause, step and seek.
    const bool viewed = g_options.replayPath != nullptr && !PlaysForChecksums();
    if (viewed)
        StartViewing();
    const WindowHandle window = CreateMainWindow(instance, showCommand);
    const bool checksums = g_options.checksumsPath != nullptr;
    const LoopSteps steps = GameSteps(checksums);
    const int32_t exitCode = viewed ? RunViewer(window, steps) : RunFrameLoop(window, steps);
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
