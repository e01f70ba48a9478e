// SPDX-License-Identifier: MIT
// The best scores' screen: a game over shows its difficulty's table with the game marked where
// it entered, and the screen's keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/keep.h"
#include "app/setup.h"
#include "saved/formats.h"
#include "saved/store.h"
#include "game/spawn.h"
#include "seam/inputs.h"
#include "tests/golden_states.h"
#include "world.h"

namespace {

// Each test keeps the player's files in a folder of its own: CTest runs tests side by side.
class ScoresScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps two runs of the same test apart as well.
        m_folder = ::testing::TempDir() + "best_scores_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid());
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);  // the settings a game over keeps
        ResetWorld();
    }
    void TearDown() override
    {
        // The setting outlives the test within one process, so it is put back here;
        // BOpensTheTableOnlyOnTheTitleMenusMainScreen counts on a run that keeps no files.
        KeepSavedFiles(false);
        std::filesystem::remove_all(m_folder);
    }

    // The scores file holding `games`.
    static void KeepGames(const std::vector<KeptGame>& games)
    {
        std::string path;
        // SavedPath is false while the run keeps no files, so KeepSavedFiles(true) has to come
        // before this helper. A failed ASSERT leaves only the helper: the test that called it goes
        // on.
        ASSERT_TRUE(SavedPath(SavedKind::kScores, "scores", &path));
        std::filesystem::remove(path);
        // SavedPath only names the place; its folder may not be there yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteSavedText(path, WriteScores(games)));
    }

    std::string m_folder;
};

// The 3 is Hard, the same number EndAGameAt puts in g_difficulty; a game kept under another would
// not count in the table these tests look at.
KeptGame HardGame(uint32_t score) { return {3, score, 5, score / 100, "2026-12-18T20:00:00Z", ""}; }

// Hard's ten: 10000 at place 1 down to 1000 at place 10, a thousand apart.
std::vector<KeptGame> TenHardGames()
{
    std::vector<KeptGame> games;
    // The score is unsigned, yet the loop ends without wrapping: after 1000 it becomes 0, which is
    // below the bound.
    for (uint32_t score = 10000; score >= 1000; score -= 1000)
        games.push_back(HardGame(score));
    return games;
}

// A game of Hard at `score` ends: the next piece's entry is taken, the gravity step finds it, and
// the top of the next pass enters it and shows the table.
void EndAGameAt(uint32_t score)
{
    // The reset comes before the game's state is set, so that nothing of the case before is left
    // and nothing set below is lost.
    ResetWorld();
    g_difficulty = 3;
    g_score = score;
    g_nextShape = kShapeT;
    Settle({15});
    GameSteps(false).gravityTick();
    Message message;
    // What the call returns is not looked at: it stands for the top of the next pass, where the
    // ended game is entered.
    TakeMessage(&message);
}

TEST_F(ScoresScreenTest, AGameOverShowsItsTableWithTheGameMarkedWhereItEntered)
{
    // An entry pushes out the old tenth, 1000, so 2000 becomes the tenth, unless the new game is
    // itself the tenth, as 1500 is. A tie goes below the game already there: six games have 5000
    // or more, so another 5000 takes place 7, and another 1000 would be eleventh.
    const struct {
        const char* name;
        uint32_t score;
        int32_t place;       // entered at; 0 for none
        uint32_t tenth;      // the score at place 10 after it
    } cases[] = {
        {"above them all: place 1, and the tenth drops out", 20000, 1, 2000},
        {"between the last two: place 10, the old tenth dropping out", 1500, 10, 1500},
        {"as much as the sixth: below it, at place 7", 5000, 7, 2000},
        {"as much as the tenth: below it, the eleventh, which drops out", 1000, 0, 1000},
        {"less than all ten: no entry", 500, 0, 1000},
        {"no points: no entry", 0, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepSavedFiles(true);
        // Written afresh for each case, so that no case meets the entry made by the one before.
        KeepGames(TenHardGames());
        EndAGameAt(c.score);

        ASSERT_EQ(g_gameOver, 1);
        ASSERT_TRUE(ScoresShown());
        EXPECT_EQ(g_scores.opened, kScoresAtGameOver);
        EXPECT_EQ(g_scores.difficulty, 3);
        EXPECT_EQ(g_scores.table.enteredPlace, c.place);
        // Places count from 1 and rows from 0: place 7 is row 6. A game that did not enter leaves
        // the first row chosen.
        EXPECT_EQ(g_scores.cursor, c.place > 0 ? c.place - 1 : 0) << "the row chosen is the game's";
        int32_t count = 0;
        const TableGame* games = ShownGames(&count);
        // An ASSERT, since the reads below, up to games[9], need all ten rows to be there.
        ASSERT_EQ(count, 10);
        if (c.place > 0) {
            EXPECT_EQ(games[c.place - 1].score, c.score);
        }
        EXPECT_EQ(games[9].score, c.tenth);
    }
}

TEST_F(ScoresScreenTest, AGameOverInARunThatKeepsNoFilesShowsTheGameOverAsBefore)
{
    // Files are kept just long enough to write a full table, which 20000 would top. That no table
    // shows then comes from the run keeping no files, not from a lack of scores.
    KeepSavedFiles(true);
    KeepGames(TenHardGames());
    KeepSavedFiles(false);  // --no-save
    EndAGameAt(20000);
    EXPECT_EQ(g_gameOver, 1);
    EXPECT_FALSE(ScoresShown());
    EXPECT_EQ(g_scores.opened, kScoresClosed);
}

// Hands the key straight to the message handler, without the journal or a pass of the frame loop
// between.
void Key(int32_t key) { GameSteps(false).handleMessage({MessageKind::kKeyDown, key}); }

// What the keys can change on the screen and around it.
struct Seen {
    bool shown;
    int32_t difficulty, cursor, inMenu, menuCursor, paused, gameOver;
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator; without it a failure
// would show a Seen as raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{shown " << s.shown << ", difficulty " << s.difficulty << ", cursor " << s.cursor << ", inMenu "
               << s.inMenu << ", menuCursor " << s.menuCursor << ", paused " << s.paused << ", gameOver "
               << s.gameOver << "}";
}

Seen Look()
{
    // The values go by position, so their order must stay that of Seen's fields, as must the
    // `after` of each case below.
    return {ScoresShown(), g_scores.difficulty, g_scores.cursor, g_inMenu, g_menuCursor, g_paused, g_gameOver};
}

TEST_F(ScoresScreenTest, TheScreensKeys)
{
    // The table of golden_states.h: Easy holds two games, Hard six, the others none.
    const struct {
        const char* name;
        ScoresOpened opened;
        int32_t difficulty;
        std::vector<int32_t> keys;
        Seen after;
    } cases[] = {
        {"Down twice", kScoresFromTitle, 3, {kKeyDown, kKeyDown}, {true, 3, 2, 1, 0, 0, 0}},
        {"Down stops at the last game", kScoresFromTitle, 3, std::vector<int32_t>(9, kKeyDown),
         {true, 3, 5, 1, 0, 0, 0}},
        {"Up stops at the first", kScoresFromTitle, 3, {kKeyDown, kKeyUp, kKeyUp}, {true, 3, 0, 1, 0, 0, 0}},
        {"Down on a table of none", kScoresFromTitle, 2, {kKeyDown}, {true, 2, 0, 1, 0, 0, 0}},
        {"Right, back to the first row", kScoresFromTitle, 3, {kKeyDown, kKeyRight}, {true, 4, 0, 1, 0, 0, 0}},
        {"Right from Insane is Easy", kScoresFromTitle, 6, {kKeyRight}, {true, 1, 0, 1, 0, 0, 0}},
        {"Left from Easy is Insane", kScoresFromTitle, 1, {kKeyLeft}, {true, 6, 0, 1, 0, 0, 0}},
        {"Esc closes, the menu's cursor left on Start", kScoresFromTitle, 3, {kKeyEscape}, {false, 3, 0, 1, 0, 0, 0}},
        {"B closes", kScoresFromTitle, 3, {kKeyDown, kKeyScores}, {false, 3, 1, 1, 0, 0, 0}},
        {"Enter starts no game", kScoresFromTitle, 3, {kKeyEnter}, {true, 3, 0, 1, 0, 0, 0}},
        {"a pad's A starts no game", kScoresFromTitle, 3, {kKeyPadA}, {true, 3, 0, 1, 0, 0, 0}},
        {"Space pauses nothing", kScoresFromTitle, 3, {kKeySpace}, {true, 3, 0, 1, 0, 0, 0}},
        {"B again after closing opens", kScoresFromTitle, 3, {kKeyScores, kKeyScores}, {true, 3, 0, 1, 0, 0, 0}},
        {"at a game over, Down", kScoresAtGameOver, 3, {kKeyDown}, {true, 3, 1, 0, 0, 0, 1}},
        {"at a game over, B leaves it open", kScoresAtGameOver, 3, {kKeyScores}, {true, 3, 0, 0, 0, 0, 1}},
        {"at a game over, Space plays again", kScoresAtGameOver, 3, {kKeySpace}, {false, 3, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        // The menu and game-over flags must agree with how the screen was opened, since a key
        // pressed once it has closed goes to whatever lies under it.
        g_inMenu = c.opened == kScoresFromTitle ? 1 : 0;
        g_gameOver = c.opened == kScoresAtGameOver ? 1 : 0;
        g_difficulty = c.difficulty;
        OpenScores(c.opened, true, KnownScores(0));
        for (int32_t key : c.keys)
            Key(key);
        EXPECT_EQ(Look(), c.after);
    }
}

TEST_F(ScoresScreenTest, BOpensTheTableOnlyOnTheTitleMenusMainScreen)
{
    // The table opens only with inMenu 1 and the main screen together. A game over does not matter
    // there, as the second case shows, and the last two show that the main screen's number alone
    // is not enough.
    const struct {
        const char* name;
        int32_t inMenu, screen, gameOver;
        bool opens;
    } cases[] = {
        {"the main screen", 1, kScreenMain, 0, true},
        {"the main screen after a game over", 1, kScreenMain, 1, true},
        {"the start level's screen", 1, kScreenStartLevel, 0, false},
        {"the difficulty's screen", 1, kScreenDifficulty, 0, false},
        {"in play", 0, kScreenMain, 0, false},
        {"at a game over with no table", 0, kScreenMain, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        g_inMenu = c.inMenu;
        g_menuScreen = c.screen;
        g_gameOver = c.gameOver;
        g_difficulty = 2;
        Key(kKeyScores);
        EXPECT_EQ(ScoresShown(), c.opens);
        // A run that keeps no files says so in place of the rows.
        if (c.opens) {
            // Neither SetUp nor this test turns the keeping of files on, so the screen opens
            // without a kept table.
            EXPECT_FALSE(g_scores.kept);
            EXPECT_EQ(g_scores.difficulty, 2);
        }
    }
}

}  // namespace
