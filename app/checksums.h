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

// The codes that compute the checksum, each giving exactly the same values: the scalar code,
// which every build has; SSE2, which every x86-64 processor has; and AVX2, where the processor
// has it. ColourChecksum takes the last of them that this build on this processor has.
enum class ChecksumCode { kScalar, kSse2, kAvx2 };

// Whether this build on this processor has `code`.
bool HasChecksumCode(ChecksumCode code);

// ColourChecksum computed by `code`, one that this build on this processor has.
uint64_t ColourChecksumBy(ChecksumCode code, const PixelRows& pixels, int32_t width, int32_t height);

// ColourChecksum of a frame whose rows above `firstChangedRow` are those of the frame this was
// last called for: those rows are taken from what was kept of that one, where it had the same
// size and layout, and the rest read.
uint64_t NextFrameChecksum(const PixelRows& pixels, int32_t width, int32_t height, int32_t firstChangedRow);

// Starts the lines of the frames to come, for `path` (`-` for standard output). Those of a game
// played live reach the file as it is played, once OpenLiveChecksums has made it, at least every
// quarter of a second; those of a replay are held until its end, so that a replay that cannot
// be played writes none.
void StartChecksums(const char* path);

// Makes the file of a live game's lines, with the lines held so far; false, with the reason,
// when it cannot be made. Called once the window is made.
bool OpenLiveChecksums(std::string* fault);

// Notes the back buffer's checksum as frame `frame`, composed at `tick`.
void NoteFrameChecksum(uint32_t frame, uint32_t tick);

// The last line: the game's end with its score and level, or where a recording cut short ends.
std::string ScoreLine(uint32_t score, uint32_t level);
std::string CutLine(size_t byte, uint32_t tick);

// Writes the lines not yet written and `lastLine`, and closes the file; false, with the reason,
// when the file cannot be written.
bool EndChecksums(const std::string& lastLine, std::string* fault);

// Whether the lines of a live game failed to reach their file: the player was told at once.
bool LiveChecksumsFailed();
