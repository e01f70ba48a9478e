// SPDX-License-Identifier: MIT
// What reaches the X screen when frames are shown a few rectangles at a time: the Linux program's
// window on a real X server (Xvfb, started by tests/e2e/linux_screen_e2e.sh) at the scale given
// as --scale N, and after frames of which only a part changed, the screen itself, read back from
// the server, must be the golden frame enlarged N times.
// usage: screen_tests --scale N [GoogleTest options]
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "app/options.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "menu/menu.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/golden_states.h"
#include "tests/screen_scenes.h"

#ifndef LODESTACK_GOLDEN_DIR
#error "LODESTACK_GOLDEN_DIR names the folder of the golden frames"
#endif

namespace {

WindowHandle g_window = nullptr;
Display* g_gameDisplay = nullptr;  // the game's own connection, which SDL opened
Display* g_looker = nullptr;       // a connection of the test's, to read the screen with

class Screen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_window = CreateMainWindow(nullptr, 0, {g_options.scale});
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(g_window->window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
            << "the window is not on X";
        g_gameDisplay = info.info.x11.display;
        g_looker = XOpenDisplay(nullptr);
        ASSERT_NE(g_looker, nullptr);
    }

    void SetUp() override
    {
        ResetToGoldenStart();
        Message message{};
        while (TakeLiveMessage(&message)) {
        }
        RedrawNextFrame();
        DrawFrame(g_window);
    }
};

// Shows the frame of the state as it stands, and waits until the server has drawn it.
void Show()
{
    DrawFrame(g_window);
    XSync(g_gameDisplay, False);
}

// Compares the screen's top-left corner with the golden picture `name` enlarged `g_options.scale`
// times with whole pixels.
::testing::AssertionResult ScreenShows(const std::string& name)
{
    const std::string path = std::string(LODESTACK_GOLDEN_DIR) + "/" + name + ".bmp";
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    SDL_Surface* golden = loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (golden == nullptr)
        return ::testing::AssertionFailure() << "no golden frame " << name;
    const int scale = g_options.scale;
    const auto side = static_cast<unsigned>(golden->w * scale);
    XImage* screen = XGetImage(g_looker, DefaultRootWindow(g_looker), 0, 0, side, side, AllPlanes, ZPixmap);
    if (screen == nullptr) {
        SDL_FreeSurface(golden);
        return ::testing::AssertionFailure() << "the screen cannot be read";
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < golden->h * scale; ++y)
        for (int x = 0; x < golden->w * scale; ++x) {
            const unsigned long pixel = XGetPixel(screen, x, y);
            const auto* want =
                static_cast<const uint8_t*>(golden->pixels) + (y / scale) * golden->pitch + 3 * (x / scale);
            const unsigned long wanted = static_cast<unsigned long>(want[0]) << 16 | want[1] << 8 | want[2];
            if ((pixel & 0xFFFFFF) != wanted && differing++ == 0)
                firstX = x, firstY = y;
        }
    XDestroyImage(screen);
    SDL_FreeSurface(golden);
    if (differing != 0)
        return ::testing::AssertionFailure() << name << " at " << scale << "x: " << differing
                                             << " pixels differ on the screen, the first at (" << firstX << ", "
                                             << firstY << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(Screen, ScenesShownAFewRectanglesAtATime)
{
    for (const ScreenScene& scene : kScreenScenes) {
        SCOPED_TRACE(scene.name);
        SetUp();
        for (const ScreenStep& step : scene.steps) {
            step.arrange();
            Show();
            if (step.golden != nullptr) {
                EXPECT_TRUE(ScreenShows(step.golden));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!ParseOptions(argc, argv) || g_options.scale == 0) {
        std::fprintf(stderr, "usage: screen_tests --scale N [GoogleTest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
