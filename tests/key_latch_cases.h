// SPDX-License-Identifier: MIT
// The key latch as a table: when keys go down and up, against the ticks of the polls, and what
// each poll must see, for the key state (keys/).
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "keys/keys.h"
#include "seam/platform.h"

struct KeyChange {
    uint32_t atMs;
    int32_t key;
    bool down;
};

struct LatchCase {
    const char* name;
    std::vector<KeyChange> changes;
    // Left's answer at the polls at 51, 102, 153 and 204 ms.
    std::vector<bool> leftAtPolls;
};

// The ticks of the polls; every change comes between two of them.
constexpr uint32_t kPollTicks[] = {51, 102, 153, 204};

inline const LatchCase kLatchCases[] = {
    {"never pressed", {}, {false, false, false, false}},
    {"pressed and let go inside one interval: down at the next poll, once",
     {{10, kKeyLeft, true}, {20, kKeyLeft, false}}, {true, false, false, false}},
    {"let go a millisecond after the press", {{60, kKeyLeft, true}, {61, kKeyLeft, false}},
     {false, true, false, false}},
    {"two taps in one interval count once", {{5, kKeyLeft, true}, {6, kKeyLeft, false}, {30, kKeyLeft, true},
                                             {31, kKeyLeft, false}},
     {true, false, false, false}},
    {"a tap in each interval counts at each poll",
     {{10, kKeyLeft, true}, {11, kKeyLeft, false}, {60, kKeyLeft, true}, {61, kKeyLeft, false},
      {110, kKeyLeft, true}, {111, kKeyLeft, false}},
     {true, true, true, false}},
    {"held across one poll", {{40, kKeyLeft, true}, {60, kKeyLeft, false}}, {true, false, false, false}},
    {"held across several polls", {{40, kKeyLeft, true}, {170, kKeyLeft, false}}, {true, true, true, false}},
    {"held from before the first poll to the end", {{1, kKeyLeft, true}}, {true, true, true, true}},
    {"let go just after a poll", {{40, kKeyLeft, true}, {103, kKeyLeft, false}}, {true, true, false, false}},
    {"pressed just after a poll: seen at the next one", {{103, kKeyLeft, true}, {104, kKeyLeft, false}},
     {false, false, true, false}},
    {"another key's tap leaves Left up", {{10, kKeyRight, true}, {20, kKeyRight, false}},
     {false, false, false, false}},
};

// Plays the case's changes through `change` between the polls, each poll asking KeyDownAtPoll as
// PollInput does (Left, then Left again) and ending with EndKeyPoll; gives Left's answers.
template <typename Change>
std::vector<bool> PlayLatchCase(const LatchCase& c, Change change)
{
    std::vector<bool> answers;
    size_t next = 0;
    for (uint32_t pollTick : kPollTicks) {
        for (; next < c.changes.size() && c.changes[next].atMs < pollTick; ++next)
            change(c.changes[next]);
        const bool first = KeyDownAtPoll(kKeyLeft);
        answers.push_back(first && KeyDownAtPoll(kKeyLeft));
        EndKeyPoll();
    }
    return answers;
}
