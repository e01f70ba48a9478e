// SPDX-License-Identifier: MIT
// SDL backend of the seam: the millisecond clock, and sleeping until a message or a due tick.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <ctime>

#include "platform/sdl/sdl_backend.h"
#include "seam/game.h"

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

// SDL's own wait counts whole milliseconds from when it starts and wakes up to one late, so
// where the connection cannot be slept on, it stops this far ahead and a sleep to the instant
// does the rest.
constexpr int64_t kLastStretchNs = 2 * kNsPerMs;

// The instant the tick counter reaches `dueTick`: the start of that millisecond. The due tick
// is less than 2^31 ms ahead; one that has passed is now.
int64_t InstantOfTick(uint32_t dueTick)
{
    const int64_t now = MonotonicNs();
    const int64_t nowMs = now / kNsPerMs;
    const auto aheadMs = static_cast<int32_t>(dueTick - static_cast<uint32_t>(nowMs));
    return aheadMs > 0 ? (nowMs + aheadMs) * kNsPerMs : now;
}

// How far past `dueTick` a wait may sleep on: through the passes that change nothing, where the
// wait sleeps on the X connection and no pad must be read at each pass; and no further than the
// tick a held user time must go out by.
uint32_t RestMs(uint32_t dueTick)
{
    if (X11Connection() < 0 || PadsUnwatched())
        return 0;
    const uint32_t restMs = LoopRestMs();
    uint32_t sendTick = 0;
    if (!UserTimeDueTick(&sendTick))
        return restMs;
    const auto untilSendMs = static_cast<int32_t>(sendTick - dueTick);
    return untilSendMs > 0 ? std::min(restMs, static_cast<uint32_t>(untilSendMs)) : 0;
}

void SleepUntil(int64_t dueNs)
{
    const timespec at = TimespecOf(dueNs);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

// The signals that end the game, which it notes when they come and takes at its next pass. From
// the first wait on, they are held back outside the waits, so that one that comes in a pass is
// not lost to a wait that would sleep on: it ends the next wait, which it finds pending.
// Returns the mask a wait lets them through with.
sigset_t HoldBackEndingSignals()
{
    const sigset_t ending = EndingSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&ending, signal) == 1)
            sigdelset(&before, signal);
    return before;
}

// Sleeps on everything that can bring a message on X: the display's connection, what brings a
// pad's news and the quit signals, until the due instant; notes what came. False when all that
// came was the server's word that it has read a picture, or has taken the user time, which ask
// nothing of the game: the sleep goes on.
bool SleepOnDescriptors(int connection, int64_t dueNs, const sigset_t& letThrough)
{
    pollfd watched[1 + kMostPads + 2];
    watched[0] = {connection, POLLIN, 0};
    const int count = 1 + PadDescriptors(watched + 1);
    const int64_t aheadNs = dueNs - MonotonicNs();
    if (aheadNs <= 0)
        return true;
    const timespec timeout = TimespecOf(aheadNs);
    const int ready = ppoll(watched, static_cast<nfds_t>(count), &timeout, &letThrough);
    if (ready <= 0) {
        if (ready < 0)
            NoteArrival(kSignal);
        return true;
    }
    bool padNews = false;
    for (int i = 1; i < count; ++i) {
        if (watched[i].revents == 0)
            continue;
        padNews = true;
        NoteArrival(kPadNews);
        if ((watched[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            StopWatching(watched[i].fd);
    }
    if (watched[0].revents == 0)
        return true;
    NoteX11Readable();
    if (!padNews && ShowsX11Pictures() && !DropX11Completions())
        return false;
    NoteArrival(kDisplayNews);
    return true;
}

// One wait on X, until the due instant or something the game may take; false when the window is
// not on X, having waited for nothing.
bool WaitOnDescriptors(int64_t dueNs)
{
    const int connection = X11Connection();
    if (connection < 0)
        return false;
    static const sigset_t letThrough = HoldBackEndingSignals();
    SendUserTimeHeldTooLong();
    if (X11EventsRead()) {
        NoteArrival(kDisplayNews);
        return true;
    }
    while (!SleepOnDescriptors(connection, dueNs, letThrough)) {
    }
    return true;
}

}  // namespace

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

timespec TimespecOf(int64_t ns)
{
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

uint32_t LiveTickCount()
{
    return RunningRestedPasses() ? RestedPassTick() : static_cast<uint32_t>(MonotonicNs() / kNsPerMs);
}

// Nothing here waits on the game: the system runs everything else meanwhile.
void YieldToPlatform() {}

void WaitForLiveMessage(uint32_t dueTick)
{
    if (TakeRestedWait(dueTick))
        return;
    if (QuitPosted() || EventsMayWait())
        return;
    const uint32_t restMs = RestMs(dueTick);
    const int64_t dueNs = InstantOfTick(dueTick + restMs);
    if (WaitOnDescriptors(dueNs)) {
        if (restMs > 0)
            RunRestedPassesFrom(dueTick, LiveTickCount());
        return;
    }
    // Elsewhere SDL's wait looks at everything itself.
    NoteArrival(kAnything);
    const int64_t coarseMs = (dueNs - kLastStretchNs - MonotonicNs()) / kNsPerMs;
    if (coarseMs > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(coarseMs)) != 0)
        return;
    SleepUntil(dueNs);
}
