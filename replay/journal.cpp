// SPDX-License-Identifier: MIT
// The journal: TickCount, IsKeyDown, TakeMessage and WaitForMessage over the backend's own inputs.
// Live, they pass the backend's answers on; recording, they write each answer down as well;
// replaying, the answers come from the file and the backend's are not asked for.
#include "replay/journal.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "keys/keys.h"
#include "replay/format.h"
#include "seam/inputs.h"

namespace {

enum class Mode { kLive, kRecording, kReplaying };

Mode g_mode = Mode::kLive;
uint32_t g_lastTick = 0;

// Recording: the file, and the records not yet written to it.
std::FILE* g_recording = nullptr;
ReplayWriter g_writer;
constexpr size_t kWriteEveryBytes = 4096;

// Replaying: the whole file, where it stands, and how the recorded time maps onto the live.
std::string g_replayPath;
std::vector<uint8_t> g_replay;
ReplayCursor g_cursor;
bool g_paced = false;
bool g_pacingStarted = false;
uint32_t g_firstRecordedTick = 0;
uint32_t g_firstLiveTick = 0;

void WriteSome()
{
    if (g_writer.bytes.size() >= kWriteEveryBytes)
        FlushRecording();
}

// A replay that cannot go on: one line on standard error and exit code 2, nothing else written.
[[noreturn]] void StopReplay(const std::string& fault)
{
    std::fprintf(stderr, "Lodestack: %s: %s\n", g_replayPath.c_str(), fault.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

Record NextRecord(const char* expected)
{
    Record record{};
    std::string fault;
    switch (ReadRecord(g_cursor, &record, &fault)) {
    case ReadResult::kRecord: return record;
    case ReadResult::kMalformed: StopReplay(fault);
    case ReadResult::kEnd: break;
    }
    StopReplay(std::string("the recording ends mid-game, where ") + expected + " was due, at byte " +
               std::to_string(g_cursor.offset));
}

// What the next record is, without taking it.
bool NextIsMessage()
{
    ReplayCursor ahead = g_cursor;
    Record record{};
    std::string fault;
    return ReadRecord(ahead, &record, &fault) == ReadResult::kRecord &&
           record.kind == RecordKind::kMessage;
}

[[noreturn]] void WrongRecord(const char* expected)
{
    StopReplay(std::string("corrupted: ") + expected + " was due at byte " +
               std::to_string(g_cursor.recordAt));
}

bool IsWholeFile(ReplayCursor cursor, std::string* fault)
{
    Record record{};
    ReadResult result = ReadResult::kRecord;
    while ((result = ReadRecord(cursor, &record, fault)) == ReadResult::kRecord) {
    }
    return result == ReadResult::kEnd;
}

// Keeps the recorded time between readings by waiting for the live clock to catch up.
void Pace(uint32_t recordedTick)
{
    const uint32_t live = LiveTickCount();
    if (!g_pacingStarted) {
        g_pacingStarted = true;
        g_firstRecordedTick = recordedTick;
        g_firstLiveTick = live;
        return;
    }
    const uint32_t due = g_firstLiveTick + (recordedTick - g_firstRecordedTick);
    while (static_cast<int32_t>(due - LiveTickCount()) > 0) {
        WaitForLiveMessage(due);
        Message message;
        // The window goes on working meanwhile; only closing it means anything now.
        if (TakeLiveMessage(&message) && message.kind == MessageKind::kQuit)
            std::exit(message.value);
    }
}

}  // namespace

bool StartRecording(const char* path, std::string* fault)
{
    g_recording = std::fopen(path, "wb");
    if (g_recording == nullptr) {
        *fault = std::string("cannot write ") + path;
        return false;
    }
    WriteHeader(g_writer);
    g_mode = Mode::kRecording;
    return true;
}

bool StartReplay(const char* path, bool paced, std::string* fault)
{
    g_replayPath = path;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *fault = std::string(path) + ": cannot be read";
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        g_replay.insert(g_replay.end(), chunk, chunk + got);
    std::fclose(file);
    // A file that is cut or corrupted is refused before anything is shown; only one that is
    // whole but ends mid-game plays to where it ends.
    std::string fileFault;
    if (!OpenReplay(g_cursor, g_replay.data(), g_replay.size(), &fileFault) || !IsWholeFile(g_cursor, &fileFault)) {
        *fault = std::string(path) + ": " + fileFault;
        return false;
    }
    g_paced = paced;
    g_mode = Mode::kReplaying;
    return true;
}

void StopJournal()
{
    FlushRecording();
    if (g_recording != nullptr)
        std::fclose(g_recording);
    g_recording = nullptr;
    g_replay.clear();
    g_pacingStarted = false;
    g_mode = Mode::kLive;
}

uint32_t LastTickRead() { return g_lastTick; }

void FlushRecording()
{
    if (g_recording == nullptr)
        return;
    WriteHeldRepeats(g_writer);
    const bool written = std::fwrite(g_writer.bytes.data(), 1, g_writer.bytes.size(), g_recording) ==
                             g_writer.bytes.size() &&
                         std::fflush(g_recording) == 0;
    g_writer.bytes.clear();
    if (!written) {
        // The game goes on; the file holds the game up to here, and the player is told once.
        std::fprintf(stderr, "Lodestack: the recording could not be written on; it ends here\n");
        std::fclose(g_recording);
        g_recording = nullptr;
        g_mode = Mode::kLive;
    }
}

uint32_t TickCount()
{
    switch (g_mode) {
    case Mode::kLive: g_lastTick = LiveTickCount(); break;
    case Mode::kRecording:
        g_lastTick = LiveTickCount();
        WriteTick(g_writer, g_lastTick);
        WriteSome();
        break;
    case Mode::kReplaying: {
        const Record record = NextRecord("a tick reading");
        if (record.kind != RecordKind::kTick)
            WrongRecord("a tick reading");
        if (g_paced)
            Pace(record.tick);
        g_lastTick = record.tick;
        break;
    }
    }
    return g_lastTick;
}

bool IsKeyDown(int32_t key)
{
    if (!IsRecordedKey(key))
        return false;
    switch (g_mode) {
    case Mode::kLive: return KeyDownAtPoll(key);
    case Mode::kRecording: {
        const bool down = KeyDownAtPoll(key);
        WriteKeyState(g_writer, key, down);
        return down;
    }
    case Mode::kReplaying: break;
    }
    const Record record = NextRecord("a key state");
    if (record.kind != RecordKind::kKeyState || record.key != key)
        WrongRecord("the state of a key");
    return record.down;
}

bool TakeMessage(Message* message)
{
    switch (g_mode) {
    case Mode::kLive: return TakeLiveMessage(message);
    case Mode::kRecording: {
        if (!TakeLiveMessage(message))
            return false;
        if (message->kind == MessageKind::kKeyDown && !IsRecordedKey(message->value))
            *message = {MessageKind::kOther, 0};
        WriteMessage(g_writer, *message);
        if (message->kind == MessageKind::kQuit)
            FlushRecording();
        return true;
    }
    case Mode::kReplaying: break;
    }
    // A message was taken in this pass exactly when the recording has one next: nothing else
    // is read between the top of a pass and its message.
    if (!NextIsMessage())
        return false;
    *message = NextRecord("a message").message;
    return true;
}

void WaitForMessage(uint32_t dueTick)
{
    // A replay keeps its time in TickCount: the next reading is the moment the wait ended.
    if (g_mode != Mode::kReplaying)
        WaitForLiveMessage(dueTick);
}
