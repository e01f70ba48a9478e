// SPDX-License-Identifier: MIT
// What reaches the screen when lodestack.exe shows frames a few rectangles at a time, enlarged:
// the game's own window and backend show each scene's steps, and after each step with a golden
// frame the probe says "shown NAME X Y" (the window's top-left corner on the screen) and waits for
// a line on its input while the test (tests/e2e/wine_screen.sh) looks at the screen.
// usage: screen_probe --scale N
#include <windows.h>

#include <cstdio>

#include "app/options.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "platform/win32/win32_handles.h"
#include "tests/screen_scenes.h"

namespace {

WindowHandle g_window = nullptr;

// The window's messages handled as the game's loop has its backend handle them, the pads read
// first as the journal reads them.
void TakeMessages()
{
    Message message{};
    do
        ReadPads();
    while (TakeLiveMessage(&message));
}

void ShowFrame()
{
    DrawFrame(g_window);
    GdiFlush();
    TakeMessages();
}

bool WaitForTheLook(const char* golden)
{
    RECT window = {};
    GetWindowRect(AsWindow(g_window), &window);
    std::printf("shown %s %ld %ld\n", golden, window.left, window.top);
    std::fflush(stdout);
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!ParseOptions(argc, argv) || g_options.scale == 0) {
        std::fprintf(stderr, "usage: screen_probe --scale N\n");
        return 2;
    }
    // As RunGame does: the pictures are loaded from the program's module as the window is made.
    g_instance = FromInstance(GetModuleHandleA(nullptr));
    g_window = CreateMainWindow(g_instance, SW_SHOWNORMAL, {g_options.scale});
    Sleep(500);  // the window mapped and shown, its first picture's messages taken
    TakeMessages();
    for (const ScreenScene& scene : kScreenScenes) {
        ResetToGoldenStart();
        RedrawNextFrame();
        ShowFrame();
        for (const ScreenStep& step : scene.steps) {
            step.arrange();
            ShowFrame();
            if (step.golden != nullptr && !WaitForTheLook(step.golden))
                return 1;
        }
    }
    return 0;
}
