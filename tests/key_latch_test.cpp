// SPDX-License-Identifier: MIT
// The key latch over the fake seam: presses and releases at their times, polls at theirs.
#include <gtest/gtest.h>

#include "key_latch_cases.h"
#include "platform/fake/fake_platform.h"

namespace {

void Change(const KeyChange& change)
{
    if (change.down)
        FakePressKey(change.key);
    else
        FakeReleaseKey(change.key);
}

TEST(KeyLatch, FakeSeamSeesEachPressAtTheNextPoll)
{
    for (const LatchCase& c : kLatchCases) {
        SCOPED_TRACE(c.name);
        FakeReleaseAllKeys();
        EndKeyPoll();
        EXPECT_EQ(PlayLatchCase(c, Change), c.leftAtPolls);
    }
}

}  // namespace
