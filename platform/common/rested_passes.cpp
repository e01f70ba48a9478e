// SPDX-License-Identifier: MIT
// What every backend's wait shares: the bookkeeping of the passes it slept through.
#include "platform/common/rested_passes.h"

namespace {

struct RestedPasses {
    bool running;
    uint32_t tick;      // the one the pass under way reads
    uint32_t wokeTick;  // the wait's end: the first pass that is live again
};
RestedPasses g_rested = {false, 0, 0};

bool Before(uint32_t tick, uint32_t other)
{
    return static_cast<int32_t>(tick - other) < 0;
}

}  // namespace

bool RunRestedPassesFrom(uint32_t dueTick, uint32_t wokeTick)
{
    if (!Before(dueTick, wokeTick))
        return false;
    g_rested = {true, dueTick, wokeTick};
    return true;
}

bool TakeRestedWait(uint32_t dueTick)
{
    if (!g_rested.running)
        return false;
    if (Before(dueTick, g_rested.wokeTick)) {
        g_rested.tick = dueTick;
        return true;
    }
    g_rested.running = false;
    return false;
}

bool RunningRestedPasses() { return g_rested.running; }

uint32_t RestedPassTick() { return g_rested.tick; }
