// SPDX-License-Identifier: MIT
// The journal: the game's inputs passed on from the backend, recorded to a file, or played back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/format.h"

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

// The choices the game opens with: `saved`, from the player's files, when live or recording (and
// then written into the recording's header); a replay's own, from its header. Called by RunGame
// once the journal is started, before anything is read and before the recording's file is made.
OpeningChoices OpeningChoicesThroughJournal(const OpeningChoices& saved);

// The best scores a screen shows: `kept`'s `table`, from the player's files, when live or
// recording (and then written into the recording); a replay's own, from its records, where its
// game had them. Whether there is a table: false when the run keeps no files (`kept` false), or
// where a replay's game had none. Called as the screen opens.
bool TableThroughJournal(bool kept, ScoresTable* table);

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

// ---- The game's recording held whole, for the best scores to keep ----

// From the next input on, every input is held in memory as well, recorded to a file or not, so
// that HeldRecordingWhole can copy the game up to any moment. Nothing in a replay. Called by
// RunGame for a run that keeps the player's files, before the choices pass through the journal.
void HoldRecording();

// The recording held, up to where the game stands and ended there as if its window was closed
// then: a whole replay file. Asked only at the top of a pass, before its message (AtNextMessage),
// where a quit could have come. None when nothing is held.
std::vector<uint8_t> HeldRecordingWhole();

// Calls `step` once, at the top of the next pass, just before its message is taken.
void AtNextMessage(void (*step)());

// Whether `bytes` are a whole replay file, its game ended by its quit; false, with the reason.
bool WholeReplay(const std::vector<uint8_t>& bytes, std::string* fault);

// Sets the game's own journal aside, and plays the whole replay `bytes` at its pace in its place
// from the next input on: nothing of it is recorded, and the game's recording goes on after, its
// clock from the live one. False, with the reason, for bytes that are no whole replay, or while a
// replay plays already. Called to watch a kept game within a game played live.
bool PlayInPlaceOfJournal(std::vector<uint8_t> bytes, std::string* fault);

// Back to the journal set aside, as it was.
void BackToOwnJournal();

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
    // The pass under way as the journal follows it, so that a replay gone back to passes over
    // the same idle passes in bulk as it did the first time.
    bool passAfterBareWait, waited, readingEndsWait, passAtOneTick;
    uint32_t readingsBeforeMessage, readingsAfterMessage;
};
ReplayPlace CurrentReplayPlace();
void ReturnToReplayPlace(const ReplayPlace& place);

// The first and the last tick the replay holds (0 and 0 when it holds none).
uint32_t ReplayFirstTick();
uint32_t ReplayLastTick();

// The tick the next tick reading will give; false when the records hold no more.
bool NextReplayTick(uint32_t* tick);

// The backend's next message, taken without waiting: the pads are read first, and their
// key-downs come before the platform's own messages. Taken by the journal for TakeMessage, and by
// the viewer for the player's messages, which a replay never holds.
bool TakeBackendMessage(Message* message);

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
