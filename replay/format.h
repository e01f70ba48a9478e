// SPDX-License-Identifier: MIT
// The replay file: what crossed the seam in one game, as records in the order the game read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seam/platform.h"

// The header: "LSRP" and the format version; from version 2 on, then the choices the game
// opens with. A header as this build writes it.
constexpr size_t kReplayHeaderBytes = 9;

// What the game opens with from the player's saved files, kept in the header so that a replay
// opens with the same on any machine: the start level (1 to 99), the difficulty (1 to 6) and the
// sound (muted, and the volume in tenths, 0 to 10). A version 1 file opens with these defaults.
struct OpeningChoices {
    int32_t startLevel = 1;
    int32_t difficulty = 1;
    bool muted = false;
    int32_t volumeTenths = 10;

    bool operator==(const OpeningChoices&) const = default;
};

// One game of the best scores as a screen shows it.
struct TableGame {
    int32_t difficulty;  // 1 to 6
    uint32_t score;
    uint32_t level;
    uint32_t rows;       // cleared in the game
    char date[10];       // the day it ended, in UTC: "2026-12-19"
    bool watchable;      // its recording is kept, to be watched
    bool operator==(const TableGame&) const = default;
};

// Ten for each of the six difficulties.
constexpr int32_t kMostTableGames = 60;

// The best scores as the player's files held them when a screen opened: the games, best first
// within each difficulty, and the place the game just over entered at in its difficulty's
// table, 1 to 10, or 0 for none.
struct ScoresTable {
    int32_t enteredPlace;
    int32_t count;
    TableGame games[kMostTableGames];
};

enum class RecordKind { kTick, kKeyState, kMessage, kTable };

// One thing the game read: a tick, the answer for one key, one message, or the best scores (whose
// games ReadTable gives).
struct Record {
    RecordKind kind;
    uint32_t tick;     // kTick
    int32_t key;       // kKeyState
    bool down;         // kKeyState
    Message message;   // kMessage

    bool operator==(const Record&) const = default;
};

// Where reading stands in a replay file's bytes.
struct ReplayCursor {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0;         // of the next record byte
    size_t recordAt = 0;       // of the record last read
    uint32_t lastTick = 0;
    uint32_t repeatsLeft = 0;  // readings of lastTick still to come from the last record byte
};

// kTorn: the bytes end inside a record, as when a recording was cut short while written.
enum class ReadResult { kRecord, kEnd, kTorn, kMalformed };

// Checks the header and leaves the cursor on the first record; on a fault, says what and where.
bool OpenReplay(ReplayCursor& cursor, const uint8_t* bytes, size_t size, std::string* fault);

// The choices the header of a replay that OpenReplay accepted holds.
OpeningChoices ChoicesOfReplay(const uint8_t* bytes, size_t size);

// Reads the next record; at kTorn and kMalformed `fault` says what is wrong and at which byte.
// A torn record leaves the cursor before it, so that reading can go on when more bytes come.
ReadResult ReadRecord(ReplayCursor& cursor, Record* record, std::string* fault);

// How many readings of the last tick come next, before any other record, and passing over
// `count` of them (no more than that many).
uint64_t RepeatsAhead(const ReplayCursor& cursor);
void PassOverRepeats(ReplayCursor& cursor, uint64_t count);

// A replay as it is recorded: the bytes not yet written out, and what the next records build on.
struct ReplayWriter {
    std::vector<uint8_t> bytes;
    bool anyTick = false;
    uint32_t lastTick = 0;
    uint32_t repeats = 0;  // readings of lastTick held back, to be counted in one record
};

void WriteHeader(ReplayWriter& writer, const OpeningChoices& choices);
void WriteTick(ReplayWriter& writer, uint32_t tick);
void WriteKeyState(ReplayWriter& writer, int32_t key, bool down);
void WriteMessage(ReplayWriter& writer, const Message& message);
void WriteTable(ReplayWriter& writer, const ScoresTable& table);
// Copies a record that is not a table's.
void WriteRecord(ReplayWriter& writer, const Record& record);

// The best scores of the kTable record that `cursor` read last.
void ReadTable(const ReplayCursor& cursor, ScoresTable* table);

// A whole replay file of these records, opening with the default choices.
std::vector<uint8_t> ReplayOf(const std::vector<Record>& records);
// Writes the readings held back; the next ones of the same tick start a count of their own.
void WriteHeldRepeats(ReplayWriter& writer);

// Whether a key-down of `key` can be recorded at all: the game's own keys, the sound's included.
bool IsRecordedKey(int32_t key);

// Whether the state of `key` at a poll can be recorded: the keys the rules poll, and a pad's A.
bool IsRecordedKeyState(int32_t key);
