// SPDX-License-Identifier: MIT
// The journal: the game's inputs passed on from the backend, recorded to a file, or played back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/format.h"

// From the next input on, every input is also written to a new replay file at `path`, whose
// header is written at once. A file already there is never written over; a device or a pipe is
// written to. False, with the reason, when the file cannot be made.
bool StartRecording(const char* path, std::string* fault);

// From the next input on, every input comes from the replay file at `path`, read and checked
// first. `paced` keeps the recorded time between readings; otherwise it plays as fast as it can.
// False, with the reason, when the file cannot be read, is malformed, or is larger than any game.
bool StartReplay(const char* path, bool paced, std::string* fault);

// Where a replay that was cut short ends (its game killed while it was recorded, say): the byte
// after its last whole record, the last tick it holds, and the time from its first tick to it.
struct ReplayCut {
    size_t byte;
    uint32_t tick;
    uint32_t gameMs;
};

// A replay cut short plays to its last whole record. There `noteCut` is called, which may end
// the process itself; otherwise it ends with one line on standard error and exit code 3.
void OnReplayCut(void (*noteCut)(const ReplayCut& cut));

// The tick of the last reading, as the game saw it.
uint32_t LastTickRead();

// Back to live inputs: a recording is written out and closed, a replay let go.
void StopJournal();

// Writes out what is recorded so far; the file then ends where the game stands. The journal
// does so itself at the top of the first pass a quarter of a second after the last time, and at
// the quit message; a backend calls it before it must end the process at once.
void FlushRecording();

// The bytes that make a copy of the recording, written out just now between two passes, a whole
// recording while the game goes on: the platform's close, taken at the top of the next pass. None
// when nothing is being recorded, or the recording has its end already.
std::vector<uint8_t> EndOfRecordingCopy();

// The file the game is recorded to: --record's, or the one a replay taken over records on into;
// empty when none is.
const std::string& RecordingPath();

// The system's reason why `path` could not be opened or read, `error` being errno: in the same
// words on every system, so a folder is "Is a directory" where Windows only denies access.
std::string WhyFileFails(const char* path, int error);

// Whether the recording failed to reach its file whole: the player was told at once, with the
// system's reason, and the file ends where the failed write began.
bool RecordingFailed();

// ---- For the replay viewer, which plays a recording back at a pace of its own and seeks ----

// Where a replay stands in its records, to be gone back to.
struct ReplayPlace {
    ReplayCursor cursor;
    uint32_t lastTick;
    bool ranOut;
};
ReplayPlace CurrentReplayPlace();
void ReturnToReplayPlace(const ReplayPlace& place);

// The first and the last tick the replay holds (0 and 0 when it holds none).
uint32_t ReplayFirstTick();
uint32_t ReplayLastTick();

// The tick the next tick reading will give; false when the records hold no more.
bool NextReplayTick(uint32_t* tick);

// Watched in the viewer: a live message taken while a paced tick waits is kept for the viewer,
// to take with TakeKeptMessage, and the waits of the ticks after it are left out until it is.
void KeepMessagesWhilePaced();
bool TakeKeptMessage(Message* message);

// A paced replay's time from the last tick read on, at `times` over `over` the recorded pace.
void PaceReplayFromHere(uint32_t times, uint32_t over);

// Whether a replay keeps its recorded time (StartReplay's `paced`), or plays as fast as it can.
void PaceReplay(bool paced);
bool ReplayIsPaced();

// While `soft`, a replay whose records run out ends nothing: from there each reading gives the
// last tick, keys up and no message, and ReplayRanOut says so, for the viewer to go back to a
// place before.
void LetReplayRunOut(bool soft);
bool ReplayRanOut();

// From here on the replay is the player's game: recorded to a new file at `path` (never over
// one already there), which starts with the replay's records up to where it stands, its clock
// going on from the replay's time. False, with the reason, when the file cannot be made.
bool TakeOverReplay(const char* path, std::string* fault);

// A key-down message's value with the flag kKeyWithShift taken off: the rules never see it.
int32_t WithoutShift(int32_t key);
