// SPDX-License-Identifier: MIT
// Runs the frame loop on the SDL backend's clock, queue and waits, in its window, for 20 s with
// steps that only note the tick, then prints for each clock how many calls came on the very tick
// the loop that never sleeps would have made them, the mean period, and the processor time.
// With the argument "pad", a (virtual) gamepad is plugged in and open the whole time.
//
// It stands in for the journal, so it sees every tick the loop reads: a clock restarts from the
// reading at the top of the pass after its step ran, and the loop reads the stopped clocks there
// in the order gravity, frame, input, before it takes a message.
#include <sys/resource.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/frame_loop.h"
#include "app/setup.h"
#include "app/viewer.h"
#include "game/playfield.h"
#include "keys/keys.h"
#include "seam/inputs.h"

void SetUpGame(WindowHandle) {}
void FlushRecording() {}
// No replay is watched here.
bool ViewerTakesPressAt(int32_t, int32_t) { return false; }

namespace {

constexpr uint32_t kRunMs = 20000;
constexpr int32_t kLevel = 5;  // gravity every 300 ms

uint32_t g_startTick = 0;
std::vector<uint32_t> g_readsThisPass;

enum Clock { kGravity, kFrame, kInput, kClocks };
const char* const kClockNames[kClocks] = {"gravity", "frames", "polls"};

struct Calls {
    std::vector<uint32_t> at;       // the tick each call was made at
    std::vector<uint32_t> restart;  // the tick its clock restarted from after it
};
Calls g_calls[kClocks];
bool g_ranLastPass[kClocks] = {};

void Note(Clock clock)
{
    g_calls[clock].at.push_back(g_readsThisPass.back());  // the reading that found it due
    g_ranLastPass[clock] = true;
}

void Frame(WindowHandle) { Note(kFrame); }
void Gravity() { Note(kGravity); }
void Poll()
{
    Note(kInput);
    if (g_readsThisPass.back() - g_startTick > kRunMs)
        PostQuit(0);
}
void IgnoreMessage(const Message&) {}

// At the top of a pass: the readings just made for the clocks stopped in the last pass.
void NoteRestarts()
{
    size_t stopped = 0;
    for (bool ran : g_ranLastPass)
        stopped += ran ? 1 : 0;
    size_t reading = g_readsThisPass.size() - stopped;
    for (int clock = 0; clock < kClocks; ++clock) {
        if (!g_ranLastPass[clock])
            continue;
        g_calls[clock].restart.push_back(g_readsThisPass[reading++]);
        g_ranLastPass[clock] = false;
    }
    g_readsThisPass.clear();
}

void Report(Clock clock, uint32_t periodMs)
{
    const Calls& calls = g_calls[clock];
    size_t onTime = 0, late = 0, early = 0;
    for (size_t i = 0; i + 1 < calls.at.size() && i < calls.restart.size(); ++i) {
        const uint32_t due = calls.restart[i] + periodMs;
        onTime += calls.at[i + 1] == due ? 1 : 0;
        late += static_cast<int32_t>(calls.at[i + 1] - due) > 0 ? 1 : 0;
        early += static_cast<int32_t>(calls.at[i + 1] - due) < 0 ? 1 : 0;
    }
    const size_t judged = onTime + late + early;
    const double mean = double(calls.at.back() - calls.at.front()) / double(calls.at.size() - 1);
    std::printf("%-8s %5zu calls, %6.2f%% on the due tick (%zu late, %zu early), "
                "mean period %.2f ms (due %u)\n",
                kClockNames[clock], calls.at.size(), 100.0 * double(onTime) / double(judged), late, early,
                mean, periodMs);
}

}  // namespace

// The journal's four inputs, passed on from the backend and noted.
uint32_t TickCount()
{
    g_readsThisPass.push_back(LiveTickCount());
    return g_readsThisPass.back();
}
bool IsKeyDown(int32_t key) { return KeyDownAtPoll(key); }
bool TakeMessage(Message* message)
{
    NoteRestarts();
    ReadPads();
    return TakeLiveMessage(message);
}
void WaitForMessage(uint32_t dueTick) { WaitForLiveMessage(dueTick); }
void AskToQuit(int32_t exitCode) { PostQuit(exitCode); }

namespace {

// A gamepad plugged in: SDL polls for events every millisecond while one is open, if left to.
void PlugInPad()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    SDL_GameControllerOpen(SDL_JoystickAttachVirtualEx(&desc));
}

}  // namespace

int main(int argc, char** argv)
{
    const bool withPad = argc > 1 && std::strcmp(argv[1], "pad") == 0;
    const WindowHandle window = CreateMainWindow(nullptr, 0, {});
    if (withPad)
        PlugInPad();
    g_level = kLevel;
    g_startTick = LiveTickCount();
    const LoopSteps steps = {IgnoreMessage, Frame, Poll, Gravity, GravityIntervalMs};
    RunFrameLoop(window, steps);
    std::printf("The frame loop alone on this machine, %u s, steps that only note the tick%s:\n",
                kRunMs / 1000, withPad ? ", a gamepad plugged in" : "");
    Report(kFrame, kFrameMs + 1);
    Report(kInput, kInputMs + 1);
    Report(kGravity, GravityIntervalMs() + 1);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::printf("processor time %.0f ms over %u ms\n", cpuMs, kRunMs);
    return 0;
}
