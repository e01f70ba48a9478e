// SPDX-License-Identifier: MIT
// The journal: the game's inputs passed on from the backend, recorded to a file, or played back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whether an output can go to `path`: `-` (standard output), a folder that is there, and in it
// a file that is not a folder; with `newFile`, a name that is free, or a device or a pipe. False,
// with the reason. Asked of every output before the window is made: the run goes ahead only if
// all of them can be written.
bool CheckOutputName(const char* path, bool newFile, std::string* fault);

// Whether two names lead to one file, by what the system knows the file by (never its name
// alone): `-` is standard output where `written`, standard input elsewhere. Names of which
// neither is there yet are one file when they are one path.
bool OneFile(const char* first, bool firstWritten, const char* second, bool secondWritten);

// From the next input on, every input is also recorded for a new replay file at `path` (`-`
// for standard output), header first. The file is made by OpenRecordingFile; until then the
// records wait.
void BeginRecording(const char* path);

// Makes the recording's file, in the same step that finds the name free: a file already there
// is never written over; a device or a pipe is written to. Writes what waits. False, with the
// reason, when the file cannot be made. Called once the window is made.
bool OpenRecordingFile(std::string* fault);

// Closes the recording's file and takes away the file it made: another output of the run was
// refused after all, and a refused run makes no file.
void DiscardRecordingFile();

// BeginRecording and OpenRecordingFile at once, where no window comes between; back to live
// inputs when the file cannot be made.
bool StartRecording(const char* path, std::string* fault);

// From the next input on, every input comes from the replay file at `path` (`-` for standard
// input), read and checked first. `paced` keeps the recorded time between readings; otherwise it plays as fast as it can.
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

// FlushRecording (seam/game.h) writes out what is recorded so far. The journal calls it itself
// at the top of the first pass a quarter of a second after the last time, and at the quit message.

// The bytes that make a copy of the recording, written out just now between two passes, a whole
// recording while the game goes on: the platform's close, taken at the top of the next pass. None
// when nothing is being recorded, or the recording has its end already.
std::vector<uint8_t> EndOfRecordingCopy();

// The system's reason why `path` could not be opened or read, `error` being errno: in the same
// words on every system, so a folder is "Is a directory" where Windows only denies access.
std::string WhyFileFails(const char* path, int error);

// Whether the recording failed to reach its file whole: the player was told at once, with the
// system's reason, and the file ends where the failed write began.
bool RecordingFailed();
