// SPDX-License-Identifier: MIT
// Checksums of the composed frames of a replay, one line a frame, and the game's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "seam/platform.h"

// The name each checksum line gives its checksum by.
extern const char* const kChecksumName;

// A checksum of the colours of `width` x `height` pixels. Each pixel is the number 0x00RRGGBB;
// each row, from the top, is taken two pixels at a time (the left one in the low 32 bits, a
// last one of an odd row alone) as 64-bit words, and the words, counted from the first, go in
// turn to eight lanes, each of which takes a word as lane = (lane ^ word) * K. The lanes start
// from eight seeds and are folded together at the end with the count of words. The lanes do not
// wait on each other, so it runs at the speed the pixels are read.
uint64_t ColourChecksum(const PixelRows& pixels, int32_t width, int32_t height);

// Notes the back buffer's checksum as frame `frame`, composed at `tick`.
void NoteFrameChecksum(uint32_t frame, uint32_t tick);

// Writes the frames' lines and a last line with the score and the level; false, with the
// reason, when the file cannot be written.
bool WriteChecksums(const char* path, uint32_t score, uint32_t level, std::string* fault);
