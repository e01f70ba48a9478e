// SPDX-License-Identifier: MIT
// The replay viewer over the kept recordings, drawn by the Linux program headless: a frame
// reached by seeking or stepping is the frame playing through shows at that moment, checksum for
// checksum with the kept lines, a paused replay holds its frame, and its bar is the golden one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/checksums.h"
#include "app/options.h"
#include "app/setup.h"
#include "app/viewer.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "platform/sdl/sdl_backend.h"
#include "replay/journal.h"
#include "sound/cues.h"

#if !defined(LODESTACK_REPLAYS_DIR) || !defined(LODESTACK_GOLDEN_DIR) || !defined(LODESTACK_GAME)
#error "LODESTACK_REPLAYS_DIR, LODESTACK_GOLDEN_DIR and LODESTACK_GAME name the kept replays, the golden frames and the game"
#endif

namespace {

WindowHandle g_window = nullptr;

// One kept checksum line: the frame's number, its tick and its checksum.
struct FrameLine {
    uint32_t frame;
    uint32_t tick;
    std::string checksum;
};

std::vector<FrameLine> KeptLines(const std::string& name)
{
    std::ifstream file(std::string(LODESTACK_REPLAYS_DIR) + "/" + name + ".checksums");
    std::vector<FrameLine> lines;
    std::string text;
    while (std::getline(file, text)) {
        std::istringstream words(text);
        FrameLine line;
        if (words >> line.frame >> line.tick >> line.checksum)
            lines.push_back(line);
    }
    return lines;
}

// What the window shows now: the frame's number and the checksum line's name for it.
FrameLine Shown()
{
    PixelRows pixels{};
    EXPECT_TRUE(ReadCanvasPixels(g_backBuffer.DeviceContext(), kFrameWidth, kFrameHeight, &pixels));
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "%s:%016llx", kChecksumName,
                  static_cast<unsigned long long>(ColourChecksum(pixels, kFrameWidth, kFrameHeight)));
    return {g_framesComposed, LastTickRead(), checksum};
}

// The kept line of the frame on the window at `tick` when the replay plays through: the last
// one composed at or before it. Before the first, the title menu ShowFirstFrame put there, which
// the first frame composes again.
FrameLine LineAt(const std::vector<FrameLine>& lines, uint32_t tick)
{
    FrameLine shown = {0, 0, lines.front().checksum};
    for (const FrameLine& line : lines)
        if (line.tick - ReplayFirstTick() <= tick - ReplayFirstTick())
            shown = line;
    return shown;
}

void ExpectSameFrame(const FrameLine& shown, const FrameLine& kept, const std::string& what)
{
    EXPECT_EQ(shown.frame, kept.frame) << what;
    EXPECT_EQ(shown.checksum, kept.checksum) << what;
}

// Each test watches one replay in a window of its own, from the world as the program began,
// whichever replays the tests before it watched in the same process.
class Viewer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string path = std::string(LODESTACK_REPLAYS_DIR) + "/" + GetParam() + ".lsr";
        std::string fault;
        ASSERT_TRUE(StartReplay(path.c_str(), false, &fault)) << fault;
        lines = KeptLines(GetParam());
        ASSERT_GT(lines.size(), 10u);
        StartViewing();
        g_window = CreateMainWindow(nullptr, 0, {});
        StartViewer(g_window, GameSteps(false));
    }

    std::vector<FrameLine> lines;
};

TEST_P(Viewer, ASeekShowsTheFramePlayingThroughShowsThen)
{
    const uint32_t length = ReplayLengthMs();
    const struct {
        const char* name;
        uint32_t toMs;
        uint32_t shownAtMs;  // the moment whose frame it must show
    } moments[] = {
        {"the middle", length / 2, length / 2},
        {"the start", 0, 0},
        {"a frame's time in", 34, 34},
        {"the last moment", length, length},
        {"a third in, back from the end", length / 3, length / 3},
        {"past the end", length + 60'000, length},
        {"a tick before the middle", length / 2 - 1, length / 2 - 1},
        {"two thirds in", 2 * length / 3, 2 * length / 3},
    };
    for (const auto& moment : moments) {
        SeekReplayTo(moment.toMs);
        ExpectSameFrame(Shown(), LineAt(lines, ReplayFirstTick() + moment.shownAtMs), moment.name);
        EXPECT_LE(ReplayMs(), moment.shownAtMs) << moment.name;
    }
}

TEST_P(Viewer, ASeekBringsBackTheRecordingsSoundThereAndLeavesTheWatchersMute)
{
    SeekReplayTo(ReplayLengthMs() / 2);
    ChooseSound({true, 3});  // as sound keys recorded before the middle would leave it
    ViewerKeyDown(kKeyMute);
    SeekReplayTo(0);
    EXPECT_EQ(CurrentSoundChoice(), SoundChoice{}) << "the start's choice, full and unmuted";
    EXPECT_TRUE(WatchingMuted()) << "the watcher's mute is no part of the recording";
    ViewerKeyDown(kKeyMute);
    EXPECT_FALSE(WatchingMuted());
}

TEST_P(Viewer, TheKeysSeekAsTheySay)
{
    const uint32_t length = ReplayLengthMs();
    const struct {
        const char* name;
        int32_t key;
        uint32_t shownAtMs;  // from the moment before the key, where the frame shown stands
    } keys[] = {
        {"End", kKeyEnd, length},
        {"Left from the end", kKeyLeft, length - 10'000},
        {"Home", kKeyHome, 0},
        {"Right from the start", kKeyRight, 10'000},
        {"Shift+Right", kKeyRight | kKeyWithShift, 70'000},
        {"Shift+Left", kKeyLeft | kKeyWithShift, 10'000},
        {"a pad's right trigger", kKeyLongSeekOn, 70'000},
        {"its left trigger", kKeyLongSeekBack, 10'000},
    };
    for (const auto& key : keys) {
        if (key.shownAtMs > length)
            continue;  // the short recordings are shorter than a minute
        ViewerKeyDown(key.key);
        ExpectSameFrame(Shown(), LineAt(lines, ReplayFirstTick() + key.shownAtMs), key.name);
    }
}

TEST_P(Viewer, APressOnTheBarsTrackSeeksToTheMomentItShows)
{
    // The track runs from x 150 for 260 pixels along the bar, the frame's bottom 24 rows.
    const uint32_t length = ReplayLengthMs();
    const struct {
        const char* name;
        int32_t x, y;
        bool taken;
        uint32_t shownAtMs;
    } presses[] = {
        {"the track's middle", 280, 470, true, length / 2},
        {"its start", 150, 460, true, 0},
        {"a quarter along", 215, 479, true, length / 4},
        {"its end", 410, 470, true, length},
        {"just past its end", 414, 470, true, length},
        {"the time's lettering", 60, 470, false, 0},
        {"above the bar", 280, 455, false, 0},
    };
    for (const auto& press : presses) {
        EXPECT_EQ(ViewerTakesPressAt(press.x, press.y), press.taken) << press.name;
        if (!press.taken)
            continue;
        ViewerPressAt(press.x, press.y);
        ExpectSameFrame(Shown(), LineAt(lines, ReplayFirstTick() + press.shownAtMs), press.name);
    }
}

TEST_P(Viewer, StepsForwardAndBackAreInverse)
{
    const uint32_t length = ReplayLengthMs();
    for (const uint32_t ms : {0u, 1'000u, length / 4, length / 2, length - 1'000}) {
        SeekReplayTo(ms);
        const FrameLine before = Shown();
        StepFrame(true);
        const FrameLine after = Shown();
        ASSERT_EQ(after.frame, before.frame + 1) << ms;
        ExpectSameFrame(after, lines[after.frame - 1], "a step forward from " + std::to_string(ms));
        StepFrame(false);
        ExpectSameFrame(Shown(), before, "and back from " + std::to_string(ms));
        StepFrame(false);
        if (before.frame > 0) {
            const FrameLine earlier = before.frame > 1 ? lines[before.frame - 2] : FrameLine{0, 0, lines.front().checksum};
            ExpectSameFrame(Shown(), earlier, "a step back from " + std::to_string(ms));
            StepFrame(true);
            ExpectSameFrame(Shown(), before, "and forward again from " + std::to_string(ms));
        }
    }
}

TEST_P(Viewer, AStepAtTheLastFrameStaysThere)
{
    ViewerKeyDown(kKeyEnd);
    const FrameLine last = Shown();
    ExpectSameFrame(last, lines.back(), "End");
    EXPECT_TRUE(ReplayPaused());
    StepFrame(true);
    ExpectSameFrame(Shown(), last, "a step on from the last frame");
    // The Exit item chosen on the way asked the backend for nothing: the replay's quit is its own.
    int32_t exitCode = 0;
    EXPECT_FALSE(RunViewerTurn(&exitCode));
    EXPECT_FALSE(RunViewerTurn(&exitCode));
}

TEST_P(Viewer, APauseHoldsTheFrameAcrossManyTurns)
{
    SeekReplayTo(ReplayLengthMs() / 2);
    ViewerKeyDown(kKeySpace);
    ASSERT_TRUE(ReplayPaused());
    const FrameLine held = Shown();
    const uint32_t heldMs = ReplayMs();
    for (int turn = 0; turn < 40; ++turn) {
        SDL_Event uncovered = {};
        uncovered.type = SDL_WINDOWEVENT;
        uncovered.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&uncovered);  // asks for the frame again, and the turn waits for nothing
        int32_t exitCode = 0;
        ASSERT_FALSE(RunViewerTurn(&exitCode));
        ExpectSameFrame(Shown(), held, "turn " + std::to_string(turn));
        EXPECT_EQ(ReplayMs(), heldMs);
    }
}

INSTANTIATE_TEST_SUITE_P(KeptRecordings, Viewer, ::testing::Values("long_game", "xvfb_linux", "xvfb_wine"));

// The window's pixels against the golden picture `name`, or written there when asked.
::testing::AssertionResult MatchesGolden(const std::string& name)
{
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(WindowPixels(g_window), SDL_PIXELFORMAT_RGB24, 0);
    const std::string path = std::string(LODESTACK_GOLDEN_DIR) + "/" + name + ".bmp";
    if (std::getenv("LODESTACK_UPDATE_GOLDEN") != nullptr)
        SDL_SaveBMP(shown, path.c_str());
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    SDL_Surface* golden = loaded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    int differing = -1;
    if (golden != nullptr && golden->w == shown->w && golden->h == shown->h) {
        differing = 0;
        for (int y = 0; y < shown->h; ++y)
            differing += std::memcmp(static_cast<uint8_t*>(shown->pixels) + y * shown->pitch,
                                     static_cast<uint8_t*>(golden->pixels) + y * golden->pitch, 3 * shown->w) != 0;
    }
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(golden);
    SDL_FreeSurface(shown);
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << (differing < 0 ? "no golden picture of this size" : std::to_string(differing) + " rows differ");
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using TakingOver = Viewer;

// Enter at a paused moment: the new recording holds the replay's records up to there, then the
// player's game, and plays to that game's end, frame for frame the replay's up to the moment.
TEST_P(TakingOver, RecordsTheReplayUpToThereThenThePlayersGame)
{
    const std::string replay = ::testing::TempDir() + "viewer_take_over_" + std::to_string(getpid()) + ".lsr";
    const std::string taken = replay.substr(0, replay.size() - 4) + ".taken-over.lsr";
    const std::string checksums = replay + ".checksums";
    g_options.replayPath = replay.c_str();
    SeekReplayTo(100'000);
    ViewerKeyDown(kKeySpace);
    const ReplayPlace place = CurrentReplayPlace();
    const uint32_t takenAt = LastTickRead();
    ViewerKeyDown(kKeyEnter);

    // A moment of the player's game, in which the piece falls as the clock goes on, then the
    // window closed.
    int32_t exitCode = -1;
    const uint32_t until = LiveTickCount() + 400;
    while (static_cast<int32_t>(until - LiveTickCount()) > 0)
        ASSERT_FALSE(RunViewerTurn(&exitCode));
    SDL_Event close = {};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    for (int turn = 0; turn < 1000 && !RunViewerTurn(&exitCode); ++turn) {
    }
    EXPECT_EQ(exitCode, 0);
    StopJournal();

    const std::string kept = ReadWhole(std::string(LODESTACK_REPLAYS_DIR) + "/long_game.lsr");
    const std::string made = ReadWhole(taken);
    ASSERT_GT(made.size(), place.cursor.recordAt);
    EXPECT_EQ(made.substr(0, place.cursor.recordAt), kept.substr(0, place.cursor.recordAt));

    const std::string command = std::string(LODESTACK_GAME) + " --headless --replay '" + taken + "' --checksums '" +
                                checksums + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream played(checksums);
    std::vector<std::string> lines;
    for (std::string line; std::getline(played, line);)
        lines.push_back(line);
    std::ifstream keptLines(std::string(LODESTACK_REPLAYS_DIR) + "/long_game.checksums");
    size_t same = 0;
    for (std::string line; std::getline(keptLines, line) && same < lines.size(); ++same) {
        uint32_t frame = 0, tick = 0;
        std::sscanf(line.c_str(), "%u %u", &frame, &tick);
        if (tick - ReplayFirstTick() > takenAt - ReplayFirstTick())
            break;
        ASSERT_EQ(lines[same], line) << "frame " << frame;
    }
    EXPECT_GT(same, 100u);
    ASSERT_GT(lines.size(), same);
    EXPECT_EQ(lines.back().rfind("score ", 0), 0u) << lines.back();
    std::remove(taken.c_str());
    std::remove(checksums.c_str());
}

INSTANTIATE_TEST_SUITE_P(LongGame, TakingOver, ::testing::Values("long_game"));

using ViewerBar = Viewer;

// The bar over a paused frame, its time, its length and its speed, as every program draws it
// after the same keys (the end-to-end tests press them): paused, twice the pace, from the start
// 20 s on.
TEST_P(ViewerBar, APausedReplayShowsItsBarOverTheFrame)
{
    for (const int32_t key : {kKeySpace, kKeyBracketRight, kKeyHome, kKeyRight, kKeyRight})
        ViewerKeyDown(key);
    int32_t exitCode = 0;
    ASSERT_FALSE(RunViewerTurn(&exitCode));
    EXPECT_TRUE(MatchesGolden("viewer/replay_paused"));
}

INSTANTIATE_TEST_SUITE_P(LongGame, ViewerBar, ::testing::Values("long_game"));

}  // namespace
