// SPDX-License-Identifier: MIT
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
#include "sdl_allocations.h"
#include "tests/golden_states.h"

#ifndef LODESTACK_GOLDEN_DIR
#error "LODESTACK_GOLDEN_DIR names the folder of the golden frames"
#endif

namespace {

// Draws frames with DrawFrame into one window shared by the suite and compares the window's pixels
// with BMP pictures from the golden folder. A test starts from the globals that ResetToGoldenStart
// sets, changes a few of them directly, draws, and gives MatchesGolden the name of the picture it
// expects. The window's size, the frame scale, the difficulty and the chosen sound outlive a test,
// so a test that changes one of them puts it back before it ends. The first-frame test stands
// apart, making a window of its own in a child process.
WindowHandle g_window = nullptr;

class GoldenFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WatchSdlAllocations();
        // Both drivers have to be named before the window is made, because SDL reads these
        // variables when it starts its video and audio.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_window = CreateMainWindow(nullptr, 0, {});
    }

    // Puts back the game's globals but not the window: a size or scale left over from one test
    // would reach the next.
    void SetUp() override { ResetToGoldenStart(); }
};

// Gives null when the picture cannot be read; otherwise the caller owns the surface and frees it.
SDL_Surface* LoadGolden(const std::string& name)
{
    const std::string path = std::string(LODESTACK_GOLDEN_DIR) + "/" + name + ".bmp";
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr)
        return nullptr;
    // A BMP may come back in another pixel layout. Three bytes a pixel, in the order red, green,
    // blue, lets it be compared byte for byte with the window's copy.
    SDL_Surface* golden = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    return golden;
}

// Compares the window's pixels with the golden picture `name` enlarged `scale` times with
// whole pixels at (left, top), or writes the picture when asked (at scale 1 only).
::testing::AssertionResult MatchesGolden(const std::string& name, bool mayUpdate = true, int scale = 1,
                                         int left = 0, int top = 0)
{
    // The conversion makes a copy that is freed below; the surface behind WindowPixels stays the
    // window's own.
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(WindowPixels(g_window), SDL_PIXELFORMAT_RGB24, 0);
    // A picture just written is read back and compared at once. Callers pass false where the
    // window does not hold the plain picture, as when it is spoiled, centred in a larger window or
    // expected to differ, so that an update run cannot save that over the good one.
    if (mayUpdate && scale == 1 && std::getenv("LODESTACK_UPDATE_GOLDEN") != nullptr)
        SDL_SaveBMP(shown, (std::string(LODESTACK_GOLDEN_DIR) + "/" + name + ".bmp").c_str());
    SDL_Surface* golden = LoadGolden(name);
    if (golden == nullptr) {
        SDL_FreeSurface(shown);
        return ::testing::AssertionFailure() << "no golden frame " << name;
    }
    // Keeps the loop below from reading past the window's rows. A picture 480 wide at scale 2 from
    // left 0 needs 960 pixels, so it fits a window 960 wide and not one of 959.
    const bool fits = left + golden->w * scale <= shown->w && top + golden->h * scale <= shown->h;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; fits && y < golden->h * scale; ++y) {
        const auto* a = static_cast<const uint8_t*>(shown->pixels) + (top + y) * shown->pitch + left * 3;
        // Dividing by the scale repeats the golden rows: at scale 2, window rows 0 and 1 both read
        // golden row 0, rows 2 and 3 read row 1. The pitch is used for the step because a row may
        // be padded beyond its pixels.
        const auto* b = static_cast<const uint8_t*>(golden->pixels) + (y / scale) * golden->pitch;
        for (int x = 0; x < golden->w * scale; ++x) {
            const uint8_t* p = a + 3 * x;
            const uint8_t* q = b + 3 * (x / scale);
            // The count goes up only for a pixel that differs, and its old value 0 marks the
            // first. The place noted is measured from (left, top) in enlarged pixels, not from the
            // window's corner.
            if ((p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) && differing++ == 0)
                firstX = x, firstY = y;
        }
    }
    // Both copies are freed before the results are looked at, so the three returns below have
    // nothing left to release.
    SDL_FreeSurface(shown);
    SDL_FreeSurface(golden);
    if (!fits)
        return ::testing::AssertionFailure() << name << ": the window is too small for it";
    if (differing != 0)
        return ::testing::AssertionFailure() << name << ": " << differing
                                             << " pixels differ, the first at (" << firstX << ", "
                                             << firstY << ")";
    return ::testing::AssertionSuccess();
}

// How many pixels of the window outside the frame at (left, top), `side` pixels square, are not
// black.
int LitPixelsAround(int left, int top, int side)
{
    // Borrowed from the window, so it is not freed here.
    SDL_Surface* shown = WindowPixels(g_window);
    const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
    int lit = 0;
    for (int y = 0; y < shown->h; ++y)
        for (int x = 0; x < shown->w; ++x) {
            // The right and bottom edges are exclusive: with left 10 and side 480, columns 10 to
            // 489 are inside and 490 is not.
            const bool inside = x >= left && x < left + side && y >= top && y < top + side;
            const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
            // Reads four bytes as one pixel, which relies on the window's surface having 32 bits a
            // pixel.
            if (!inside && *reinterpret_cast<const Uint32*>(row + 4 * x) != black)
                ++lit;
        }
    return lit;
}

// Takes the messages waiting and does with them what the game does with a redraw.
void TakeMessagesAsTheShellDoes()
{
    // Empties the queue. Messages of other kinds are taken and dropped, so they do not wait for a
    // later test.
    Message message{};
    while (TakeLiveMessage(&message))
        if (message.kind == MessageKind::kRedraw)
            RedrawNextFrame();
}

void ResizeWindow(int width, int height)
{
    // SDL numbers its windows from 1, and the suite makes one, so 1 finds it without looking
    // inside the handle. The messages are taken right after, so a redraw caused by the new size is
    // noted before the next DrawFrame.
    SDL_SetWindowSize(SDL_GetWindowFromID(1), width, height);
    TakeMessagesAsTheShellDoes();
}

// Gives the raw value in the window's own format, to be compared with what SDL_MapRGB makes for
// that same format. The place is not checked against the window's size.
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
        // The panel's offset is set together with the screen, 150 for each step of the screen's
        // number: a screen numbered 2 puts it at 300.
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
    // g_gameOver is still 1 here, so both panels are asked for at once, and the picture expected
    // is the one drawn with the pause alone.
    g_paused = 1;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("paused")) << "the pause panel lies over the game-over panel";
}

TEST_F(GoldenFrames, MiddleOfAFlash)
{
    LayOutKnownGame();
    g_flashing = 1;
    g_flashRect = {30, 430, 230, 450};
    // The flash moves on one step with each frame drawn, so the number of draws decides which
    // outline is seen. It starts from the level 255 set by ResetToGoldenStart.
    for (int frame = 1; frame <= 5; ++frame)
        DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("flash_frame_5"));
    // The fifth outline: grey 255 - 5 x 20, twelve pixels out from the cleared row.
    EXPECT_EQ(PixelAt(30 - 12, 430 - 12), Grey(155));
    // The rectangle's right and bottom are exclusive, hence the 1 taken off: the far corner of the
    // outline is (241, 461).
    EXPECT_EQ(PixelAt(230 + 12 - 1, 450 + 12 - 1), Grey(155));
    EXPECT_NE(PixelAt(30 - 11, 430 - 11), Grey(155)) << "the inside is left alone";
}

TEST_F(GoldenFrames, ASoundNoticeOverTheGameForFortyFourFrames)
{
    LayOutKnownGame();
    ChooseSound({false, 6});
    ShowSoundNotice(SoundNotice::kVolume);
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("sound/volume_60"));
    // The notice's frame line in the lettering's light blue, its inside the panels' dark blue,
    // 140 x 24 pixels from (170, 3).
    EXPECT_EQ(PixelAt(170, 3), SDL_MapRGB(WindowPixels(g_window)->format, 150, 205, 255));
    // The last pixel of the notice: 170 + 140 - 1 = 309 across and 3 + 24 - 1 = 26 down.
    EXPECT_EQ(PixelAt(309, 26), SDL_MapRGB(WindowPixels(g_window)->format, 150, 205, 255));
    EXPECT_EQ(PixelAt(172, 5), SDL_MapRGB(WindowPixels(g_window)->format, 8, 22, 66));
    // The first frame was drawn above, so these 43 bring the count to 44, and the single draw
    // after them is the 45th.
    for (int frame = 2; frame <= 44; ++frame)
        DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("sound/volume_60", false)) << "still there at the 44th frame";
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("game", false)) << "gone at the 45th";
    // ResetToGoldenStart does not touch the sound, so the default choice is put back here.
    ChooseSound({});
}

TEST_F(GoldenFrames, TheBestScores)
{
    const struct {
        const char* golden;
        ScoresOpened opened;
        bool kept;
        int32_t difficulty, enteredPlace;
        uint32_t score;  // of the game just over
    } cases[] = {
        {"scores/marked_at_place_3", kScoresAtGameOver, true, 3, 3, 52000},
        {"scores/not_among_the_ten_best", kScoresAtGameOver, true, 1, 0, 750},
        {"scores/none_kept_yet", kScoresFromTitle, true, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, so each case clears what the one before it left, its
        // open table included.
        ResetToGoldenStart();
        g_inMenu = c.opened == kScoresFromTitle ? 1 : 0;
        g_gameOver = c.opened == kScoresAtGameOver ? 1 : 0;
        g_difficulty = c.difficulty;
        g_score = c.score;
        // KnownScores holds games of difficulties 1 and 3 and none of 2, which is what makes the
        // last case an empty table.
        OpenScores(c.opened, c.kept, KnownScores(c.enteredPlace));
        DrawFrame(g_window);
        EXPECT_TRUE(MatchesGolden(c.golden));
    }
    // The difficulty is not among the globals ResetToGoldenStart sets.
    g_difficulty = 1;
}

TEST_F(GoldenFrames, AnUnchangedFrameIsLeftAloneUntilTheWindowLosesIt)
{
    DrawFrame(g_window);
    SDL_Surface* shown = WindowPixels(g_window);
    // Blackens the window's pixels without telling the game. If DrawFrame skips an unchanged frame
    // the black stays, and the next comparison has to fail.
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
    ResizeWindow(500, 500);
    DrawFrame(g_window);
    EXPECT_EQ(WindowPixels(g_window)->w, 500);
    // The 20 pixels left over, 500 - 480, are shared equally, which puts the frame at (10, 10).
    EXPECT_TRUE(MatchesGolden("menu_start", false, 1, 10, 10)) << "centred";
    ResizeWindow(480, 480);
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
}

TEST_F(GoldenFrames, WhenTheWindowsPixelsCannotBeHadTheFrameComesLater)
{
    DrawFrame(g_window);
    ResizeWindow(500, 500);  // SDL makes the window's pixels anew when next asked for them
    // Held on for a single draw, so the failure falls on that request for the window's pixels and
    // on nothing the test does afterwards.
    g_allocationsFail = true;
    DrawFrame(g_window);     // and cannot
    g_allocationsFail = false;
    DrawFrame(g_window);     // nothing changed since
    // The picture is judged after one more draw that follows this, so a redraw left waiting by the
    // failed draw has had its turn.
    TakeMessagesAsTheShellDoes();
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start", false, 1, 10, 10)) << "drawn again once it could be";
    ResizeWindow(480, 480);
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
}

TEST_F(GoldenFrames, AtTwiceTheScaleEachPixelIsASquareOfFour)
{
    SetFrameScale(2);
    ResizeWindow(960, 960);
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start", false, 2));
    g_menuCursor = kItemDifficulty;
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_difficulty_item", false, 2));
    SetFrameScale(1);
    ResizeWindow(480, 480);
    DrawFrame(g_window);
    // The cursor is still on the difficulty item, so the same picture is expected at its plain
    // size.
    EXPECT_TRUE(MatchesGolden("menu_difficulty_item", false));
}

TEST_F(GoldenFrames, AnEnlargedFrameCopiesOnlyWhatChanged)
{
    SetFrameScale(2);
    ResizeWindow(960, 960);
    DrawFrame(g_window);
    // Spoil the window's copy of the title, which the next frame does not change.
    SDL_Surface* shown = WindowPixels(g_window);
    // In window pixels: at scale 2 this covers the top 100 rows of the frame.
    const SDL_Rect title = {0, 0, 960, 200};
    SDL_FillRect(shown, &title, SDL_MapRGB(shown->format, 255, 0, 255));
    g_menuCursor = kItemDifficulty;
    DrawFrame(g_window);
    // The spoiled colour has to survive here. A match would mean that the whole frame had been
    // copied rather than the changed part.
    EXPECT_FALSE(MatchesGolden("menu_difficulty_item", false, 2)) << "the unchanged title was copied again";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // Sent through SDL's own queue, so it takes the same way to a redraw as an event from a real
    // desktop.
    SDL_PushEvent(&exposed);
    TakeMessagesAsTheShellDoes();
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_difficulty_item", false, 2)) << "uncovered, the window gets it all";
    SetFrameScale(1);
    ResizeWindow(480, 480);
}

TEST_F(GoldenFrames, FullscreenTheFrameIsCentredOnBlackAtTheLargestWholeScale)
{
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    TakeMessagesAsTheShellDoes();
    DrawFrame(g_window);
    // The positions worked out below hold only if the window really took the desktop's size, so
    // the test stops here otherwise.
    ASSERT_EQ(WindowPixels(g_window)->w, desktop.w);
    // The shorter side decides. A desktop of 1024 x 768 gives min(2, 1) = 1, with the frame at
    // (272, 144).
    const int scale = std::min(desktop.w / 480, desktop.h / 480);
    const int left = (desktop.w - 480 * scale) / 2, top = (desktop.h - 480 * scale) / 2;
    EXPECT_TRUE(MatchesGolden("menu_start", false, scale, left, top));
    EXPECT_EQ(LitPixelsAround(left, top, 480 * scale), 0);
    SDL_SetWindowFullscreen(window, 0);
    ResizeWindow(480, 480);
    DrawFrame(g_window);
    EXPECT_TRUE(MatchesGolden("menu_start"));
}

// A fresh process: the window shows the menu as soon as it is made, before the frame loop's
// first frame, which is still the first counted.
TEST(FirstFrame, TheWindowShowsTheMenuAsSoonAsItIsMade)
{
    // In this style the child runs the test program again from its start, so the window and the
    // frame counter are untouched by the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can report only through its exit code, so the checks are joined into one: 0 when
    // the menu was shown, no frame was counted before DrawFrame and exactly one after it. The
    // window is assigned in the child; the parent's g_window stays as it was.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            g_window = CreateMainWindow(nullptr, 0, {});
            const bool shown = MatchesGolden("menu_start", false);
            const bool counted = g_framesComposed == 0;
            DrawFrame(g_window);
            std::_Exit(shown && counted && g_framesComposed == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GoldenFrames, ASurfaceWithoutItsPictureDrawsNothing)
{
    Surface missing;
    // Taken from the window for the length of the test and given back at its end.
    const CanvasHandle canvas = TakeWindowCanvas(g_window);
    ::testing::internal::CaptureStderr();
    missing.LoadFromResource(nullptr, canvas, 103);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("LoadResource failed: error code 1814"), std::string::npos) << reported;
    // After a failed load the surface still has a device context but no size, and the fills below
    // start from that state.
    EXPECT_NE(missing.DeviceContext(), nullptr);
    EXPECT_EQ(missing.Width(), 0);

    // Refilling frees the old picture first; the sanitizer build checks nothing leaks.
    for (int fill = 0; fill < 3; ++fill)
        missing.CreateBlank(canvas, 10 + fill, 20);
    // The last of the three fills counts: 10 + 2 = 12 wide.
    EXPECT_EQ(missing.Width(), 12);
    EXPECT_EQ(missing.Height(), 20);
    GiveBackWindowCanvas(g_window, canvas);
}

}  // namespace
