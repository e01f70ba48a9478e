// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the clock, the message queue, the wait and the quit message.
#include <algorithm>
#include <deque>

#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

// A wait for a message counts in whole milliseconds and wakes after its time (under Wine mostly
// 0.2 to 1.2 ms after). So it ends this long before the due instant, and the rest is slept with
// a call that is not rounded to milliseconds.
constexpr int64_t kWaitLeadUs = 1250;

// Messages the window procedure has for the game; a modal loop inside one dispatch (a drag, say)
// may leave several.
std::deque<Message> g_forTheGame;

// Whether the queue may hold a message not yet looked at: until a look finds none, and again
// once a wait ends for one. A pass after a frame, say, does not ask the queue, since every look
// is a system call (under Wine, a call to its server): what came meanwhile ends the next wait.
bool g_queueMayHold = true;

int64_t CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

const int64_t g_frequency = CounterFrequency();

int64_t CounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Whole milliseconds at a counter reading, and the first reading that shows a millisecond.
int64_t MsAt(int64_t counter)
{
    return counter / g_frequency * 1000 + counter % g_frequency * 1000 / g_frequency;
}
int64_t CounterAtMs(int64_t ms)
{
    return ms / 1000 * g_frequency + (ms % 1000 * g_frequency + 999) / 1000;
}

// The counter reading at which LiveTickCount first reads `tick`, taking the nearer of the
// readings, behind or ahead, that wrap to it.
int64_t CounterAtTick(uint32_t tick)
{
    const int64_t nowMs = MsAt(CounterNow());
    return CounterAtMs(nowMs + static_cast<int32_t>(tick - static_cast<uint32_t>(nowMs)));
}

// A time from now in the 100 ns units of timers, rounded up so that it never ends early.
LARGE_INTEGER FromNow(int64_t counts)
{
    LARGE_INTEGER interval;
    interval.QuadPart = -((counts * 10000000 + g_frequency - 1) / g_frequency);
    return interval;
}

// Sleeps until a message waits or, in whole milliseconds, no later than the counter reaches
// `endAt`; true when it was the time. Its own timeout, not a timer set for each wait, which
// would be one more system call every time.
bool WaitForMessageOrCounter(int64_t endAt)
{
    const int64_t ahead = endAt - CounterNow();
    if (ahead <= 0)
        return true;
    const auto wholeMs = static_cast<DWORD>(ahead * 1000 / g_frequency);
    return MsgWaitForMultipleObjectsEx(0, nullptr, wholeMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT;
}

void SleepUntilCounter(int64_t dueAt)
{
    for (int64_t ahead = dueAt - CounterNow(); ahead > 0; ahead = dueAt - CounterNow()) {
        LARGE_INTEGER interval = FromNow(ahead);
        NtDelayExecution(FALSE, &interval);
    }
}

// How far past `dueTick` a wait may sleep on: through the passes that change nothing, while the
// pads may go unread. Those passes are told the keys as they were held when the wait began,
// since any change to them ends it; and so is the reckoning of how far they reach.
uint32_t RestMs(uint32_t dueTick)
{
    const uint32_t padsMs = MsPadsMayGoUnread(dueTick);
    if (padsMs == 0)
        return 0;
    AnswerKeysAsKnown(true);
    const uint32_t restMs = LoopRestMs();
    AnswerKeysAsKnown(false);
    return std::min(padsMs, restMs);
}

}  // namespace

void PassToGame(Message message) { g_forTheGame.push_back(message); }

// GetTickCount moves in steps of 10 to 16 ms, which would stretch the 34 and 51 ms periods;
// the performance counter gives whole milliseconds as they pass.
uint32_t LiveTickCount()
{
    return RunningRestedPasses() ? RestedPassTick() : static_cast<uint32_t>(MsAt(CounterNow()));
}

void PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool TakeLiveMessage(Message* message)
{
    if (RunningRestedPasses())
        return false;
    if (g_forTheGame.empty()) {
        MSG platformMessage;
        if (!g_queueMayHold)
            return false;
        if (PeekMessageA(&platformMessage, nullptr, 0, 0, PM_REMOVE) == 0) {
            g_queueMayHold = false;
            return false;
        }
        // The game quits with 0 alone: a code another program posted is not the game's, and
        // a recording holding it would be refused as damaged when played back.
        if (platformMessage.message == WM_QUIT) {
            *message = {MessageKind::kQuit, 0};
            return true;
        }
        TranslateMessage(&platformMessage);
        DispatchMessageA(&platformMessage);
    }
    if (g_forTheGame.empty()) {
        *message = {MessageKind::kOther, 0};
        return true;
    }
    *message = g_forTheGame.front();
    g_forTheGame.pop_front();
    return true;
}

// Input-available wakes on messages already in the queue too: one message a pass leaves some,
// and the passes since the last look may have left others. The last stretch, shorter than the
// wait's lead, is slept without looking at the queue: a message arriving then waits for the due
// pass, which follows at once.
// The window's messages wait in its queue until the game takes them: nothing waits on it.
void YieldToPlatform() {}

void WaitForLiveMessage(uint32_t dueTick)
{
    if (TakeRestedWait(dueTick) || !g_forTheGame.empty())
        return;
    const uint32_t restMs = RestMs(dueTick);
    const int64_t dueAt = CounterAtTick(dueTick + restMs);
    if (WaitForMessageOrCounter(dueAt - kWaitLeadUs * g_frequency / 1000000))
        SleepUntilCounter(dueAt);
    else
        g_queueMayHold = true;
    if (restMs > 0)
        RunRestedPassesFrom(dueTick, LiveTickCount());
}
