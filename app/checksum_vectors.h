// SPDX-License-Identifier: MIT
// The checksum's whole rounds of its eight lanes in vector instructions, where the build and the
// processor have them: each leaves exactly the lanes the scalar rounds leave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/checksums.h"

constexpr int32_t kChecksumLanes = 8;

// The eight lanes, and how many words they have taken.
struct ChecksumLanes {
    uint64_t lane[kChecksumLanes];
    uint64_t words;
};

// Takes `rows` rows of `rounds` rounds of 16 pixels of four bytes each, the first row at `first`
// and each after the one before by `stride` bytes: two pixels to a word, word i of a round to
// lane i, as the lanes stand at the start of a round. Where `rowStarts` is given, notes in
// rowStarts[y] the lanes as row y begins. The lanes stay in registers from row to row, so that a
// frame's rows go at the pace of its rounds.
using TakeWholeRows = void (*)(ChecksumLanes& lanes, const uint8_t* first, ptrdiff_t stride, int32_t rows,
                               int32_t rounds, ChecksumLanes* rowStarts);

// The rows of `code` for pixels laid blue, green, red, spare (or, with `redFirst`, red, green,
// blue, alpha); null where this build or this processor has no such code.
TakeWholeRows VectorRows(ChecksumCode code, bool redFirst);
