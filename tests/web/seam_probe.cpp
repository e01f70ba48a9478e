// SPDX-License-Identifier: MIT
// A page for the browser tests: the game's window, each golden frame's state composed on
// request, and the sound operations and the key state's answers called on request.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/surface.h"
#include "keys/keys.h"
#include "menu/menu.h"
#include "tests/golden_states.h"

namespace {

WindowHandle g_window = nullptr;

void ShowScreen(int32_t screen)
{
    g_menuScreen = screen;
    g_menuPanelY = 150 * screen;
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
            ResetToGoldenStart();
            RedrawNextFrame();
            golden.compose();
            return true;
        }
    return false;
}

// The red, green and blue bytes of the back buffer's pixels, or the window's, as ReadCanvasPixels
// lays them out; none when it refuses.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* ProbeReadCanvasPixels(bool window, int32_t width, int32_t height)
{
    static std::vector<uint8_t> rgb;
    rgb.clear();
    const CanvasHandle canvas = window ? TakeWindowCanvas(g_window) : g_backBuffer.DeviceContext();
    PixelRows rows{};
    const bool read = ReadCanvasPixels(canvas, width, height, &rows);
    for (int32_t y = 0; read && y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = rows.first + y * rows.stride + x * rows.pixelBytes;
            rgb.insert(rgb.end(), {pixel[rows.redByte], pixel[rows.greenByte], pixel[rows.blueByte]});
        }
    if (window)
        GiveBackWindowCanvas(g_window, canvas);
    return read ? rgb.data() : nullptr;
}

// The two sound operations, as the game calls them.
extern "C" EMSCRIPTEN_KEEPALIVE void ProbePlayCue(int32_t soundId) { PlayCue(soundId, kFullVolumeTenths); }
extern "C" EMSCRIPTEN_KEEPALIVE void ProbeStopSound() { StopSound(); }

// The key state as a poll asks it, and the poll's end.
extern "C" EMSCRIPTEN_KEEPALIVE bool ProbeKeyDownAtPoll(int32_t key) { return KeyDownAtPoll(key); }
extern "C" EMSCRIPTEN_KEEPALIVE void ProbeEndKeyPoll() { EndKeyPoll(); }

int main()
{
    g_window = CreateMainWindow(nullptr, 0, {});
    return 0;
}
