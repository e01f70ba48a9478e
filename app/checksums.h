// SPDX-License-Identifier: MIT
// Checksums of the composed frames of a replay, one line a frame, and the game's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A checksum of red, green and blue bytes: FNV-1a over their 8-byte little-endian words, then
// over the bytes left over.
uint64_t ColourChecksum(const uint8_t* rgb, size_t size);

// Starts the lines of the frames to come. Those of a game played live reach `path` as it is
// played (the file is made now; false, with the reason, when it cannot be), at least every
// quarter of a second; those of a replay are held until its end, so that a replay that cannot be
// played writes none.
bool StartChecksums(const char* path, bool live, std::string* fault);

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
