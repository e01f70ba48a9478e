// SPDX-License-Identifier: MIT
// The key state: the latch, one answer a poll, the focus, and the pads' controls as game keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "key_latch_cases.h"
#include "keys/keys.h"
#include "platform/fake/fake_platform.h"

namespace {

// Each test starts with the window focused, nothing held and no poll under way.
class KeyState : public ::testing::Test {
protected:
    void SetUp() override { FakeReleaseAllKeys(); }
    void TearDown() override
    {
        // The pads are forgotten before their queue is drained, so a key-down that one test left
        // untaken cannot turn up in the next test's TakeKeyDowns. Numbers 0 to 3 cover the pads
        // used here, 0 and 1.
        for (int32_t pad = 0; pad < 4; ++pad)
            ForgetPad(pad);
        // The body is empty because the condition does the work: each call takes one key-down off
        // the queue, and the loop ends when TakePadKeyDown returns false.
        for (int32_t key = 0; TakePadKeyDown(&key);) {
        }
        FakeReleaseAllKeys();
    }
};

// ---- The latch ----

// A backend that learns what is held from its events (SDL, the page) holds keys by the keys' own
// numbers; one whose platform keeps a key state (Windows) notes the presses, and the fake's state
// says what is held.
void HoldByEvent(const KeyChange& change)
{
    // LetGoOf is given only a holder, not a key, so the press and the release of one key must
    // arrive at the same holder number. Adding a constant keeps the holders of different keys
    // apart.
    const uint32_t holder = static_cast<uint32_t>(change.key) + 1000;
    if (change.down)
        HoldKey(change.key, holder);
    else
        LetGoOf(holder);
}

// FakePressKey also notes the press, where FakeSetKey in the tests below sets only the held state.
// The note is what lets a tap count that is already over when the next poll asks.
void HoldByPlatformState(const KeyChange& change)
{
    if (change.down)
        FakePressKey(change.key);
    else
        FakeReleaseKey(change.key);
}

// Runs the whole shared table once for each way a backend can feed the key state, since both must
// give the same answers at the same polls.
TEST_F(KeyState, EachPressCountsAtTheNextPoll)
{
    const struct {
        const char* name;
        void (*change)(const KeyChange&);
    } feeds[] = {
        {"held as events tell", HoldByEvent},
        {"held as the platform's key state says", HoldByPlatformState},
    };
    for (const auto& feed : feeds)
        for (const LatchCase& c : kLatchCases) {
            SCOPED_TRACE(std::string(feed.name) + ": " + c.name);
            // The case held to the end has no release among its changes, so without this reset its
            // hold on Left would run on into the next case.
            FakeReleaseAllKeys();
            // For the case held across several polls, Left goes down at 40 and up at 170: the
            // polls at 51, 102 and 153 answer true, the one at 204 false.
            EXPECT_EQ(PlayLatchCase(c, feed.change), c.leftAtPolls);
        }
}

// The first question of a poll settles the answers for every key, not just for the key asked
// about. The two cases that ask about Escape first check this: Left changes afterwards, and still
// gets the answer it had when the poll began.
TEST_F(KeyState, AKeyThatChangesInTheMiddleOfAPollGetsOneAnswerForThatPoll)
{
    const struct {
        const char* name;
        int32_t firstAsked;  // the poll's first question; then Left changes
        bool leftBefore;
        bool leftAtThisPoll, leftAtTheNext;
    } cases[] = {
        {"Left let go after its first question", kKeyLeft, true, true, false},
        {"Left pressed after its first question", kKeyLeft, false, false, true},
        {"Left let go after another key's question", kKeyEscape, true, true, false},
        {"Left pressed after another key's question", kKeyEscape, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReleaseAllKeys();
        // Sets the held state without noting a press, so the starting position adds nothing of its
        // own to the latch.
        FakeSetKey(kKeyLeft, c.leftBefore);
        KeyDownAtPoll(c.firstAsked);
        // The change is the opposite of the starting state, so each case has a real change between
        // the poll's first question and the ones that follow.
        if (c.leftBefore)
            FakeReleaseKey(kKeyLeft);
        else
            FakePressKey(kKeyLeft);
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftAtThisPoll);
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftAtThisPoll) << "asked again";
        // Ending the poll drops its settled answers. Only then may the change show: Left pressed
        // in mid-poll answers false twice above and true below.
        EndKeyPoll();
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftAtTheNext);
        EndKeyPoll();
    }
}

// A platform that keeps a key state may say a key is held before the press's message is taken:
// under Wine, asking for the state takes the key's event from the X server and puts its
// message behind the poll that asked.
TEST_F(KeyState, APressToldAfterAPollSawItsKeyHeldIsThatPress)
{
    // kHeld and kUp change only what the platform's state says; kPressTold and kReleaseTold only
    // deliver the message. Keeping them apart lets a case put a poll between a key going down and
    // the news of it.
    enum Step { kHeld, kUp, kPoll, kPressTold, kReleaseTold };
    // In the first case the poll sees Left held, so the press told afterwards is the one already
    // counted, and the last poll answers false. In the third, the release told in between closes
    // that press; the second tap is therefore new and counts, though Left is up again by the last
    // poll.
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool leftAtLastPoll;
    } cases[] = {
        {"a tap seen held, its messages taken after the poll", {kHeld, kPoll, kPressTold, kUp, kReleaseTold, kPoll}, false},
        {"the same, its release's message not yet taken", {kHeld, kPoll, kPressTold, kUp, kPoll}, false},
        {"a second tap after the first's release was told",
         {kHeld, kPoll, kPressTold, kUp, kReleaseTold, kHeld, kPressTold, kUp, kReleaseTold, kPoll}, true},
        {"a press after a poll that saw the key up", {kPoll, kHeld, kPressTold, kUp, kReleaseTold, kPoll}, true},
        {"a press told before the poll, as messages mostly come", {kHeld, kPressTold, kPoll, kUp, kReleaseTold, kPoll}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReleaseAllKeys();
        // Overwritten at each kPoll step, so only the answer of the last poll is compared.
        bool left = false;
        for (Step step : c.steps) {
            switch (step) {
            case kHeld: FakeSetKey(kKeyLeft, true); break;
            case kUp: FakeSetKey(kKeyLeft, false); break;
            // One step is a whole poll, question and end together, so the next kPoll step starts
            // with fresh answers.
            case kPoll:
                left = KeyDownAtPoll(kKeyLeft);
                EndKeyPoll();
                break;
            case kPressTold: NoteKeyPressed(kKeyLeft); break;
            case kReleaseTold: NoteKeyReleased(kKeyLeft); break;
            }
        }
        EXPECT_EQ(left, c.leftAtLastPoll);
    }
}

TEST_F(KeyState, TheGamesOwnKeysEachHaveASlot)
{
    // A key the game does not know holds nothing, and the pad's A is a key of its own.
    HoldKey(0, 1);
    HoldKey(kKeyPadA, 2);
    // No EndKeyPoll comes between these questions, so all of them are answered within one poll,
    // with both HoldKey calls before it.
    EXPECT_FALSE(KeyDownAtPoll(0));
    EXPECT_TRUE(KeyDownAtPoll(kKeyPadA));
    for (int32_t key : {kKeyEnter, kKeyEscape, kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown})
        EXPECT_FALSE(KeyDownAtPoll(key)) << "key " << key;
}

// A repeat is a second HoldKey by a holder that already has the key. Were it taken as a press, the
// latch would report Down at the second poll although it was let go before.
TEST_F(KeyState, AnAutoRepeatIsNoFreshPress)
{
    HoldKey(kKeyDown, 7);
    EXPECT_TRUE(KeyDownAtPoll(kKeyDown));
    EndKeyPoll();
    HoldKey(kKeyDown, 7);  // the platform repeats the held key
    LetGoOf(7);
    EXPECT_FALSE(KeyDownAtPoll(kKeyDown)) << "let go before this poll, pressed only before the last";
    EndKeyPoll();
}

// A key stays down until its last holder lets go, so releasing one of two physical keys must not
// release the game key.
TEST_F(KeyState, TwoHoldersOfOneKey)
{
    HoldKey(kKeyLeft, 1);  // the arrow
    HoldKey(kKeyLeft, 2);  // and the keypad's 4
    LetGoOf(1);
    EndKeyPoll();
    EXPECT_TRUE(KeyDownAtPoll(kKeyLeft)) << "still held by the other";
    EndKeyPoll();
    LetGoOf(2);
    // The poll before this one has already used up both presses, so only a remaining hold could
    // keep Left down, and holder 2 was the last.
    EXPECT_FALSE(KeyDownAtPoll(kKeyLeft));
    EndKeyPoll();
}

// ---- The focus ----

TEST_F(KeyState, KeysCountOnlyWhileTheWindowHasTheFocus)
{
    // Losing the focus discards holds and presses told by events or notes, and they do not return
    // with it. A key held in the platform's own state is only hidden: the state still says held
    // when the focus is back, so the third case alone ends in true.
    const struct {
        const char* name;
        void (*before)();
        bool leftWhileUnfocused;
        bool leftWhenTheFocusIsBack;
    } cases[] = {
        {"held by an event, then the focus goes", [] { HoldKey(kKeyLeft, 1); }, false, false},
        {"tapped, then the focus goes", [] { HoldKey(kKeyLeft, 1); LetGoOf(1); }, false, false},
        {"held in the platform's state", [] { FakeSetKey(kKeyLeft, true); }, false, true},
        {"pressed, as the platform notes it", [] { FakePressKey(kKeyLeft); FakeReleaseKey(kKeyLeft); },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReleaseAllKeys();
        c.before();
        LoseFocus();
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftWhileUnfocused);
        EndKeyPoll();
        // The focus returns after the poll has ended, because an answer settled within a poll
        // would not change. It also leaves the next case focused.
        GainFocus();
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftWhenTheFocusIsBack);
        EndKeyPoll();
    }
}

// ---- Pads ----

PadState Buttons(std::initializer_list<PadButton> pushed)
{
    // Zero means nothing pushed: stick centred, triggers at rest. Each builder sets only its own
    // controls on top of that.
    PadState state = {};
    for (PadButton button : pushed)
        state.buttons[button] = true;
    return state;
}

// Negative x is left and negative y is up, as the cases below use them, from -32768 to 32767.
PadState Stick(int32_t x, int32_t y)
{
    PadState state = {};
    state.stickX = x;
    state.stickY = y;
    return state;
}

PadState Triggers(int32_t left, int32_t right)
{
    PadState state = {};
    state.leftTrigger = left;
    state.rightTrigger = right;
    return state;
}

// Empties the queue, keeping the order in which the key-downs were queued. Tests also call it just
// to throw away what their preparation caused.
std::vector<int32_t> TakeKeyDowns()
{
    std::vector<int32_t> keys;
    for (int32_t key = 0; TakePadKeyDown(&key);)
        keys.push_back(key);
    return keys;
}

// A complete poll over eight keys: it uses up the presses noted so far. Keys come back in the
// order of the list, which must match the sorted order of KeyDownsOfAPush, since one expected list
// is compared with both. Volume and seek keys are not asked for.
std::vector<int32_t> KeysDownAtPoll()
{
    std::vector<int32_t> keys;
    for (int32_t key : {kKeyEnter, kKeyEscape, kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyPadA})
        if (KeyDownAtPoll(key))
            keys.push_back(key);
    EndKeyPoll();
    return keys;
}

// The key-downs, in key order, of pad 0 pushed to `state` from nothing pushed.
std::vector<int32_t> KeyDownsOfAPush(const PadState& state)
{
    // Key-downs wait in a queue and presses wait for a poll, so both have to be cleared once the
    // pad reads as let go.
    NotePad(0, {});
    TakeKeyDowns();
    KeysDownAtPoll();

    // No poll follows here, so the caller can still check with KeysDownAtPoll what this push
    // holds.
    NotePad(0, state);
    std::vector<int32_t> keyDowns = TakeKeyDowns();
    // Sorting frees the expected lists from the order in which one reading's controls are queued.
    std::sort(keyDowns.begin(), keyDowns.end());
    return keyDowns;
}

TEST_F(KeyState, APadsControlsAreTheGameKeys)
{
    // The dead zone includes its edge: 8192 either way gives nothing, 8193 gives the key. A
    // diagonal past it on both axes gives two keys.
    const struct {
        const char* name;
        PadState state;
        std::vector<int32_t> keys;  // the key-downs, and the keys held at the poll after, in key order
    } cases[] = {
        {"nothing pushed", {}, {}},
        {"D-pad up", Buttons({kPadUp}), {kKeyUp}},
        {"D-pad down", Buttons({kPadDown}), {kKeyDown}},
        {"D-pad left", Buttons({kPadLeft}), {kKeyLeft}},
        {"D-pad right", Buttons({kPadRight}), {kKeyRight}},
        {"A: Enter in the menu, a turn in play", Buttons({kPadA}), {kKeyPadA}},
        {"Start: pause", Buttons({kPadStart}), {kKeySpace}},
        {"Back: Esc", Buttons({kPadBack}), {kKeyEscape}},
        {"two buttons at once", Buttons({kPadLeft, kPadDown}), {kKeyLeft, kKeyDown}},
        {"stick left at the dead zone's edge", Stick(-8192, 0), {}},
        {"stick left just past it", Stick(-8193, 0), {kKeyLeft}},
        {"stick right at the dead zone's edge", Stick(8192, 0), {}},
        {"stick right just past it", Stick(8193, 0), {kKeyRight}},
        {"stick up at the edge", Stick(0, -8192), {}},
        {"stick up just past it", Stick(0, -8193), {kKeyUp}},
        {"stick down at the edge", Stick(0, 8192), {}},
        {"stick down just past it", Stick(0, 8193), {kKeyDown}},
        {"stick full down and left", Stick(-32768, 32767), {kKeyLeft, kKeyDown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> keyDowns = KeyDownsOfAPush(c.state);
        EXPECT_EQ(keyDowns, c.keys) << "key-downs";
        EXPECT_EQ(KeysDownAtPoll(), c.keys) << "held";
    }
}

TEST_F(KeyState, APadsShouldersTurnTheVolumeItsOtherButtonsWatchARecordingAndHoldNoKeyAPollAsksFor)
{
    // The triggers have a threshold of their own: 16384 gives nothing, 16385 the key-down. Keys
    // are listed by number, which puts volume up before volume down whichever shoulder is named
    // first.
    const struct {
        const char* name;
        PadState state;
        std::vector<int32_t> keyDowns;  // in key order
    } cases[] = {
        {"left shoulder: volume down", Buttons({kPadLeftShoulder}), {kKeyVolumeDown}},
        {"right shoulder: volume up", Buttons({kPadRightShoulder}), {kKeyVolumeUp}},
        {"both", Buttons({kPadLeftShoulder, kPadRightShoulder}), {kKeyVolumeUp, kKeyVolumeDown}},
        {"X: a frame back in a recording watched, as ,", Buttons({kPadX}), {kKeyComma}},
        {"Y: a frame on, as .", Buttons({kPadY}), {kKeyPeriod}},
        {"the left stick pressed: to the start, as Home", Buttons({kPadLeftStickPress}), {kKeyHome}},
        {"the right stick pressed: to the end, as End", Buttons({kPadRightStickPress}), {kKeyEnd}},
        {"left trigger at half its travel: nothing", Triggers(16384, 0), {}},
        {"left trigger just past half: 60 s back", Triggers(16385, 0), {kKeyLongSeekBack}},
        {"right trigger pulled all the way: 60 s on", Triggers(0, 32767), {kKeyLongSeekOn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> keyDowns = KeyDownsOfAPush(c.state);
        EXPECT_EQ(keyDowns, c.keyDowns);
        EXPECT_EQ(KeysDownAtPoll(), std::vector<int32_t>{});
    }
}

TEST_F(KeyState, APadPushedAndLetGo)
{
    // A key-down comes from a control going from let go to pushed, judged control by control. The
    // stick at -9000 and then -30000 is past 8192 both times, so that is one push; the D-pad and
    // the stick both pointing left are two controls, so Left is queued twice.
    const struct {
        const char* name;
        std::vector<PadState> readings;  // between two polls, in order
        std::vector<int32_t> keyDowns;
        bool leftAtPoll, leftAtTheNext;
    } cases[] = {
        {"held across readings: one key-down", {Buttons({kPadLeft}), Buttons({kPadLeft})}, {kKeyLeft}, true, true},
        {"pushed and let go before the poll: counts once", {Buttons({kPadLeft}), {}}, {kKeyLeft}, true, false},
        {"pushed twice: two key-downs", {Buttons({kPadLeft}), {}, Buttons({kPadLeft})}, {kKeyLeft, kKeyLeft},
         true, true},
        {"the stick moved within its side: no new key-down", {Stick(-9000, 0), Stick(-30000, 0)}, {kKeyLeft},
         true, true},
        {"the D-pad and the stick both left: two pushes", {Buttons({kPadLeft}), [] {
             PadState both = Buttons({kPadLeft});
             both.stickX = -20000;
             return both;
         }()},
         {kKeyLeft, kKeyLeft}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotePad(0, {});
        TakeKeyDowns();
        KeysDownAtPoll();

        // All the readings fall between two polls, so a push that is over by the last reading is
        // left to the latch to report, once.
        for (const PadState& reading : c.readings)
            NotePad(0, reading);
        EXPECT_EQ(TakeKeyDowns(), c.keyDowns);
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftAtPoll);
        EndKeyPoll();
        EXPECT_EQ(KeyDownAtPoll(kKeyLeft), c.leftAtTheNext);
        EndKeyPoll();
    }
}

TEST_F(KeyState, APadUnpluggedOrUnfocusedHoldsNothing)
{
    // The first pad holds Left; then something happens, and a second pad pushes Down.
    const struct {
        const char* name;
        void (*then)();
        bool firstPadStillRead;  // read again, Left still pushed
        std::vector<int32_t> keyDowns;
        bool downAtPoll;
    } cases[] = {
        {"the first pad unplugged", [] { ForgetPad(0); }, false, {kKeyDown}, true},
        {"the focus goes", [] { LoseFocus(); }, true, {}, false},
        {"the focus goes and comes back", [] { LoseFocus(); GainFocus(); }, true, {kKeyDown}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReleaseAllKeys();
        NotePad(0, Buttons({kPadLeft}));
        // An empty first reading of the second pad makes its later Down a push from a known state.
        NotePad(1, {});
        TakeKeyDowns();
        KeysDownAtPoll();

        c.then();
        // The pad is still pushed as before, so this reading must not pass for a new push, even
        // after the focus has come back.
        if (c.firstPadStillRead)
            NotePad(0, Buttons({kPadLeft}));
        NotePad(1, Buttons({kPadDown}));
        EXPECT_EQ(TakeKeyDowns(), c.keyDowns);
        EXPECT_FALSE(KeyDownAtPoll(kKeyLeft)) << "Left was let go, and is no fresh push";
        EXPECT_EQ(KeyDownAtPoll(kKeyDown), c.downAtPoll);
        EndKeyPoll();
        // One case ends unfocused, and each leaves a pad pushed. Restoring the focus and
        // forgetting both pads gives the next case a clean start.
        GainFocus();
        ForgetPad(0);
        ForgetPad(1);
    }
}

}  // namespace
