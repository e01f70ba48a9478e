// SPDX-License-Identifier: MIT
// The frame loop against a scripted clock and message queue: it must call the three operations
// at the same ticks and in the same order as the loop that never sleeps, and tell each wait how
// far it may sleep on through passes that show nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "platform/fake/fake_platform.h"
#include "seam/inputs.h"

namespace {

struct Call {
    char what;  // D draw, P poll, G gravity, M message
    uint32_t tick;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) { return out << c.what << "@" << c.tick; }

struct Script {
    const char* name;
    uint64_t startMs;
    std::vector<uint64_t> keyDownsAtMs;   // after the start
    int32_t stallOnFrame;                 // this DrawFrame call (from 1) takes stallMs; 0 none
    uint64_t stallMs;
    int32_t levelUpOnGravity;             // this GravityTick call raises the level by 4; 0 none
    uint64_t quitAtMs;
};

// The recording operations; the script says which of them stall or raise the level.
const Script* g_script;
std::vector<Call> g_calls;
int32_t g_frames, g_gravities;

void Record(char what) { g_calls.push_back({what, TickCount()}); }

void Draw(WindowHandle)
{
    Record('D');
    if (++g_frames == g_script->stallOnFrame)
        FakeAdvance(g_script->stallMs);
}
void Poll() { Record('P'); }
void Gravity()
{
    Record('G');
    if (++g_gravities == g_script->levelUpOnGravity)
        g_level += 4;
}
void Handle(const Message&) { Record('M'); }

const LoopSteps kRecordingSteps = {Handle, Draw, Poll, Gravity, GravityIntervalMs};

// The loop exactly as the game first had it: it never sleeps. Time passes only in its idle
// passes, a millisecond each, which is as fine as the tick counter can tell.
int32_t SpinningLoop(const LoopSteps& steps)
{
    uint32_t gravityClock = 0, frameClock = 0, inputClock = 0;
    for (;;) {
        if (gravityClock == 0) gravityClock = TickCount();
        if (frameClock == 0) frameClock = TickCount();
        if (inputClock == 0) inputClock = TickCount();
        Message message;
        const bool handled = TakeMessage(&message);
        if (handled && message.kind == MessageKind::kQuit)
            return message.value;
        if (handled)
            steps.handleMessage(message);
        bool ran = false;
        if (TickCount() - frameClock > 33) { steps.drawFrame(nullptr); frameClock = 0; ran = true; }
        if (TickCount() - inputClock > 50) { steps.pollInput(); inputClock = 0; ran = true; }
        if (TickCount() - gravityClock > steps.gravityIntervalMs()) { steps.gravityTick(); gravityClock = 0; ran = true; }
        if (!handled && !ran)
            FakeAdvance(1);
    }
}

std::vector<Call> RunScript(const Script& script, bool waiting, int32_t* exitCode)
{
    g_script = &script;
    g_calls.clear();
    g_frames = g_gravities = 0;
    g_level = 1;
    g_difficulty = 1;
    FakeClearMessages();
    FakeSetTime(script.startMs);
    for (uint64_t at : script.keyDownsAtMs)
        FakeQueueKeyDown(script.startMs + at, 65);
    FakeQueueQuit(script.startMs + script.quitAtMs, 7);
    *exitCode = waiting ? RunFrameLoop(nullptr, kRecordingSteps) : SpinningLoop(kRecordingSteps);
    return g_calls;
}

constexpr uint64_t kWrap = uint64_t{1} << 32;

const Script kScripts[] = {
    {"a quiet run", 1000, {}, 0, 0, 0, 3200},
    {"three messages at once", 1000, {10, 10, 10}, 0, 0, 0, 400},
    {"messages waiting when the frame clock is due", 1000, {34, 34, 34, 51}, 0, 0, 0, 400},
    {"a long stall in a frame", 1000, {}, 2, 5000, 0, 9000},
    {"the gravity interval shortens at a level-up", 1000, {}, 0, 0, 1, 4000},
    {"a frame due at a tick of exactly 0", kWrap - 34, {}, 0, 0, 0, 400},
    {"gravity due at a tick of exactly 0", kWrap - 1501, {700}, 0, 0, 0, 3200},
    {"the counter wraps mid-run", kWrap - 1000, {900, 1100}, 0, 0, 0, 4000},
};

TEST(FrameLoop, WaitingLoopCallsAtTheSameTicksAsTheSpinningLoop)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        int32_t spinningExit = 0, waitingExit = 0;
        const std::vector<Call> spinning = RunScript(script, false, &spinningExit);
        const std::vector<Call> waiting = RunScript(script, true, &waitingExit);
        EXPECT_GT(spinning.size(), 5u);
        EXPECT_EQ(waiting, spinning);
        EXPECT_EQ(waitingExit, 7);
        EXPECT_EQ(spinningExit, 7);
    }
}

TEST(FrameLoop, PeriodsCountFromThePassAfterTheCall)
{
    // Started at 1000: frames after more than 33 ms, polls after more than 50, gravity at
    // level 1 and Easy after more than 1500; frame before poll when both fall on one tick.
    const Script quiet = {"quiet", 1000, {}, 0, 0, 0, 1600};
    int32_t exitCode = 0;
    const std::vector<Call> calls = RunScript(quiet, true, &exitCode);
    const std::vector<Call> firstCalls(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(firstCalls, (std::vector<Call>{{'D', 1034}, {'P', 1051}, {'D', 1068}, {'D', 1102},
                                              {'P', 1102}, {'D', 1136}}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call{'G', 2501}), 1);
}

TEST(FrameLoop, AfterAStallEachOperationRunsOnce)
{
    const Script stall = {"stall", 1000, {}, 2, 5000, 0, 7000};
    int32_t exitCode = 0;
    const std::vector<Call> calls = RunScript(stall, true, &exitCode);
    // The second frame, at 1068, stalls until 6068; the pass goes on with the poll and the
    // gravity step at that tick, each once.
    std::vector<Call> atStallEnd;
    for (const Call& c : calls)
        if (c.tick == 6068)
            atStallEnd.push_back(c);
    EXPECT_EQ(atStallEnd, (std::vector<Call>{{'P', 6068}, {'G', 6068}}));
}

// Each clock started so long before a wait at tick 10000, what each operation would do, and how
// far past the next due tick the wait may sleep on. Started 10, 20 and 0 ms before, the frame is
// due in 24 ms, the poll in 31 and gravity in 1501 (level 1, Easy).
struct RestCase {
    const char* name;
    uint32_t frameAgoMs, pollAgoMs, gravityAgoMs;
    LoopRest rest;
    uint32_t restMs;
};

constexpr StepEffect kNothing = StepEffect::kNothing, kLater = StepEffect::kShownLater, kNow = StepEffect::kAtOnce;

const RestCase kRestCases[] = {
    {"nothing shows: the longest rest", 10, 20, 0, {kNothing, kNothing, kNothing}, 250},
    {"a frame that changes: none", 10, 20, 0, {kNow, kNothing, kNothing}, 0},
    {"a poll that stops a sound: to the poll", 10, 20, 0, {kNothing, kNow, kNothing}, 7},
    {"a poll that moves the piece: to the frame after it, 58 ms on", 10, 20, 0, {kNothing, kLater, kNothing}, 34},
    {"a poll on the frame's tick: the frame before it shows nothing", 10, 27, 0, {kNothing, kLater, kNothing}, 34},
    {"gravity 1.5 s on: the longest rest", 10, 20, 0, {kNothing, kNothing, kLater}, 250},
    {"gravity before the frame: to the frame, 13 ms past gravity", 10, 20, 1490, {kNothing, kNothing, kLater}, 13},
};

LoopRest g_rest;
LoopRest AskedRest() { return g_rest; }
uint32_t g_restToldMs;
void NoteRestTold() { g_restToldMs = LoopRestMs(); }

TEST(FrameLoop, AWaitMaySleepOnToThePassThatShowsSomething)
{
    g_level = 1;
    g_difficulty = 1;
    AskRestOfSteps(AskedRest);
    FakeOnWait(NoteRestTold);
    for (const RestCase& c : kRestCases) {
        SCOPED_TRACE(c.name);
        g_rest = c.rest;
        FakeClearMessages();
        FakeSetTime(10000);
        LoopClocks clocks = {10000 - c.gravityAgoMs, 10000 - c.frameAgoMs, 10000 - c.pollAgoMs};
        int32_t exitCode = 0;
        ASSERT_FALSE(RunLoopPass(nullptr, kRecordingSteps, clocks, &exitCode));
        EXPECT_EQ(g_restToldMs, c.restMs);
        EXPECT_EQ(LoopRestMs(), 0u);  // told only while the wait lasts
    }
    AskRestOfSteps(nullptr);
    FakeOnWait(nullptr);
}

TEST(FrameLoop, QuitEndsThePassBeforeAnyOperation)
{
    const Script quitAtFrame = {"quit when a frame is due", 1000, {}, 0, 0, 0, 34};
    int32_t exitCode = 0;
    const std::vector<Call> calls = RunScript(quitAtFrame, true, &exitCode);
    EXPECT_EQ(calls, std::vector<Call>{});
    EXPECT_EQ(exitCode, 7);
}

}  // namespace
