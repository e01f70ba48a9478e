// SPDX-License-Identifier: MIT
// The recordings kept beside the best scores, over the Linux program headless: which rows can be
// watched (a name the table gives is never trusted, a file never opened unless the game made
// it), and a kept game watched within a game, which stands exactly as it was once it is over.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/checksums.h"
#include "app/kept_games.h"
#include "app/setup.h"
#include "app/viewer.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "gfx/surface.h"
#include "menu/menu.h"
#include "platform/sdl/sdl_backend.h"
#include "replay/journal.h"
#include "saved/formats.h"
#include "saved/store.h"
#include "seam/inputs.h"

#if !defined(LODESTACK_REPLAYS_DIR)
#error "LODESTACK_REPLAYS_DIR names the kept replays"
#endif

namespace {

namespace fs = std::filesystem;

const std::string kGood = "easy-20261219-083037.lsr";
const std::string kDate = "2026-12-19T08:30:37Z";

// A game that ends at once: the set-up's tick, the three clocks started at it, and the quit.
std::vector<uint8_t> EndsAtOnce()
{
    const Record tick = {RecordKind::kTick, 5000, 0, false, {}};
    return ReplayOf({tick, tick, tick, tick, {RecordKind::kMessage, 0, 0, false, {MessageKind::kQuit, 0}}});
}

std::vector<uint8_t> KeptReplay(const char* name)
{
    std::ifstream file(std::string(LODESTACK_REPLAYS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Each test is a process of its own (as CTest runs them), with a folder of the player's own.
class KeptGames : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kept-games-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);  // the settings a game keeps
        folder = home / "lodestack";
        fs::create_directories(folder);
        KeepSavedFiles(true);
    }

    void TearDown() override { fs::remove_all(home); }

    // The table: one game of Easy for each recording name, best first.
    void Table(const std::vector<std::string>& names)
    {
        std::string text = "lodestack scores 1\n";
        uint32_t score = 9000;
        for (const std::string& name : names)
            text += "easy " + std::to_string(score -= 100) + " 3 20 " + kDate + " " + name + "\n";
        std::ofstream(folder / "scores") << text;
    }

    fs::path home, folder;
};

TEST_F(KeptGames, OnlyAWholeRecordingOfTheGamesOwnNamingCanBeWatched)
{
    const std::string tooLong = "easy-20261219-083037-" + std::string(300, '7') + ".lsr";
    struct Case {
        const char* name;
        std::string named;     // the row's last word
        std::string madeAt;    // where a whole recording is put, from the player's data folder
        std::vector<uint8_t> bytes;
        bool watchable;
    };
    const std::vector<uint8_t> whole = EndsAtOnce();
    std::vector<uint8_t> cut = whole;
    cut.pop_back();  // its quit
    const Case cases[] = {
        {"a whole recording of its own name", kGood, "lodestack/" + kGood, whole, true},
        {"no recording kept", "-", "", {}, false},
        {"a name that leads up out of the folder", "../x.lsr", "x.lsr", whole, false},
        {"a name that is a path from the root", (home / "y.lsr").string(), "y.lsr", whole, false},
        {"a name far too long", tooLong, "", {}, false},
        {"a recording that is missing", kGood, "", {}, false},
        {"a recording cut short", kGood, "lodestack/" + kGood, cut, false},
        {"garbage", kGood, "lodestack/" + kGood, {'G', 'I', 'F', '8'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(folder);
        // What is found of a recording holds for the run: each case has a name of its own.
        const std::string named = c.named == kGood ? RecordingNameOf(1, kDate, static_cast<int32_t>(&c - cases) + 2) : c.named;
        if (!c.madeAt.empty())
            Put(home / (c.madeAt == "lodestack/" + kGood ? "lodestack/" + named : c.madeAt), c.bytes);
        Table({named});
        EXPECT_EQ(KeptGameWatchable(0, 1), c.watchable);
        EXPECT_FALSE(KeptGameWatchable(1, 1)) << "Normal has no game";
        EXPECT_FALSE(KeptGameWatchable(0, 2)) << "Easy has one game";
    }
}

TEST_F(KeptGames, ARecordingTooLargeIsNeverRead)
{
    Table({kGood});
    fs::resize_file((Put(folder / kGood, {}), folder / kGood), kMostRecordingBytes + 1);
    EXPECT_FALSE(KeptGameWatchable(0, 1));
    EXPECT_TRUE(fs::exists(folder / kGood)) << "the file is the player's, left as it is";
}

// The names a game over gives its recording, and the words a table may name one by.
TEST(RecordingNames, AreTheGamesOwnAndNothingElse)
{
    EXPECT_EQ(RecordingNameOf(1, "2026-12-19T08:30:37Z", 1), "easy-20261219-083037.lsr");
    EXPECT_EQ(RecordingNameOf(6, "2026-01-02T03:04:05Z", 2), "insane-20260102-030405-2.lsr");
    const struct {
        const char* word;
        bool name;
    } words[] = {
        {"easy-20261219-083037.lsr", true},
        {"master-20261219-083037-999.lsr", true},
        {"easy-20261219-083037-1.lsr", false},   // the first has no number
        {"easy-20261219-083037-02.lsr", false},  // nor a number with a leading 0
        {"easy-20261219-083037-1000.lsr", false},
        {"silly-20261219-083037.lsr", false},
        {"easy-2026121-0830370.lsr", false},
        {"easy-20261219-083037", false},
        {"easy-20261219-083037.lsr.new", false},
        {"../easy-20261219-083037.lsr", false},
        {"easy-20261219-083037/../x.lsr", false},
        {"/etc/passwd", false},
        {"..", false},
        {"", false},
    };
    for (const auto& w : words)
        EXPECT_EQ(IsRecordingName(w.word), w.name) << w.word;
}

// ---- Watching, within a game played live in the Linux program's window, headless ----

class Watching : public KeptGames {
protected:
    void SetUp() override
    {
        KeptGames::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HoldRecording();
        window = CreateMainWindow(nullptr, 0, {});
        WatchKeptGamesIn(window);
        // The game as it stands when the player chooses a row: a game over at some score.
        g_score = 4321;
        g_level = 7;
        g_rowsCleared = 43;
        g_inMenu = 0;
        g_gameOver = 1;
        DrawFrame(window);
    }

    // What the window shows.
    uint64_t Shown()
    {
        PixelRows pixels{};
        EXPECT_TRUE(ReadCanvasPixels(g_backBuffer.DeviceContext(), kFrameWidth, kFrameHeight, &pixels));
        return ColourChecksum(pixels, kFrameWidth, kFrameHeight);
    }

    void Push(Uint32 type, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = SDL_PRESSED;
        event.key.windowID = SDL_GetWindowID(window->window);
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&event);
    }

    WindowHandle window = nullptr;
};

// The game and its recording stand after the watch exactly as before it: the same world, the
// same frame on the window, and not a reading more in its recording.
TEST_F(Watching, TheGameStandsAsItWasOnceTheKeptGameIsWatched)
{
    struct Pushed {
        Uint32 type;
        SDL_Scancode key;
    };
    const Pushed faster = {SDL_KEYDOWN, SDL_SCANCODE_RIGHTBRACKET};
    const struct {
        const char* name;
        std::vector<uint8_t> kept;
        std::vector<Pushed> pushed;  // before the watch, taken by the viewer
        bool quitAfter;  // the window closed meanwhile: the game's next message is its quit
    } cases[] = {
        {"a game that ends at once, watched to its end", EndsAtOnce(), {}, false},
        {"a game watched through at 16 times its pace", KeptReplay("xvfb_linux.lsr"),
         {faster, faster, faster, faster}, false},
        {"left with Esc long before its end", KeptReplay("long_game.lsr"), {{SDL_KEYDOWN, SDL_SCANCODE_ESCAPE}}, false},
        {"its window closed", KeptReplay("long_game.lsr"), {{SDL_QUIT, SDL_SCANCODE_UNKNOWN}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = RecordingNameOf(1, kDate, static_cast<int32_t>(&c - cases) + 20);
        Put(folder / name, c.kept);
        Table({name});
        ASSERT_TRUE(KeptGameWatchable(0, 1));
        const uint64_t shownBefore = Shown();
        const uint32_t framesBefore = g_framesComposed;
        const uint32_t tickBefore = LastTickRead();
        const std::vector<uint8_t> recordedBefore = HeldRecordingWhole();
        for (const Pushed& event : c.pushed)
            Push(event.type, event.key);
        WatchKeptGame(0, 1);
        WatchKeptGameAsked();
        EXPECT_EQ(g_score, 4321u);
        EXPECT_EQ(g_level, 7u);
        EXPECT_EQ(g_rowsCleared, 43u);
        EXPECT_EQ(g_gameOver, 1);
        EXPECT_EQ(g_inMenu, 0);
        EXPECT_EQ(g_framesComposed, framesBefore);
        EXPECT_EQ(Shown(), shownBefore);
        EXPECT_EQ(LastTickRead(), tickBefore);
        EXPECT_TRUE(HeldRecordingWhole() == recordedBefore) << "the game watched went into the game's recording";
        EXPECT_TRUE(SavedFilesKept());
        Message message{};
        const bool taken = TakeMessage(&message);
        EXPECT_EQ(taken && message.kind == MessageKind::kQuit, c.quitAfter);
    }
}

// A run that keeps no files (a replay of the game among them) watches nothing, and the table
// stays in its place.
TEST_F(Watching, NothingIsWatchedInARunThatKeepsNoFiles)
{
    const std::string name = RecordingNameOf(1, kDate, 30);
    Put(folder / name, EndsAtOnce());
    Table({name});
    KeepSavedFiles(false);
    EXPECT_FALSE(KeptGameWatchable(0, 1));
    const std::vector<uint8_t> recordedBefore = HeldRecordingWhole();
    const uint32_t framesBefore = g_framesComposed;
    WatchKeptGame(0, 1);
    WatchKeptGameAsked();
    EXPECT_EQ(g_framesComposed, framesBefore);
    EXPECT_TRUE(HeldRecordingWhole() == recordedBefore);
}

}  // namespace
