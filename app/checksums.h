// SPDX-License-Identifier: MIT
// Checksums of the composed frames of a replay, one line a frame, and the game's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A checksum of red, green and blue bytes: FNV-1a over their 8-byte little-endian words, then
// over the bytes left over.
uint64_t ColourChecksum(const uint8_t* rgb, size_t size);

// Notes the back buffer's checksum as frame `frame`, composed at `tick`.
void NoteFrameChecksum(uint32_t frame, uint32_t tick);

// Writes the frames' lines and a last line with the score and the level; false, with the
// reason, when the file cannot be written.
bool WriteChecksums(const char* path, uint32_t score, uint32_t level, std::string* fault);
