// Whole frames drawn by the Linux program, headless, compared pixel for pixel with the
// committed pictures in tests/golden. LODESTACK_UPDATE_GOLDEN=1 writes them afresh for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/golden_states.h"

#ifndef LODESTACK_GOLDEN_DIR
#error "LODESTACK_GOLDEN_DIR names the folder of the golden frames"
#endif

namespace {

WindowHandle g_window = nullptr;

class GoldenFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_window = CreateMainWindow(nullptr, 0);
    }

    void SetUp() override { ResetToGoldenStart(); }
};

// Compares the window's pixels with the golden picture `name`, or writes it when asked.
::testing::AssertionResult MatchesGolden(const std::string& name, bool mayUpdate = true)
{
    const std::string path = std::string(LODESTACK_GOLDEN_DIR) + "/" + name + ".bmp";
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(WindowPixels(g_window), SDL_PIXELFORMAT_RGB24, 0);
    if (mayUpdate && std::getenv("LODESTACK_UPDATE_GOLDEN") != nullptr)
        SDL_SaveBMP(shown, path.c_str());
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        SDL_FreeSurface(shown);
        return ::testing::AssertionFailure() << "no golden frame " << path;
    }
    SDL_Surface* golden = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < shown->h; ++y) {
        const auto* a = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
        const auto* b = static_cast<const uint8_t*>(golden->pixels) + y * golden->pitch;
        for (int x = 0; x < shown->w * 3; x += 3)
            if (a[x] != b[x] || a[x + 1] != b[x + 1] || a[x + 2] != b[x + 2]) {
                if (differing++ == 0)
                    firstX = x / 3, firstY = y;
            }
    }
    const bool sameSize = shown->w == golden->w && shown->h == golden->h;
    SDL_FreeSurface(shown);
    SDL_FreeSurface(golden);
    if (!sameSize)
        return ::testing::AssertionFailure() << name << ": sizes differ";
    if (differing != 0)
        return ::testing::AssertionFailure() << name << ": " << differing
                                             << " pixels differ, the first at (" << firstX << ", "
                                             << firstY << ")";
    return ::testing::AssertionSuccess();
}

Uint32 PixelAt(int x, int y)
{
    SDL_Surface* shown = WindowPixels(g_window);
    return *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(shown->pixels) +
                                            y * shown->pitch + x * 4);
}

Uint32 Grey(int level)
{
    return SDL_MapRGB(WindowPixels(g_window)->format, static_cast<Uint8>(level),
                      static_cast<Uint8>(level), static_cast<Uint8>(level));
}

TEST_F(GoldenFrames, MainMenuOnStartAndOnDifficulty)
{
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
    g_menuCursor = kItemDifficulty;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_difficulty_item"));
}

TEST_F(GoldenFrames, OptionScreens)
{
    const struct {
        const char* golden;
        int32_t screen;
        uint32_t startLevel;
        int32_t difficultyCursor;
    } cases[] = {
        {"start_level_10", kScreenStartLevel, 10, 0},
        {"controls", kScreenControls, 1, 0},
        {"difficulty_master", kScreenDifficulty, 1, 4},
    };
    for (const auto& c : cases) {
        g_menuScreen = c.screen;
        g_menuPanelY = 150 * c.screen;
        g_startLevel = c.startLevel;
        g_difficultyCursor = c.difficultyCursor;
        DrawFrame(g_window);
        EXPECT_TRUE(MatchesGolden(c.golden));
    }
}

TEST_F(GoldenFrames, GameWithFullScore)
{
    LayOutKnownGame();
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("game"));
}

TEST_F(GoldenFrames, PauseAndGameOverPanels)
{
    LayOutKnownGame();
    g_paused = 1;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("paused"));
    g_paused = 0;
    g_gameOver = 1;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("game_over"));
    g_paused = 1;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("paused")) << "the pause panel lies over the game-over panel";
}

TEST_F(GoldenFrames, MiddleOfAFlash)
{
    LayOutKnownGame();
    g_flashing = 1;
    g_flashRect = {30, 430, 230, 450};
    for (int frame = 1; frame <= 5; ++frame)
        DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("flash_frame_5"));
    // The fifth outline: grey 255 - 5 x 20, twelve pixels out from the cleared row.
    EXPECT_EQ(PixelAt(30 - 12, 430 - 12), Grey(155));
    EXPECT_EQ(PixelAt(230 + 12 - 1, 450 + 12 - 1), Grey(155));
    EXPECT_NE(PixelAt(30 - 11, 430 - 11), Grey(155)) << "the inside is left alone";
}

TEST_F(GoldenFrames, AnUnchangedFrameIsLeftAloneUntilTheWindowLosesIt)
{
    DrawFrame(g_window);
    SDL_Surface* shown = WindowPixels(g_window);
    SDL_FillRect(shown, nullptr, 0);  // as if the window had been covered
    DrawFrame(g_window);
    EXPECT_FALSE(MatchesGolden("menu_start", false)) << "nothing changed, so nothing was drawn";
    RedrawNextFrame();
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
}

TEST_F(GoldenFrames, AWindowMadeAnotherSizeStillGetsWholeFrames)
{
    // A window manager may resize the window, and SDL then makes its pixels anew; the back
    // buffer must not go on drawing into the old ones (the sanitizer build would see it).
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 500, 500);
    RedrawNextFrame();
    DrawFrame(g_window);
    EXPECT_EQ(WindowPixels(g_window)->w, 500);
    SDL_SetWindowSize(window, 480, 480);
    RedrawNextFrame();
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
}

TEST_F(GoldenFrames, ASurfaceWithoutItsPictureDrawsNothing)
{
    Surface missing;
    const CanvasHandle canvas = TakeWindowCanvas(g_window);
    ::testing::internal::CaptureStderr();
    missing.LoadFromResource(nullptr, canvas, 103);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("LoadResource failed: error code 1814"), std::string::npos) << reported;
    EXPECT_NE(missing.DeviceContext(), nullptr);
    EXPECT_EQ(missing.Width(), 0);

    ::testing::internal::CaptureStderr();
    missing.LoadFromFile(canvas, "no-such-picture.bmp");
    const std::string fileReport = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(fileReport.find("Bitmap Loader: Error Loading BitMap"), std::string::npos) << fileReport;

    // Refilling frees the old picture first; the sanitizer build checks nothing leaks.
    for (int fill = 0; fill < 3; ++fill)
        missing.CreateBlank(canvas, 10 + fill, 20);
    EXPECT_EQ(missing.Width(), 12);
    EXPECT_EQ(missing.Height(), 20);
    GiveBackWindowCanvas(g_window, canvas);
}

}  // namespace
