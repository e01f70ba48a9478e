// SPDX-License-Identifier: MIT
// The journal: the game's inputs passed on from the backend, recorded to a file, or played back.
#pragma once

#include <cstdint>
#include <string>

// From the next input on, every input is also written to the replay file at `path`.
// False, with the reason, when the file cannot be made.
bool StartRecording(const char* path, std::string* fault);

// From the next input on, every input comes from the replay file at `path`, checked first.
// `paced` keeps the recorded time between readings; otherwise it plays as fast as it can.
// False, with the reason, when the file cannot be read or its header is wrong.
bool StartReplay(const char* path, bool paced, std::string* fault);

// The tick of the last reading, as the game saw it.
uint32_t LastTickRead();

// Back to live inputs: a recording is written out and closed, a replay let go.
void StopJournal();

// Writes out what is recorded so far; the file then ends where the game stands. Called when
// the game ends, and by a backend before it must end the process at once.
void FlushRecording();
