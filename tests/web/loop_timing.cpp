// SPDX-License-Identifier: MIT
// Runs the frame loop on the page's clock for a few seconds with steps that only note the
// time, then prints the periods it kept as one line of JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "game/playfield.h"
#include "seam/inputs.h"

namespace {

constexpr uint32_t kRunMs = 5000;
uint32_t g_startTick;
std::vector<uint32_t> g_frames, g_polls, g_gravities;

void Frame(WindowHandle) { g_frames.push_back(TickCount()); }
void Poll()
{
    g_polls.push_back(TickCount());
    if (TickCount() - g_startTick > kRunMs)
        PostQuit(0);
}
void Gravity() { g_gravities.push_back(TickCount()); }
void IgnoreMessage(const Message&) {}

std::string Ticks(const char* name, const std::vector<uint32_t>& ticks)
{
    std::string json = std::string("\"") + name + "\": [";
    for (size_t i = 0; i < ticks.size(); ++i)
        json += (i == 0 ? "" : ",") + std::to_string(ticks[i]);
    return json + "]";
}

}  // namespace

int main()
{
    g_level = 5;  // gravity every 300 ms
    g_startTick = TickCount();
    const LoopSteps steps = {IgnoreMessage, Frame, Poll, Gravity, GravityIntervalMs};
    const int exitCode = RunFrameLoop(nullptr, steps);
    std::printf("{%s, %s, %s, \"gravityIntervalMs\": %u}\n", Ticks("frames", g_frames).c_str(),
                Ticks("polls", g_polls).c_str(), Ticks("gravity", g_gravities).c_str(), GravityIntervalMs());
    return exitCode;
}
