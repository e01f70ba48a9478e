// A page for the browser tests: the game's window, each golden frame's state composed on
// request, and the sound operations called on request.
#include <emscripten.h>

#include <cstring>
#include <initializer_list>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "menu/menu.h"

namespace {

WindowHandle g_window = nullptr;

// The state every golden frame starts from: the title menu on Start, an empty well.
void Reset()
{
    for (int32_t k = 0; k < kVisibleCells; ++k)
        g_well[k].color = 0;
    for (Cell& square : g_preview)
        square.color = 0;
    g_inMenu = 1;
    g_menuScreen = 0;
    g_menuPanelY = 0;
    g_menuCursor = 0;
    g_difficultyCursor = 0;
    g_startLevel = 1;
    g_paused = 0;
    g_gameOver = 0;
    g_score = 0;
    g_level = 1;
    g_blockStyle = 1;
    g_flashing = 0;
    g_flashLevel = 255;
    RedrawNextFrame();
}

void ShowScreen(int32_t screen)
{
    g_menuScreen = screen;
    g_menuPanelY = 150 * screen;
}

// A well with a stack in every colour, a falling S, an I in the preview, style 3.
void LayOutKnownGame()
{
    g_inMenu = 0;
    const char* rows[] = {
        "....55....",  // row 13
        "...55.....",
        "..........",
        "1.......6.",
        "12....3.66",
        "122.4333.6",
        "1.24445566",
        "6612345.66",
    };
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 10; ++c)
            if (rows[r][c] != '.')
                g_well[10 * (13 + r) + c].color = rows[r][c] - '0';
    for (int32_t k : {4, 5, 6, 7})
        g_preview[k].color = 2;
    g_score = 99999999;
    g_level = 23;
    g_blockStyle = 3;
}

// How each picture of tests/golden is made, by its name there.
const struct {
    const char* golden;
    void (*compose)();
} kGoldens[] = {
    {"menu_start", [] { DrawFrame(g_window); }},
    {"menu_difficulty_item", [] { g_menuCursor = kItemDifficulty; DrawFrame(g_window); }},
    {"start_level_10", [] { ShowScreen(kScreenStartLevel); g_startLevel = 10; DrawFrame(g_window); }},
    {"controls", [] { ShowScreen(kScreenControls); DrawFrame(g_window); }},
    {"difficulty_master", [] { ShowScreen(kScreenDifficulty); g_difficultyCursor = 4; DrawFrame(g_window); }},
    {"game", [] { LayOutKnownGame(); DrawFrame(g_window); }},
    {"paused", [] { LayOutKnownGame(); g_paused = 1; DrawFrame(g_window); }},
    {"game_over", [] { LayOutKnownGame(); g_gameOver = 1; DrawFrame(g_window); }},
    {"flash_frame_5", [] {
         LayOutKnownGame();
         g_flashing = 1;
         g_flashRect = {30, 430, 230, 450};
         for (int frame = 1; frame <= 5; ++frame)
             DrawFrame(g_window);
     }},
};

}  // namespace

// Composes the golden frame `name` and shows it on the page's canvas; false for a name this
// page does not know.
extern "C" EMSCRIPTEN_KEEPALIVE bool ComposeGolden(const char* name)
{
    for (const auto& golden : kGoldens)
        if (std::strcmp(golden.golden, name) == 0) {
            Reset();
            golden.compose();
            return true;
        }
    return false;
}

// The two sound operations, as the game calls them.
extern "C" EMSCRIPTEN_KEEPALIVE void ProbePlayCue(int32_t soundId) { PlayCue(soundId); }
extern "C" EMSCRIPTEN_KEEPALIVE void ProbeStopSound() { StopSound(); }

int main()
{
    g_window = CreateMainWindow(nullptr, 0);
    return 0;
}
