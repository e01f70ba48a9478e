// SPDX-License-Identifier: MIT
// The checksum's whole rounds of its eight lanes in vector instructions, where the build and the
// processor have them: each leaves exactly the lanes the scalar rounds leave.
#pragma once

#include <cstdint>

#include "app/checksums.h"

// Takes `rounds` rounds of 16 pixels of four bytes from `at`: two pixels to a word, word i of a
// round to lane i.
using TakeRounds = void (*)(uint64_t* lanes, const uint8_t* at, int32_t rounds);

// The rounds of `code` for pixels laid blue, green, red, spare (or, with `redFirst`, red, green,
// blue, alpha); null where this build or this processor has no such code.
TakeRounds VectorRounds(ChecksumCode code, bool redFirst);
