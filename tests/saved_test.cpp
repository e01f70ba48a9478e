// SPDX-License-Identifier: MIT
// The best scores and the settings as text: where a game enters, what drops out, and what a file
// that cannot be trusted reads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "saved/formats.h"

namespace {

// Checks the table of best scores and the settings as values in memory and as text, without
// touching a file. Games go in through EnterGame, which keeps them in order and returns the place
// taken; the writers turn a table or the settings into text, and the readers give back what they
// could use, a verdict and, for the scores, a checked sentence on the fault. The last test goes
// from the command line to whether the player's files are kept at all. The games built here differ
// only in difficulty and score, so a comparison of scores is enough to tell the order.
KeptGame Game(int32_t difficulty, uint32_t score)
{
    return {difficulty, score, 3, 20, "2026-12-19T08:30:37Z", ""};
}

// Keeps the order of the table, so comparing its result checks where a game was put as well as
// which games are left.
std::vector<uint32_t> ScoresOf(const std::vector<KeptGame>& games, int32_t difficulty)
{
    std::vector<uint32_t> scores;
    for (const KeptGame& game : games)
        if (game.difficulty == difficulty)
            scores.push_back(game.score);
    return scores;
}

}  // namespace

// The place is counted from 1 among the games of one difficulty. A score of 7000 goes below 9000,
// 7000 and 7000, which makes it fourth, and the Easy game standing earlier in the vector does not
// count.
TEST(BestScores, AGameEntersBelowThoseThatScoredAsMuch)
{
    // A table of Normal games and one of Easy and Hard around it, which no Normal game touches.
    const std::vector<uint32_t> normal = {9000, 7000, 7000, 5000, 1000};
    const struct {
        const char* name;
        uint32_t score;
        int32_t place;
        std::vector<uint32_t> after;
    } cases[] = {
        {"the best", 9500, 1, {9500, 9000, 7000, 7000, 5000, 1000}},
        {"a tie with the best goes below it", 9000, 2, {9000, 9000, 7000, 7000, 5000, 1000}},
        {"below two of equal score", 7000, 4, {9000, 7000, 7000, 7000, 5000, 1000}},
        {"the last", 500, 6, {9000, 7000, 7000, 5000, 1000, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeptGame> games = {Game(1, 100)};
        for (uint32_t score : normal)
            games.push_back(Game(2, score));
        games.push_back(Game(3, 20000));
        EXPECT_EQ(EnterGame(&games, Game(2, c.score)), c.place);
        EXPECT_EQ(ScoresOf(games, 2), c.after);
        EXPECT_EQ(ScoresOf(games, 1), std::vector<uint32_t>{100});
        EXPECT_EQ(ScoresOf(games, 3), std::vector<uint32_t>{20000});
    }
}

TEST(BestScores, TheEleventhDropsOut)
{
    std::vector<KeptGame> games;
    // The scores rise, so each new game enters at the top, and the table reaches its limit of ten
    // without dropping one.
    for (uint32_t score = 1000; score <= 10000; score += 1000)
        EnterGame(&games, Game(4, score));
    ASSERT_EQ(ScoresOf(games, 4).size(), 10u);

    // Below the tenth it does not enter; above the tenth, the tenth goes.
    EXPECT_EQ(EnterGame(&games, Game(4, 1000)), 0);
    EXPECT_EQ(ScoresOf(games, 4).back(), 1000u);
    // Five scores, 10000 down to 6000, stand above 5500, hence the sixth place. The 1000 at the
    // end is pushed out. The call before it returned 0 because a tie goes below its equal, which
    // would have been the eleventh place.
    EXPECT_EQ(EnterGame(&games, Game(4, 5500)), 6);
    const std::vector<uint32_t> expected = {10000, 9000, 8000, 7000, 6000, 5500, 5000, 4000, 3000, 2000};
    EXPECT_EQ(ScoresOf(games, 4), expected);
}

TEST(BestScores, ATableReadsBackAsItWasWritten)
{
    std::vector<KeptGame> games;
    // Entered first but written last: the text goes by difficulty, then by falling score, whatever
    // the order of entry. A game without a recording gets a dash, so that its line still has all
    // its fields.
    EnterGame(&games, {6, 99999999, 99, 4321, "2026-01-02T03:04:05Z", "insane-20260102-030405.lsr"});
    EnterGame(&games, Game(1, 0));
    EnterGame(&games, Game(1, 1600));
    const std::string text = WriteScores(games);
    EXPECT_EQ(text,
              "lodestack scores 1\n"
              "easy 1600 3 20 2026-12-19T08:30:37Z -\n"
              "easy 0 3 20 2026-12-19T08:30:37Z -\n"
              "insane 99999999 99 4321 2026-01-02T03:04:05Z insane-20260102-030405.lsr\n");
    std::vector<KeptGame> read;
    std::string fault;
    EXPECT_EQ(ReadScores(text, &read, &fault), TextRead::kWhole) << fault;
    EXPECT_EQ(read, games);
}

TEST(BestScores, AFileThatCannotBeTrustedKeepsTheGamesItCouldRead)
{
    const std::string good = "easy 1600 3 20 2026-12-19T08:30:37Z -\n";
    const struct {
        const char* name;
        std::string text;
        TextRead read;
        size_t gamesKept;
        const char* fault;
    } cases[] = {
        {"empty", "", TextRead::kDamaged, 0,
         "not a Lodestack scores file: its first line is not \"lodestack scores 1\""},
        {"garbage", "\x7f" "ELF\x02\x01\x01", TextRead::kDamaged, 0,
         "not a Lodestack scores file: its first line is not \"lodestack scores 1\""},
        {"cut short in its last line", "lodestack scores 1\n" + good + "easy 900 2 1", TextRead::kDamaged, 1,
         "cut short: its last line has no end"},
        {"a later version", "lodestack scores 2\n" + good, TextRead::kNewer, 0,
         "written by a later Lodestack (scores version 2, this one reads version 1)"},
        {"a score past the cap", "lodestack scores 1\neasy 100000000 3 20 2026-12-19T08:30:37Z -\n" + good,
         TextRead::kDamaged, 1, "damaged: line 2 is no game this table can hold"},
        {"a recording that names a path", "lodestack scores 1\n" + good + "easy 900 3 20 2026-12-19T08:30:37Z ../x.lsr\n",
         TextRead::kDamaged, 1, "damaged: line 3 is no game this table can hold"},
        {"an unknown difficulty", "lodestack scores 1\nsilly 900 3 20 2026-12-19T08:30:37Z -\n", TextRead::kDamaged, 0,
         "damaged: line 2 is no game this table can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeptGame> games;
        std::string fault;
        EXPECT_EQ(ReadScores(c.text, &games, &fault), c.read);
        EXPECT_EQ(games.size(), c.gamesKept);
        EXPECT_EQ(fault, c.fault);
    }
}

TEST(Settings, ReadBackAsWrittenAndEachGoodLineOverTheDefault)
{
    // The fields run start level, difficulty, muted, volume, scale, then whether a window's place
    // is kept and its two coordinates. The place may be negative, as on a screen to the left of
    // the main one.
    const Settings chosen = {42, 5, true, 3, 2, true, -1280, 40};
    const std::string text = WriteSettings(chosen);
    EXPECT_EQ(text, "lodestack settings 1\nstart-level 42\ndifficulty master\nsound off\nvolume 3\nscale 2\n"
                    "window -1280 40\n");
    // A line that is refused leaves its own setting at the default and no other: start-level 100
    // gives level 1, while the hard difficulty on the next line is still taken. Text of a later
    // version leaves every default in place.
    const struct {
        const char* name;
        std::string text;
        TextRead read;
        Settings settings;
    } cases[] = {
        {"as written", text, TextRead::kWhole, chosen},
        {"no scale chosen", "lodestack settings 1\nstart-level 7\n", TextRead::kWhole, {7, 1, false, 10, 0}},
        {"a level out of range among good lines", "lodestack settings 1\nstart-level 100\ndifficulty hard\n",
         TextRead::kDamaged, {1, 3, false, 10, 0}},
        {"a window's place with a sign before it", "lodestack settings 1\nwindow +10 20\nvolume 4\n",
         TextRead::kDamaged, {1, 1, false, 4, 0}},
        {"a later version", "lodestack settings 9\nstart-level 7\n", TextRead::kNewer, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, since the reader changes only what the text sets and an
        // earlier case would show through.
        Settings settings;
        std::string fault;
        EXPECT_EQ(ReadSettings(c.text, &settings, &fault), c.read);
        EXPECT_EQ(settings, c.settings);
    }
}

TEST(SavedFiles, AreKeptOnlyByAGamePlayedWithoutNoSave)
{
    const struct {
        const char* name;
        std::vector<const char*> options;
        bool kept;
    } cases[] = {
        {"a plain game", {}, true},
        {"a recorded game", {"--record", "game.lsr"}, true},
        {"a game at a scale", {"--scale", "2"}, true},
        {"--no-save", {"--no-save"}, false},
        {"--no-save while recording", {"--no-save", "--record", "game.lsr"}, false},
        {"a replay watched", {"--replay", "game.lsr"}, false},
        {"a replay headless", {"--replay", "game.lsr", "--checksums", "sums.txt", "--headless"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Options are parsed from the second entry on, so the program's name has to fill the
        // first.
        std::vector<const char*> argv = {"lodestack"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        // What KeepsSavedFiles answers comes from the options just parsed, so a failed parse must
        // stop the test here.
        ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data()));
        EXPECT_EQ(KeepsSavedFiles(), c.kept);
    }
}
