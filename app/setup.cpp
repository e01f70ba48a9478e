// The game's set-up at window creation, and the run from the window to the quit message.
#include "app/setup.h"

#include "app/frame_loop.h"
#include "game/gravity.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/spawn.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "res/resource_ids.h"

const char* const g_windowTitle = "Lodestack";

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

int32_t RunGame(ModuleHandle instance, int32_t showCommand)
{
    const WindowHandle window = CreateMainWindow(instance, showCommand);
    const LoopSteps gameSteps = {DrawFrame, PollInput, GravityTick, GravityIntervalMs};
    return RunFrameLoop(window, gameSteps);
}
