// SPDX-License-Identifier: MIT
// The passes a backend's wait slept through: which run after it, at which ticks, and when the
// clock is live again, across the tick counter's wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/rested_passes.h"

namespace {

struct RestedCase {
    const char* name;
    uint32_t dueTick;    // the pass the wait was for
    uint32_t wokeTick;   // the live tick count when it woke
    std::vector<uint32_t> nextDueTicks;  // the passes after it, in order, each due at its tick
    std::vector<uint32_t> ticksRead;     // the tick each slept-through pass reads, the first's included
};

const RestedCase kCases[] = {
    {"woken on the due tick: nothing slept through", 100, 100, {134}, {}},
    {"woken before the due tick", 100, 90, {134}, {}},
    {"a menu's slow step slept through to the next change", 100, 205, {134, 168, 202, 236},
     {100, 134, 168, 202}},
    {"a pass due on the tick the wait woke at is live", 100, 168, {134, 168}, {100, 134}},
    {"the tick counter wraps while asleep", 0xFFFF'FFF0, 0x20, {0x12, 0x34}, {0xFFFF'FFF0, 0x12}},
};

TEST(RestedPasses, RunAtTheTicksTheyWouldHaveHadThenTheClockIsLive)
{
    for (const RestedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> read;
        if (RunRestedPassesFrom(c.dueTick, c.wokeTick)) {
            ASSERT_TRUE(RunningRestedPasses());
            read.push_back(RestedPassTick());
        }
        for (uint32_t due : c.nextDueTicks) {
            if (!TakeRestedWait(due))
                break;
            read.push_back(RestedPassTick());
        }
        EXPECT_EQ(read, c.ticksRead);
        EXPECT_FALSE(RunningRestedPasses());
        EXPECT_FALSE(TakeRestedWait(c.dueTick + 1000)) << "a live wait after the passes ran";
    }
}

}  // namespace
