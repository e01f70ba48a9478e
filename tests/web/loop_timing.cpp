// SPDX-License-Identifier: MIT
// Runs the frame loop on the page's clock for a few seconds with steps that only note the
// time, then again as a game played live runs it, sleeping through the passes that show
// nothing; prints the periods each kept as one line of JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "seam/inputs.h"

namespace {

constexpr uint32_t kRunMs = 5000;
// In the second run every third frame shows something, and each gravity step changes the
// frame after it; polls show nothing.
constexpr size_t kFramesPerChange = 3;

uint32_t g_startTick;
struct Ticks {
    std::vector<uint32_t> frames, polls, gravities;
};
Ticks g_ticks;

void Frame(WindowHandle) { g_ticks.frames.push_back(TickCount()); }
void Poll()
{
    g_ticks.polls.push_back(TickCount());
    if (TickCount() - g_startTick > kRunMs)
        PostQuit(0);
}
void Gravity() { g_ticks.gravities.push_back(TickCount()); }
void IgnoreMessage(const Message&) {}

LoopRest RestOfSteps()
{
    const bool frameChanges = g_ticks.frames.size() % kFramesPerChange == kFramesPerChange - 1;
    return {frameChanges ? StepEffect::kAtOnce : StepEffect::kNothing, StepEffect::kNothing, StepEffect::kShownLater};
}

std::string Json(const char* name, const std::vector<uint32_t>& ticks)
{
    std::string json = std::string("\"") + name + "\": [";
    for (size_t i = 0; i < ticks.size(); ++i)
        json += (i == 0 ? "" : ",") + std::to_string(ticks[i]);
    return json + "]";
}

// The run's ticks as a JSON object, and a fresh start for the next.
std::string RunAndTell(const LoopSteps& steps, int32_t* exitCode)
{
    g_ticks = {};
    g_startTick = TickCount();
    *exitCode = RunFrameLoop(nullptr, steps);
    return "{" + Json("frames", g_ticks.frames) + ", " + Json("polls", g_ticks.polls) + ", " +
           Json("gravity", g_ticks.gravities) + "}";
}

}  // namespace

int main()
{
    g_level = 5;  // gravity every 300 ms
    const LoopSteps steps = {IgnoreMessage, Frame, Poll, Gravity, GravityIntervalMs};
    int32_t exitCode = 0;
    const std::string live = RunAndTell(steps, &exitCode);
    AskRestOfSteps(RestOfSteps);
    const std::string resting = exitCode == 0 ? RunAndTell(steps, &exitCode) : "{}";
    std::printf("{\"live\": %s, \"resting\": %s, \"gravityIntervalMs\": %u}\n", live.c_str(), resting.c_str(),
                GravityIntervalMs());
    return exitCode;
}
