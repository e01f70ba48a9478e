// SPDX-License-Identifier: MIT
// Replays: the file's records read back as written, malformed files refused with where they
// go wrong, and a game recorded through the real loop played back to the same end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/setup.h"
#include "game/spawn.h"
#include "gfx/frame.h"
#include "replay/format.h"
#include "replay/journal.h"
#include "saved/formats.h"
#include "saved/store.h"
#include "seam/inputs.h"
#include "res/resource_ids.h"
#include "sound/cues.h"
#include "world.h"

namespace {

// The header of a game that opens with the default choices: start level 1, Easy, the sound on
// at full.
const std::vector<uint8_t> kDefaultHeader = {'L', 'S', 'R', 'P', 2, 1, 1, 0, 10};

Record Tick(uint32_t tick) { return {RecordKind::kTick, tick, 0, false, {}}; }
Record Key(int32_t key, bool down) { return {RecordKind::kKeyState, 0, key, down, {}}; }
Record Said(MessageKind kind, int32_t value = 0) { return {RecordKind::kMessage, 0, 0, false, {kind, value}}; }

std::vector<Record> ReadBack(const std::vector<uint8_t>& bytes)
{
    ReplayCursor cursor;
    std::string fault;
    EXPECT_TRUE(OpenReplay(cursor, bytes.data(), bytes.size(), &fault)) << fault;
    std::vector<Record> records;
    Record record{};
    while (ReadRecord(cursor, &record, &fault) == ReadResult::kRecord)
        records.push_back(record);
    EXPECT_EQ(fault, "");
    return records;
}

TEST(ReplayFormat, RecordsReadBackAsWritten)
{
    std::vector<Record> records = {
        Tick(0),                       // the first reading of 0: a difference of 0
        Tick(1000), Tick(1000), Tick(1127), Tick(1128),  // 127 fits a byte, 128 does not
        Key(kKeyEscape, false), Key(kKeyDown, true), Key(kKeyLeft, false), Key(kKeyRight, true),
        Tick(1128),                    // the same tick after another record
        Tick(0xFFFFFFF0u), Tick(5),    // across the wrap
        Said(MessageKind::kKeyDown, kKeyEnter), Said(MessageKind::kKeyDown, kKeyUp),
        Said(MessageKind::kKeyDown, kKeySpace), Said(MessageKind::kKeyDown, kKeyPadA),
        Said(MessageKind::kKeyDown, kKeyMute), Said(MessageKind::kKeyDown, kKeyVolumeDown),
        Said(MessageKind::kKeyDown, kKeyVolumeUp), Said(MessageKind::kKeyDown, kKeyScores),
        Said(MessageKind::kOther), Said(MessageKind::kRedraw), Said(MessageKind::kFocusLost),
    };
    for (int i = 0; i < 150; ++i)       // more than one record can count
        records.push_back(Tick(5));
    records.push_back(Said(MessageKind::kQuit, 0));  // the one code the game quits with
    EXPECT_EQ(ReadBack(ReplayOf(records)), records);
}

// A table record of one game: entered at place 3, one game of Hard scoring 52000 (0xCB20) at
// level 11 with 388 rows (0x184) on 2026-12-19, watchable.
const std::vector<uint8_t> kOneGameTable = {0xA1, 3, 1, 3, 0x20, 0xCB, 0, 0, 11, 0, 0, 0, 0x84, 0x01, 0, 0,
                                            '2', '0', '2', '6', '-', '1', '2', '-', '1', '9', 1};

std::vector<uint8_t> WithTable(std::vector<uint8_t> bytes, size_t at, uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

TEST(ReplayFormat, ATableIsWrittenAsItsRecordSaysAndReadBack)
{
    ScoresTable table{};
    table.enteredPlace = 3;
    table.count = 1;
    table.games[0] = {3, 52000, 11, 388, {'2', '0', '2', '6', '-', '1', '2', '-', '1', '9'}, true};
    ReplayWriter writer;
    WriteHeader(writer, {});
    WriteTick(writer, 7);
    WriteTable(writer, table);
    WriteTick(writer, 7);  // a reading of the same tick after the table counts anew
    std::vector<uint8_t> expected = kDefaultHeader;
    expected.push_back(0x07);
    expected.insert(expected.end(), kOneGameTable.begin(), kOneGameTable.end());
    WriteHeldRepeats(writer);
    expected.push_back(0x00);
    EXPECT_EQ(writer.bytes, expected);

    ReplayCursor cursor;
    std::string fault;
    ASSERT_TRUE(OpenReplay(cursor, expected.data(), expected.size(), &fault));
    Record record{};
    ASSERT_EQ(ReadRecord(cursor, &record, &fault), ReadResult::kRecord);
    ASSERT_EQ(ReadRecord(cursor, &record, &fault), ReadResult::kRecord) << fault;
    ASSERT_EQ(record.kind, RecordKind::kTable);
    ScoresTable read{};
    ReadTable(cursor, &read);
    EXPECT_EQ(read.enteredPlace, 3);
    ASSERT_EQ(read.count, 1);
    EXPECT_EQ(read.games[0], table.games[0]);
    ASSERT_EQ(ReadRecord(cursor, &record, &fault), ReadResult::kRecord);
    EXPECT_EQ(record, Tick(7));
}

// One game more than six difficulties of ten, each of them whole.
std::vector<uint8_t> SixtyOneGames()
{
    std::vector<uint8_t> table = {0xA1, 0, 61};
    for (int game = 0; game < 61; ++game)
        table.insert(table.end(), kOneGameTable.begin() + 3, kOneGameTable.end());
    return table;
}

TEST(ReplayFormat, ATableThatCannotBeTrustedIsRefused)
{
    const std::vector<uint8_t> v1 = {'L', 'S', 'R', 'P', 1};
    const auto file = [&](const std::vector<uint8_t>& table) {
        std::vector<uint8_t> bytes = v1;
        bytes.insert(bytes.end(), table.begin(), table.end());
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        ReadResult result;
        const char* fault;
    } cases[] = {
        {"cut before its count", file({0xA1, 0}), ReadResult::kTorn, "truncated: the record at byte 5 is cut short"},
        {"cut inside its game", file({kOneGameTable.begin(), kOneGameTable.end() - 1}), ReadResult::kTorn,
         "truncated: the record at byte 5 is cut short"},
        {"an eleventh place", file(WithTable(kOneGameTable, 1, 11)), ReadResult::kMalformed,
         "corrupted: the place entered at is 11, at byte 5"},
        {"61 games", file(SixtyOneGames()), ReadResult::kMalformed, "corrupted: the table holds 61 games, at byte 5"},
        {"a difficulty of 0", file(WithTable(kOneGameTable, 3, 0)), ReadResult::kMalformed,
         "corrupted: a game's difficulty is 0, at byte 5"},
        {"a day that is no date", file(WithTable(kOneGameTable, 20, '/')), ReadResult::kMalformed,
         "corrupted: a game's day is not a date, at byte 5"},
        {"a watchable mark of 2", file(WithTable(kOneGameTable, 26, 2)), ReadResult::kMalformed,
         "corrupted: a game's watchable mark is 2, at byte 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayCursor cursor;
        std::string fault;
        ASSERT_TRUE(OpenReplay(cursor, c.bytes.data(), c.bytes.size(), &fault));
        Record record{};
        EXPECT_EQ(ReadRecord(cursor, &record, &fault), c.result);
        EXPECT_EQ(fault, c.fault);
    }
}

TEST(ReplayFormat, ReadingsOfOneTickTakeAByteOrTwo)
{
    // A pass reads the same tick several times: a difference, then one count for the rest.
    std::vector<Record> pass = {Tick(34), Tick(34), Tick(34), Tick(34), Tick(34), Tick(34)};
    EXPECT_EQ(ReplayOf(pass).size(), kReplayHeaderBytes + 2u);
}

TEST(ReplayFormat, RepeatsAheadArePassedOverToTheReadingAsked)
{
    // Tick 5, then 65 readings of it again, one more as a difference of 0, three more, tick 6.
    const std::vector<uint8_t> bytes = {'L', 'S', 'R', 'P', 1, 0x05, 0xFF, 0x00, 0xC1, 0x01};
    const struct {
        const char* name;
        uint64_t passedOver;
        Record next;
    } cases[] = {
        {"none", 0, Tick(5)},
        {"inside the first count", 10, Tick(5)},
        {"all of the first count", 65, Tick(5)},
        {"all but the last", 68, Tick(5)},
        {"all of them", 69, Tick(6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayCursor cursor;
        std::string fault;
        ASSERT_TRUE(OpenReplay(cursor, bytes.data(), bytes.size(), &fault));
        Record record{};
        ASSERT_EQ(ReadRecord(cursor, &record, &fault), ReadResult::kRecord);
        EXPECT_EQ(RepeatsAhead(cursor), 69u);
        PassOverRepeats(cursor, c.passedOver);
        EXPECT_EQ(RepeatsAhead(cursor), 69u - c.passedOver);
        ASSERT_EQ(ReadRecord(cursor, &record, &fault), ReadResult::kRecord);
        EXPECT_EQ(record, c.next);
    }
}

TEST(ReplayFormat, MalformedFilesSayWhatAndWhere)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {"empty", {}, "not a Lodestack replay: no \"LSRP\" at byte 0"},
        {"another kind of file", {'B', 'M', 0, 0, 0, 0}, "not a Lodestack replay: no \"LSRP\" at byte 0"},
        {"magic cut short", {'L', 'S', 'R'}, "not a Lodestack replay: no \"LSRP\" at byte 3"},
        {"no version", {'L', 'S', 'R', 'P'}, "truncated: the header ends at byte 4"},
        {"a later version", {'L', 'S', 'R', 'P', 3},
         "replay format version 3, this build reads versions 1 and 2 at byte 4"},
        {"version 2 cut in its choices", {'L', 'S', 'R', 'P', 2, 1, 1}, "truncated: the header ends at byte 7"},
        {"a start level of 0", {'L', 'S', 'R', 'P', 2, 0, 1, 0, 10}, "corrupted: the header's start level is 0 at byte 5"},
        {"a seventh difficulty", {'L', 'S', 'R', 'P', 2, 1, 7, 0, 10}, "corrupted: the header's difficulty is 7 at byte 6"},
        {"the sound neither on nor off", {'L', 'S', 'R', 'P', 2, 1, 1, 2, 10},
         "corrupted: the header's sound off is 2 at byte 7"},
        {"a volume past full", {'L', 'S', 'R', 'P', 2, 1, 1, 0, 11}, "corrupted: the header's volume is 11 at byte 8"},
        {"an unknown record", {'L', 'S', 'R', 'P', 1, 0x05, 0x8E, 0xB0},
         "corrupted: no record starts with 0xB0 at byte 7"},
        {"a tick's value cut short", {'L', 'S', 'R', 'P', 1, 0x05, 0xA0, 1, 2},
         "truncated: the record at byte 6 is cut short"},
        {"a quit's code cut short", {'L', 'S', 'R', 'P', 1, 0x9B, 0, 0, 0},
         "truncated: the record at byte 5 is cut short"},
        {"a quit with a code the game never gives", {'L', 'S', 'R', 'P', 1, 0x05, 0x9B, 0xFF, 0xFF, 0xFF, 0xFF},
         "corrupted: the quit message gives the exit code -1, which the game never quits with, at byte 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayCursor cursor;
        std::string fault;
        if (OpenReplay(cursor, c.bytes.data(), c.bytes.size(), &fault)) {
            Record record{};
            while (ReadRecord(cursor, &record, &fault) == ReadResult::kRecord) {
            }
        }
        EXPECT_EQ(fault, c.fault);
    }
}

// A short game through the real loop and the game's own steps, with keys pressed and let go as a
// player does, recorded or played back.
std::string g_replayFile;

struct Outcome {
    int32_t exitCode;
    std::vector<FakeEvent> sounds;
    std::vector<int32_t> wellColors;
    uint32_t score, level, framesComposed;
    int32_t inMenu, menuCursor, pivot;
    // The best scores, as the last screen of them showed them.
    int32_t scoresOpened, scoresDifficulty, scoresCursor, enteredPlace;
    std::vector<TableGame> table;

    bool operator==(const Outcome&) const = default;
};

// The title menu of a fresh run at `startMs`, the sound full, nothing queued yet.
void StartScriptedGame(uint64_t startMs)
{
    ResetWorld();
    g_inMenu = 1;
    g_framesComposed = 0;
    ChooseSound({});
    ShowSoundNotice(SoundNotice::kNone);
    FakeClearMessages();
    FakeSetTime(startMs);
    DrawNextPiece();  // the set-up's seeding, as window creation does it
}

// Runs the frame loop over the messages queued to their quit, and what came of it.
Outcome RunScriptedGame()
{
    FakeTakeEvents();
    Outcome outcome{};
    outcome.exitCode = RunFrameLoop(nullptr, GameSteps(false));
    outcome.sounds = FakeTakeEvents();
    for (int32_t k = 0; k < kVisibleCells; ++k)
        outcome.wellColors.push_back(g_well[k].color);
    outcome.score = g_score;
    outcome.level = g_level;
    outcome.framesComposed = g_framesComposed;
    outcome.inMenu = g_inMenu;
    outcome.menuCursor = g_menuCursor;
    outcome.pivot = g_piece[0].cell;
    outcome.scoresOpened = g_scores.opened;
    outcome.scoresDifficulty = g_scores.difficulty;
    outcome.scoresCursor = g_scores.cursor;
    outcome.enteredPlace = g_scores.table.enteredPlace;
    outcome.table.assign(g_scores.table.games, g_scores.table.games + g_scores.table.count);
    return outcome;
}

Outcome PlayScriptedGame(uint64_t startMs)
{
    StartScriptedGame(startMs);
    const uint64_t t = startMs;
    FakeQueueKeyDown(t + 200, kKeyEnter);                                  // Start
    FakeQueueKeyPress(t + 2000, kKeyLeft), FakeQueueKeyRelease(t + 2300, kKeyLeft);
    FakeQueueKeyPress(t + 3000, kKeyRight), FakeQueueKeyRelease(t + 3010, kKeyRight);  // a tap
    FakeQueueKeyDown(t + 3500, kKeyUp);
    FakeQueueKeyPress(t + 4000, kKeyDown), FakeQueueKeyRelease(t + 6000, kKeyDown);
    FakeQueueKeyDown(t + 7000, kKeySpace), FakeQueueKeyDown(t + 8000, kKeySpace);
    FakeQueueMessage(t + 8500, {MessageKind::kRedraw, 0});
    FakeQueueKeyPress(t + 9000, kKeyEscape), FakeQueueKeyRelease(t + 9100, kKeyEscape);
    FakeQueueKeyDown(t + 9300, kKeyDown);
    FakeQueueQuit(t + 9600, 0);
    return RunScriptedGame();
}

// A game whose player turns the sound down four steps, turns the piece, mutes, turns it, unmutes
// and turns it again.
Outcome PlaySoundKeysGame(uint64_t startMs)
{
    StartScriptedGame(startMs);
    const uint64_t t = startMs;
    FakeQueueKeyDown(t + 200, kKeyEnter);  // Start; the first piece comes at the gravity step
    for (uint64_t at : {1000, 1100, 1200, 1300})
        FakeQueueKeyDown(t + at, kKeyVolumeDown);
    FakeQueueKeyDown(t + 2500, kKeyUp);
    FakeQueueKeyDown(t + 3000, kKeyMute);
    FakeQueueKeyDown(t + 3500, kKeyUp);
    FakeQueueKeyDown(t + 4000, kKeyMute);
    FakeQueueKeyDown(t + 4500, kKeyUp);
    FakeQueueQuit(t + 5000, 0);
    return RunScriptedGame();
}

// A session that opens the best scores from the title menu, looks at the next difficulty's and
// a row of it, closes them, and plays a game at level 99 with no key pressed until it is over,
// where the table shows; there it looks at the next difficulty's again, and its second row.
Outcome PlayScoresSession(uint64_t startMs)
{
    StartScriptedGame(startMs);
    g_startLevel = 99;
    g_difficulty = 1;
    const uint64_t t = startMs;
    FakeQueueKeyDown(t + 200, kKeyScores);
    FakeQueueKeyDown(t + 400, kKeyRight);
    FakeQueueKeyDown(t + 600, kKeyDown);
    FakeQueueKeyDown(t + 800, kKeyScores);
    FakeQueueKeyDown(t + 1000, kKeyEnter);   // Start
    FakeQueueKeyDown(t + 30000, kKeyRight);  // long after the game is over
    FakeQueueKeyDown(t + 30200, kKeyDown);
    FakeQueueQuit(t + 31000, 0);
    return RunScriptedGame();
}

class RecordedGame : public ::testing::Test {
protected:
    // A file of each test's own: CTest runs them side by side, and builds may run at once.
    void SetUp() override
    {
        g_replayFile = ::testing::TempDir() + "replay_test_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(getpid()) + ".lsr";
    }
    void TearDown() override
    {
        StopJournal();
        std::remove(g_replayFile.c_str());
    }
};

TEST_F(RecordedGame, PlaysBackToTheSameEndWhateverTheLiveInputsSay)
{
    std::string fault;
    ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    const Outcome recorded = PlayScriptedGame(1'000'000);
    StopJournal();
    // The script did what it says: Start and the Down on the menu click, the turn clicks, the
    // soft drop's end stops the sound, and Esc opened the menu with its cursor moved.
    const FakeEvent select = {FakeCall::kPlayCue, 124}, click = {FakeCall::kPlayCue, 129};
    const FakeEvent stop = {FakeCall::kStopSound, 0};
    ASSERT_GE(recorded.sounds.size(), 4u);
    EXPECT_EQ(recorded.sounds[0], select);
    EXPECT_EQ(recorded.sounds[1], click);
    EXPECT_EQ(recorded.sounds[2], stop);
    EXPECT_EQ(recorded.sounds.back(), click);
    ASSERT_EQ(recorded.inMenu, 1);
    ASSERT_EQ(recorded.menuCursor, 1);
    ASSERT_GT(recorded.framesComposed, 20u);

    // Played back with another clock and keys held: none of it reaches the game.
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    FakeSetKey(kKeyLeft, true);
    const Outcome replayed = PlayScriptedGame(5'000'000);
    EXPECT_EQ(replayed, recorded);
}

TEST_F(RecordedGame, OpensWithTheChoicesItWasRecordedWithWhateverThisMachineKeeps)
{
    const OpeningChoices saved = {42, 5, true, 3};
    std::string fault;
    BeginRecording(g_replayFile.c_str());
    EXPECT_EQ(OpeningChoicesThroughJournal(saved), saved);
    ASSERT_TRUE(OpenRecordingFile(&fault)) << fault;
    const Outcome recorded = PlayScriptedGame(1'000'000);
    StopJournal();

    // This machine keeps other choices, or none: the replay's own header decides.
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    EXPECT_EQ(OpeningChoicesThroughJournal(OpeningChoices{}), saved);
    EXPECT_EQ(PlayScriptedGame(5'000'000), recorded);
    StopJournal();

    // A recording made before the choices were kept opens with the defaults.
    const std::vector<uint8_t> older = {'L', 'S', 'R', 'P', 1, 0x05};
    std::FILE* file = std::fopen(g_replayFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(older.data(), 1, older.size(), file);
    std::fclose(file);
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    EXPECT_EQ(OpeningChoicesThroughJournal(saved), OpeningChoices{});
}

TEST_F(RecordedGame, ASessionThatShowedTheBestScoresPlaysBackToThemWithNoSavedFiles)
{
    // The player's files: two games of Easy, three of Normal.
    const std::string folder = ::testing::TempDir() + "scores_session_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);  // the settings the session keeps
    KeepSavedFiles(true);
    std::string path;
    ASSERT_TRUE(SavedPath(SavedKind::kScores, "scores", &path));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<KeptGame> kept = {
        {1, 9000000, 99, 500, "2026-12-01T10:00:00Z", ""}, {1, 10, 1, 0, "2026-12-02T10:00:00Z", ""},
        {2, 3000, 3, 30, "2026-12-03T10:00:00Z", ""},      {2, 2000, 2, 20, "2026-12-04T10:00:00Z", ""},
        {2, 1000, 1, 10, "2026-12-05T10:00:00Z", ""},
    };
    ASSERT_TRUE(WriteSavedText(path, WriteScores(kept)));

    std::string fault;
    ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    const Outcome recorded = PlayScoresSession(1'000'000);
    StopJournal();
    // The game cleared no row, so scored nothing, which enters no table: the table shows as the
    // player's file holds it, on Normal's second row after the keys.
    ASSERT_EQ(g_gameOver, 1);
    EXPECT_EQ(recorded.score, 0u);
    EXPECT_EQ(recorded.scoresOpened, kScoresAtGameOver);
    EXPECT_EQ(recorded.enteredPlace, 0);
    EXPECT_EQ(recorded.scoresDifficulty, 2);
    EXPECT_EQ(recorded.scoresCursor, 1);
    ASSERT_EQ(recorded.table.size(), 5u);
    EXPECT_EQ(recorded.table[3].score, 2000u);
    EXPECT_EQ(std::string(recorded.table[3].date, sizeof recorded.table[3].date), "2026-12-04");

    // This machine keeps nothing, and a replay reads nothing: the recording's tables show again.
    std::filesystem::remove_all(folder);
    KeepSavedFiles(false);
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    EXPECT_EQ(PlayScoresSession(5'000'000), recorded);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the replay wrote a file of the player's";
}

TEST_F(RecordedGame, TheSoundKeysPlayBackToTheSameCuesVolumesAndNotices)
{
    std::string fault;
    ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    const Outcome recorded = PlaySoundKeysGame(1'000'000);
    StopJournal();
    // Start's select at full; the four steps down leave 60%, at which the first turn clicks; M
    // stops what plays and the turn while muted is silent; unmuted, the last turn clicks at 60%.
    const std::vector<FakeEvent> heard = {{FakeCall::kPlayCue, IDR_SOUND_SELECT, 10},
                                          {FakeCall::kPlayCue, IDR_SOUND_CLICK, 6},
                                          {FakeCall::kStopSound, 0},
                                          {FakeCall::kPlayCue, IDR_SOUND_CLICK, 6}};
    EXPECT_EQ(recorded.sounds, heard);
    EXPECT_EQ(CurrentSoundChoice(), (SoundChoice{false, 6}));

    // Played back with no sound keys pressed: the recording's own come again, and with them the
    // same notices, so the same frames composed.
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    const Outcome replayed = PlaySoundKeysGame(5'000'000);
    EXPECT_EQ(replayed.sounds, heard);
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(CurrentSoundChoice(), (SoundChoice{false, 6}));
    ChooseSound({});
}

TEST_F(RecordedGame, WaitsWokenWithNoMessagePlayBackAsTheyWereRecorded)
{
    // Bursts of passes at one tick, each of which finds nothing due and waits again: the replay
    // passes over them in bulk, and must end exactly where the game did.
    const struct {
        const char* name;
        uint32_t every, burst;
    } cases[] = {
        {"one early wake after each wait", 1, 1},
        {"a few after every third", 3, 7},
        {"hundreds after every fifth", 5, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        std::remove(g_replayFile.c_str());
        FakeWakeEarly(c.every, c.burst);
        ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
        const Outcome recorded = PlayScriptedGame(1'000'000);
        StopJournal();
        FakeWakeEarly(0, 0);
        ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
        const Outcome replayed = PlayScriptedGame(5'000'000);
        StopJournal();
        EXPECT_EQ(replayed, recorded);
    }
}

TEST_F(RecordedGame, ARecordingThatCannotBeWrittenIsSaidAtOnceWithWhyAndTheGameGoesOn)
{
    std::string fault;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(StartRecording("/dev/full", &fault)) << fault;  // every write finds the disk full
    const std::string saidAtStart = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(saidAtStart,
              "Lodestack: /dev/full could not be written: No space left on device; the recording ends at 0.0 s\n");
    ::testing::internal::CaptureStderr();
    const Outcome played = PlayScriptedGame(1'000'000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "said once";
    EXPECT_TRUE(RecordingFailed());
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.inMenu, 1) << "the game played to its end";
}

TEST_F(RecordedGame, AWriteThatFailsMidGameSaysWhereTheRecordingEnds)
{
    // A file that may grow to 300 bytes, a second or two of play: then writing fails.
    constexpr rlim_t kMostBytes = 300;
    struct rlimit before = {};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldAction = std::signal(SIGXFSZ, SIG_IGN);
    std::string fault;
    ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    struct rlimit limit = before;
    limit.rlim_cur = kMostBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    ::testing::internal::CaptureStderr();
    const Outcome played = PlayScriptedGame(1'000'000);
    const std::string said = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldAction);

    // The file holds the game to the last tick of its last whole record.
    std::vector<uint8_t> bytes;
    std::ifstream in(g_replayFile, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), kMostBytes);
    ReplayCursor cursor;
    ASSERT_TRUE(OpenReplay(cursor, bytes.data(), bytes.size(), &fault)) << fault;
    Record record{};
    std::vector<uint32_t> ticks;
    while (ReadRecord(cursor, &record, &fault) == ReadResult::kRecord)
        if (record.kind == RecordKind::kTick)
            ticks.push_back(record.tick);
    ASSERT_GE(ticks.size(), 2u);
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.1f", (ticks.back() - ticks.front()) / 1000.0);
    EXPECT_EQ(said, "Lodestack: " + g_replayFile + " could not be written: File too large; the recording ends at " +
                        seconds + " s\n");
    EXPECT_NE(std::string(seconds), "0.0");
    EXPECT_TRUE(RecordingFailed());
    EXPECT_EQ(played.inMenu, 1) << "the game played to its end";
}

void WriteFile(const std::vector<uint8_t>& bytes)
{
    std::ofstream(g_replayFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile()
{
    std::ifstream in(g_replayFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first offset at or after `offset` where a record starts.
size_t RecordBoundaryFrom(const std::vector<uint8_t>& bytes, size_t offset)
{
    ReplayCursor cursor;
    std::string fault;
    OpenReplay(cursor, bytes.data(), bytes.size(), &fault);
    Record record{};
    while (cursor.offset < offset && ReadRecord(cursor, &record, &fault) == ReadResult::kRecord) {
    }
    return cursor.offset;
}

// The offset of the first record at or after `offset` that starts with `tag`.
size_t RecordStartingWith(const std::vector<uint8_t>& bytes, size_t offset, uint8_t tag)
{
    for (size_t at = RecordBoundaryFrom(bytes, offset); at < bytes.size(); at = RecordBoundaryFrom(bytes, at + 1))
        if (bytes[at] == tag)
            return at;
    return bytes.size();
}

std::vector<uint8_t> RecordScriptedGame()
{
    std::string fault;
    EXPECT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    PlayScriptedGame(1'000'000);
    StopJournal();
    return ReadFile();
}

// Where a replay cut short ends, as the game saw it: said by the note on a cut, in the death
// test's child, for the parent to match.
void SayWhereTheGameStopped(const ReplayCut& cut)
{
    std::fprintf(stderr, "cut at byte %zu after tick %u, the last the game read %u\n", cut.byte,
                 static_cast<unsigned>(cut.tick), static_cast<unsigned>(LastTickRead()));
}

TEST_F(RecordedGame, ACutRecordingPlaysToItsLastWholeRecordAndEndsWith3)
{
    const std::vector<uint8_t> whole = RecordScriptedGame();
    ASSERT_GT(whole.size(), 200u);
    ASSERT_EQ(whole[whole.size() - 5], 0x9B) << "the game ends with its quit message";
    const size_t boundary = RecordBoundaryFrom(whole, 200);
    const size_t tickValue = RecordStartingWith(whole, 0, 0xA0);
    ASSERT_EQ(tickValue, kReplayHeaderBytes) << "the set-up's tick, written whole";
    const struct {
        const char* name;
        size_t bytes;      // of the whole recording, kept
        size_t playedTo;   // the end of its last whole record
    } cases[] = {
        {"the header alone", kReplayHeaderBytes, kReplayHeaderBytes},
        {"cut where a record ends", boundary, boundary},
        {"a tick's value torn", tickValue + 3, tickValue},
        {"the quit message torn", whole.size() - 2, whole.size() - 5},
    };
    OnReplayCut(SayWhereTheGameStopped);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> kept(whole.begin(), whole.begin() + static_cast<long>(c.bytes));
        const std::vector<Record> played =
            ReadBack({whole.begin(), whole.begin() + static_cast<long>(c.playedTo)});
        uint32_t lastTick = 0;
        for (const Record& record : played)
            if (record.kind == RecordKind::kTick)
                lastTick = record.tick;
        WriteFile(kept);
        std::string fault;
        ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
        const std::string tick = std::to_string(lastTick);
        EXPECT_EXIT(PlayScriptedGame(1'000'000), ::testing::ExitedWithCode(3),
                    "cut at byte " + std::to_string(c.playedTo) + " after tick " + tick + ", the last the game read " +
                        tick + "\nLodestack: .*replay_test_.*: the recording is cut short at byte " +
                        std::to_string(c.playedTo) + ", [0-9]+\\.[0-9] s into the game, and plays to there\n");
        StopJournal();
    }
    OnReplayCut(nullptr);
}

TEST_F(RecordedGame, AWrongRecordEndsThePlaybackWith2)
{
    std::vector<uint8_t> wrong = RecordScriptedGame();
    wrong[kReplayHeaderBytes] = 0x80;  // the first record, the set-up's tick, made a key state
    WriteFile(wrong);
    std::string fault;
    ASSERT_TRUE(StartReplay(g_replayFile.c_str(), false, &fault)) << fault;
    EXPECT_EXIT(PlayScriptedGame(1'000'000), ::testing::ExitedWithCode(2),
                "replay_test_.*: corrupted: a tick reading was due at byte 9");
}

// A file of its own for each case, in a folder of the test's own: CTest runs the tests of this
// file side by side, and builds may run their tests at once.
std::string ScratchPath(const std::string& name)
{
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return ::testing::TempDir() + "replay_test_files_" + test + "_" + std::to_string(getpid()) + "/" + name;
}

// A file's bytes; none for anything else.
std::vector<uint8_t> BytesOf(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pads are read at each pass, and a pad's new push comes before a platform message that
// waits in the same pass; a control held makes no second key-down.
TEST(Journal, APadsKeyDownComesBeforeThePlatformsMessages)
{
    ResetWorld();
    FakeClearMessages();
    PadState pushed = {};
    pushed.buttons[kPadA] = true;
    FakeSetPad(0, pushed);
    FakeQueueKeyDown(FakeTime(), kKeyEnter);
    const struct {
        const char* name;
        bool taken;
        Message message;
    } passes[] = {
        {"the pad's push first", true, {MessageKind::kKeyDown, kKeyPadA}},
        {"then the platform's key-down", true, {MessageKind::kKeyDown, kKeyEnter}},
        {"A held: nothing more", false, {}},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        Message message{};
        EXPECT_EQ(TakeMessage(&message), pass.taken);
        if (pass.taken) {
            EXPECT_EQ(message, pass.message);
        }
    }
    FakeUnplugPad(0);
    Message message{};
    EXPECT_FALSE(TakeMessage(&message)) << "unplugged, the pad makes no key-down";
    FakeSetPad(0, pushed);
    ASSERT_TRUE(TakeMessage(&message)) << "plugged in again with A held, the pad pushes it afresh";
    EXPECT_EQ(message, (Message{MessageKind::kKeyDown, kKeyPadA}));
    FakeUnplugPad(0);
    TakeMessage(&message);
}

TEST(Journal, RefusesAReplayItCannotReadWithTheReason)
{
    const std::string folder = ScratchPath("");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "empty.lsr").close();
    std::ofstream(folder + "corrupted.lsr", std::ios::binary) << "LSRP\x01\x05\xB0";
    std::ofstream(folder + "huge.lsr", std::ios::binary) << "LSRP\x01";
    std::filesystem::resize_file(folder + "huge.lsr", (size_t{256} << 20) + 1);  // no bytes written
    const struct {
        const char* name;
        std::string path;
        const char* fault;
    } cases[] = {
        {"a folder", folder + "a folder", "cannot be read: Is a directory"},
        {"no such file", folder + "missing.lsr", "cannot be read: No such file or directory"},
        {"an empty file", folder + "empty.lsr", "not a Lodestack replay: no \"LSRP\" at byte 0"},
        {"a stream of zeros", "/dev/zero", "not a Lodestack replay: no \"LSRP\" at byte 0"},
        {"a record no game makes", folder + "corrupted.lsr", "corrupted: no record starts with 0xB0 at byte 6"},
        {"a file larger than any game", folder + "huge.lsr",
         "larger than any recorded game: more than 268435456 bytes"},
    };
    std::filesystem::create_directory(folder + "a folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        EXPECT_FALSE(StartReplay(c.path.c_str(), false, &fault));
        EXPECT_EQ(fault, c.path + ": " + c.fault);
        StopJournal();
    }
    std::filesystem::remove_all(folder);
}

TEST(Journal, RecordsOnlyIntoANewFileOrADevice)
{
    const std::string folder = ScratchPath("");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "a folder");
    const std::string earlier = "LSRP\x01 an earlier game";
    std::ofstream(folder + "earlier.lsr", std::ios::binary) << earlier;
    std::ofstream(folder + "empty.lsr").close();
    const struct {
        const char* name;
        std::string path;
        std::string fault;  // empty: recorded
        std::vector<uint8_t> after;  // the file's bytes after
    } cases[] = {
        {"a new file", folder + "new.lsr", "", kDefaultHeader},
        {"a file already there", folder + "earlier.lsr", folder + "earlier.lsr already exists: a recording goes into a new file",
         {earlier.begin(), earlier.end()}},
        {"an empty file already there", folder + "empty.lsr",
         folder + "empty.lsr already exists: a recording goes into a new file", {}},
        {"a folder", folder + "a folder", "cannot write " + folder + "a folder: Is a directory", {}},
        {"a missing folder", folder + "missing/game.lsr",
         "cannot write " + folder + "missing/game.lsr: No such file or directory", {}},
        {"a device", "/dev/null", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        EXPECT_EQ(StartRecording(c.path.c_str(), &fault), c.fault.empty());
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(BytesOf(c.path), c.after) << "the header at once, or the file as it was";
        StopJournal();
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "missing"));
    std::filesystem::remove_all(folder);
}

// The longest stretch of play, in ticks, that the recording file did not hold yet at a frame.
uint32_t g_mostUnwrittenMs = 0;

void DrawFrameAndLookAtTheFile(WindowHandle window)
{
    DrawFrame(window);
    uint32_t lastTickOnFile = 0;
    for (const Record& record : ReadBack(ReadFile()))
        if (record.kind == RecordKind::kTick)
            lastTickOnFile = record.tick;
    g_mostUnwrittenMs = std::max(g_mostUnwrittenMs, LastTickRead() - lastTickOnFile);
}

TEST_F(RecordedGame, TheFileHoldsTheGameButItsLastSecondAtEveryFrame)
{
    std::string fault;
    ASSERT_TRUE(StartRecording(g_replayFile.c_str(), &fault)) << fault;
    EXPECT_EQ(ReadFile(), kDefaultHeader) << "the header at once";
    ResetWorld();
    g_inMenu = 1;
    FakeClearMessages();
    FakeSetTime(1'000'000);
    DrawNextPiece();
    FakeQueueKeyDown(1'000'200, kKeyEnter);
    FakeQueueQuit(1'020'000, 0);  // twenty seconds of play, no key touched
    g_mostUnwrittenMs = 0;
    LoopSteps steps = GameSteps(false);
    steps.drawFrame = DrawFrameAndLookAtTheFile;
    EXPECT_EQ(RunFrameLoop(nullptr, steps), 0);
    EXPECT_LE(g_mostUnwrittenMs, 1000u);
    EXPECT_GT(g_mostUnwrittenMs, 0u) << "the file was looked at before the frames' ticks were written";
}

}  // namespace
