// SPDX-License-Identifier: MIT
// The sound's keys: what reaches the backend after them, at what volume, and the notice each
// change shows.
#include <gtest/gtest.h>

#include <vector>

#include "res/resource_ids.h"
#include "sound/cues.h"
#include "world.h"

namespace {

// Presses the sound's keys through ChangeSoundByKey, then plays a cue and compares the events the
// fake backend recorded with those expected. The choice, whether cues are heard and the watcher's
// mute are global and outlast a test, so the fixture sets the first two and the last test clears
// the third itself. FakeTakeEvents empties the list as it returns it, so each comparison covers
// only what happened since the call before.
constexpr int32_t M = kKeyMute, kDown = kKeyVolumeDown, kUp = kKeyVolumeUp;

// From the default choice, full and unmuted: the keys pressed, then one click.
struct SoundCase {
    const char* name;
    std::vector<int32_t> keys;
    // Empty when the click must not reach the backend at all, which is different from reaching it
    // at volume 0.
    std::vector<FakeEvent> clickReaches;
};

// Volume goes in tenths, so 10 is full and 1 is the quietest that still sounds.
FakeEvent ClickAt(int32_t volumeTenths) { return {FakeCall::kPlayCue, IDR_SOUND_CLICK, volumeTenths}; }

std::vector<int32_t> Times(int32_t count, int32_t key) { return std::vector<int32_t>(static_cast<size_t>(count), key); }

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<int32_t> Then(std::vector<int32_t> first, const std::vector<int32_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Twelve steps down and one up give 1, not -1, because the volume stops at 0. Two down, M and one
// more down give 7: muting keeps the 8, and the volume key steps from there.
const SoundCase kCases[] = {
    {"at first, full", {}, {ClickAt(10)}},
    {"muted: nothing", {M}, {}},
    {"one step down: 90%", {kDown}, {ClickAt(9)}},
    {"four steps down: 60%", Times(4, kDown), {ClickAt(6)}},
    {"nine steps down: 10%", Times(9, kDown), {ClickAt(1)}},
    {"ten steps down, off: nothing, as muted", Times(10, kDown), {}},
    {"below off it stays off", Then(Times(12, kDown), {kUp}), {ClickAt(1)}},
    {"above full it stays full", {kUp, kUp}, {ClickAt(10)}},
    {"up again from 30%", Then(Times(7, kDown), {kUp, kUp}), {ClickAt(5)}},
    {"unmuting gives back the volume", Then(Times(3, kDown), {M, M}), {ClickAt(7)}},
    {"a volume key unmutes, a step from the volume kept", Then(Times(2, kDown), {M, kDown}), {ClickAt(7)}},
};

class SoundKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        HearCues(true);
        ChooseSound({});
    }
    void TearDown() override { ChooseSound({}); }
};

TEST_F(SoundKeys, EachChoiceReachesTheBackendAtItsVolume)
{
    for (const SoundCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from full and unmuted, or the keys of the case before would add
        // up.
        ChooseSound({});
        for (int32_t key : c.keys)
            ChangeSoundByKey(key);
        // Drops what the keys themselves sent, such as the stop on muting, leaving only the click
        // to compare.
        FakeTakeEvents();
        Cue(IDR_SOUND_CLICK);
        EXPECT_EQ(FakeTakeEvents(), c.clickReaches);
    }
}

TEST_F(SoundKeys, EachKeyShowsItsNoticeAndOtherKeysNone)
{
    // The steps build on each other and must stay in this order: 9 takes the volume from 10 to 9
    // only because the two M before it cancel out. A choice is written as muted, then tenths.
    const struct {
        const char* name;
        int32_t key;
        SoundNotice notice;
        SoundChoice after;
    } steps[] = {
        {"M mutes", M, SoundNotice::kSoundOff, {true, 10}},
        {"M again unmutes", M, SoundNotice::kSoundOn, {false, 10}},
        {"9 turns down", kDown, SoundNotice::kVolume, {false, 9}},
        {"0 turns up", kUp, SoundNotice::kVolume, {false, 10}},
        {"0 at full stays full, and says so", kUp, SoundNotice::kVolume, {false, 10}},
        {"Enter is not the sound's", kKeyEnter, SoundNotice::kNone, {false, 10}},
        {"nor is Down", kKeyDown, SoundNotice::kNone, {false, 10}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(ChangeSoundByKey(step.key), step.notice);
        EXPECT_EQ(CurrentSoundChoice(), step.after);
    }
}

TEST_F(SoundKeys, MutingOrTurningOffSilencesTheCueThatPlays)
{
    const FakeEvent stop = {FakeCall::kStopSound, 0};
    ChangeSoundByKey(M);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{stop});
    ChangeSoundByKey(M);
    // Unmuting sends nothing: the cue that was cut off does not start again.
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    // From 1 a single step reaches 0, which has to stop the cue just as muting does.
    ChooseSound({false, 1});
    ChangeSoundByKey(kDown);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{stop});
}

TEST_F(SoundKeys, AReplayNobodyHearsPlaysNoCueAtAnyVolume)
{
    HearCues(false);
    for (int32_t key : Times(3, kDown))
        ChangeSoundByKey(key);
    Cue(IDR_SOUND_SELECT);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    EXPECT_EQ(CurrentSoundChoice(), (SoundChoice{false, 7}));  // the choice still follows the keys
    // TearDown resets only the choice, so this must be put back here.
    HearCues(true);
}

TEST_F(SoundKeys, MutedWhileWatchingNoCueReachesTheBackendAndTheRecordingsChoiceStands)
{
    ChooseSound({false, 4});
    // The watcher's mute is kept apart from the choice, which is why the choice still reads 4
    // below and the click returns at 4 once the mute is lifted.
    MuteWatching(true);
    EXPECT_EQ(FakeTakeEvents(), (std::vector<FakeEvent>{{FakeCall::kStopSound, 0}}));
    Cue(IDR_SOUND_CLICK);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{});
    EXPECT_EQ(CurrentSoundChoice(), (SoundChoice{false, 4}));
    MuteWatching(false);
    Cue(IDR_SOUND_CLICK);
    EXPECT_EQ(FakeTakeEvents(), std::vector<FakeEvent>{ClickAt(4)});
}

}  // namespace
