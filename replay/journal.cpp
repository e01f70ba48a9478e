// SPDX-License-Identifier: MIT
// The journal: TickCount, IsKeyDown, TakeMessage and WaitForMessage over the backend's own inputs.
// Live, they pass the backend's answers on; recording, they write each answer down as well;
// replaying, the answers come from the file and the backend's are not asked for.
#include "replay/journal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "keys/keys.h"
#include "replay/format.h"
#include "seam/files.h"
#include "seam/inputs.h"

namespace {

enum class Mode { kLive, kRecording, kReplaying };

Mode g_mode = Mode::kLive;
uint32_t g_lastTick = 0;

// Recording: the file, the records not yet written to it, and the ticks the file holds.
std::FILE* g_recording = nullptr;
std::string g_recordingPath;
bool g_recordingMade = false;  // a new file, which a run refused after all takes away again
ReplayWriter g_writer;
bool g_recordingFailed = false;
uint32_t g_lastFlushTick = 0;
bool g_anyTickRecorded = false;
uint32_t g_liveOffsetMs = 0;  // added to the live clock: a replay taken over goes on from its time
uint32_t g_firstTickRecorded = 0;
bool g_headerOnFile = false;
bool g_anyTickOnFile = false;
uint32_t g_lastTickOnFile = 0;
// Held: every record of the game kept in memory as well, whether or not it goes to a file, for a
// whole copy of it at any moment between passes. The records written out are moved here.
bool g_holding = false;
std::vector<uint8_t> g_held;
void (*g_atNextMessage)() = nullptr;
// A replay played in place of the game's own journal, which is set aside meanwhile.
Mode g_modeAside = Mode::kLive;
uint32_t g_lastTickAside = 0;

// A game killed at any moment keeps all but the records of its last quarter second or so.
constexpr uint32_t kFlushEveryMs = 250;

// No game comes near this: a day of play records about 20 MB.
constexpr size_t kMostReplayBytes = size_t{256} << 20;
constexpr size_t kReadChunkBytes = 64 * 1024;
// A replay is read in slices of about this long, between which the platform runs: the page
// answers, and the game it shows goes on, while a long file is read.
constexpr uint32_t kReadSliceMs = 8;

// Replaying: the whole file, where it stands, where it was cut short if it was, and how the
// recorded time maps onto the live.
std::string g_replayPath;
std::vector<uint8_t> g_replay;
ReplayCursor g_cursor;
ReplayCut g_cut = {0, 0, 0};
void (*g_noteCut)(const ReplayCut& cut) = nullptr;
bool g_paced = false;
// Watched in the viewer: the live messages taken while a tick waited, kept for the viewer.
bool g_keepLiveMessages = false;
std::deque<Message> g_keptMessages;
bool g_softEnd = false;
bool g_ranOut = false;
uint32_t g_firstTickHeld = 0;
// The recorded tick g_paceRecordedTick is due at the live tick g_paceLiveTick, and recorded time
// runs g_paceTimes / g_paceOver as fast as the live.
// The pass of the frame loop as the replay plays it: whether it began after a wait with no
// reading before its message, how many readings came since its message, and whether they all
// read one tick.
bool g_passAfterBareWait = false;
bool g_waited = false;
uint32_t g_readingsBeforeMessage = 0;
uint32_t g_readingsAfterMessage = 0;
bool g_passAtOneTick = true;
// Whether the next reading is the one that ends a wait of the recorded game's loop: the only
// reading a paced replay waits for (Pace).
bool g_readingEndsWait = true;
bool g_pacingStarted = false;
uint32_t g_paceRecordedTick = 0;
uint32_t g_paceLiveTick = 0;
uint32_t g_paceTimes = 1;
uint32_t g_paceOver = 1;

std::string Reason(int error) { return std::strerror(error); }

// A replay that cannot go on: one line on standard error and exit code 2, nothing else written.
[[noreturn]] void StopReplay(const std::string& fault)
{
    std::fprintf(stderr, "Lodestack: %s: %s\n", g_replayPath.c_str(), fault.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// The end of a replay cut short, where its records run out: the game as far as it was recorded.
[[noreturn]] void EndWhereCut()
{
    if (g_noteCut != nullptr)
        g_noteCut(g_cut);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", g_cut.gameMs / 1000.0);
    std::fprintf(stderr, "Lodestack: %s: the recording is cut short at byte %s, %s s into the game, and plays to there\n",
                 g_replayPath.c_str(), std::to_string(g_cut.byte).c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(3);
}

// Whether a replay allowed to run out has come to the end of its records.
bool RunsOut()
{
    if (g_softEnd && !g_ranOut && g_cursor.repeatsLeft == 0 && g_cursor.offset >= g_cursor.size)
        g_ranOut = true;
    return g_ranOut;
}

Record NextRecord()
{
    Record record{};
    std::string fault;
    switch (ReadRecord(g_cursor, &record, &fault)) {
    case ReadResult::kRecord: return record;
    case ReadResult::kTorn:
    case ReadResult::kMalformed: StopReplay(fault);
    case ReadResult::kEnd: break;
    }
    EndWhereCut();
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

// Notes a reading of the replay in the pass that reads it.
void NoteReading(uint32_t tick)
{
    if (g_readingsAfterMessage > 0 && tick != g_lastTick)
        g_passAtOneTick = false;
    g_readingsAfterMessage += 1;
    g_readingsBeforeMessage += 1;
}

// A pass that took no message and read one tick throughout, and whose top read nothing (no clock
// was stopped), found nothing due and waited; the passes after it, while the file reads that tick
// again, find the same and wait the same: passing over their readings at once is playing them.
// A file of nothing but such readings, however long, so plays in the time it takes to read.
void PassOverIdlePasses()
{
    if (!g_passAfterBareWait || !g_passAtOneTick || g_readingsAfterMessage == 0)
        return;
    const uint64_t ahead = RepeatsAhead(g_cursor);
    PassOverRepeats(g_cursor, ahead - ahead % g_readingsAfterMessage);
}

[[noreturn]] void WrongRecord(const char* expected)
{
    StopReplay(std::string("corrupted: ") + expected + " was due at byte " +
               std::to_string(g_cursor.recordAt));
}

// Keeps the recorded time by waiting for the live clock to catch up with the reading that ended a
// wait of the recorded game's loop. Only there: a reading within a pass may come from a step
// (the seed of the next piece, read by the gravity step), and the page can sleep only where the
// loop itself calls (platform/web, SleepUntil); the time a slow machine took within a pass is
// made up at the next wait's end, as the pace runs from one anchor. Watched in the viewer, a
// message that comes meanwhile is kept for it, and the pass goes on unpaced to the viewer, which
// has something to do.
void Pace(uint32_t recordedTick)
{
    if (!g_pacingStarted) {
        g_pacingStarted = true;
        g_paceRecordedTick = recordedTick;
        g_paceLiveTick = LiveTickCount();
        return;
    }
    if (!g_keptMessages.empty())
        return;
    const uint64_t recordedMs = recordedTick - g_paceRecordedTick;
    const uint32_t due = g_paceLiveTick + static_cast<uint32_t>(recordedMs * g_paceOver / g_paceTimes);
    while (static_cast<int32_t>(due - LiveTickCount()) > 0) {
        WaitForLiveMessage(due);
        Message message;
        if (!TakeBackendMessage(&message))
            continue;
        if (g_keepLiveMessages) {
            g_keptMessages.push_back(message);
            return;
        }
        // The window goes on working meanwhile; only closing it means anything now.
        if (message.kind == MessageKind::kQuit)
            std::exit(message.value);
    }
}

// ---- Recording ----

bool IsStandardStream(const char* path) { return std::strcmp(path, "-") == 0; }

// How a line names the file: `-` is standard output.
std::string NameOf(const char* path) { return IsStandardStream(path) ? "standard output" : path; }

std::string CannotWrite(const char* path, int error)
{
    return "cannot write " + NameOf(path) + ": " + WhyFileFails(path, error);
}

// What the system knows the file by: `-` is standard output when written, input when read.
bool IdOfNamed(const char* path, bool written, FileId* id)
{
    if (IsStandardStream(path))
        return FileIdOf(written ? stdout : stdin, id);
    return FileIdAt(path, id);
}

std::string AlreadyThere(const char* path)
{
    return std::string(path) + " already exists: a recording goes into a new file";
}

// Whether `status` is a device, a pipe or a socket: written as it is.
bool IsWrittenAsItIs(const std::filesystem::file_status& status)
{
    return std::filesystem::is_character_file(status) || std::filesystem::is_fifo(status) ||
           std::filesystem::is_socket(status);
}

// After a failed write, the file closed: the player is told at once, and the game goes on
// unrecorded.
void GiveUpRecording(int error)
{
    const uint32_t recordedMs = g_anyTickOnFile ? g_lastTickOnFile - g_firstTickRecorded : 0;
    std::fprintf(stderr, "Lodestack: %s could not be written: %s; the recording ends at %.1f s\n",
                 NameOf(g_recordingPath.c_str()).c_str(), Reason(error).c_str(), recordedMs / 1000.0);
    std::fflush(stderr);
    g_recording = nullptr;
    g_recordingFailed = true;
    g_mode = g_holding ? Mode::kRecording : Mode::kLive;
}

// The ticks the file holds, after `size` bytes of the records not yet written reached it: the
// header comes first, and a record torn by a failed write counts for nothing.
void NoteTicksOnFile(const uint8_t* bytes, size_t size)
{
    const size_t header = g_headerOnFile ? 0 : kReplayHeaderBytes;
    if (size < header)
        return;
    g_headerOnFile = true;
    ReplayCursor cursor = {bytes, size, header, 0, g_lastTickOnFile, 0};
    Record record{};
    std::string fault;
    while (ReadRecord(cursor, &record, &fault) == ReadResult::kRecord) {
        cursor.repeatsLeft = 0;
        if (record.kind == RecordKind::kTick) {
            g_anyTickOnFile = true;
            g_lastTickOnFile = record.tick;
        }
    }
}

void FlushIfDue()
{
    if (g_mode == Mode::kRecording && g_lastTick - g_lastFlushTick >= kFlushEveryMs)
        FlushRecording();
}

void RecordTick(uint32_t tick)
{
    if (!g_anyTickRecorded) {
        g_anyTickRecorded = true;
        g_firstTickRecorded = tick;
    }
    WriteTick(g_writer, tick);
}

// ---- Reading a replay ----

// How far checking the bytes read so far has come.
struct ReplayCheck {
    ReplayCursor cursor;
    bool headerRead = false;
    bool ended = false;  // the quit message came: the game is whole
    bool anyTick = false;
    uint32_t firstTick = 0;
};

// Checks the records that have come whole; false, with the fault, at a malformed one. Repeated
// readings of one tick are passed over at once, a run of them together: they hold nothing to
// check.
bool CheckNewRecords(ReplayCheck& check, bool atEnd, std::string* fault)
{
    check.cursor.bytes = g_replay.data();
    check.cursor.size = g_replay.size();
    if (!check.headerRead) {
        if (g_replay.size() < kReplayHeaderBytes && !atEnd)
            return true;
        if (!OpenReplay(check.cursor, g_replay.data(), g_replay.size(), fault))
            return false;
        check.headerRead = true;
    }
    for (;;) {
        Record record{};
        switch (ReadRecord(check.cursor, &record, fault)) {
        case ReadResult::kRecord:
            if (check.ended) {
                *fault = "corrupted: a record after the game's end at byte " + std::to_string(check.cursor.recordAt);
                return false;
            }
            check.cursor.repeatsLeft = 0;
            if (record.kind == RecordKind::kTick && !check.anyTick) {
                check.anyTick = true;
                check.firstTick = record.tick;
            }
            if (record.kind == RecordKind::kTick)
                PassOverRepeats(check.cursor, RepeatsAhead(check.cursor));
            if (record.kind == RecordKind::kMessage && record.message.kind == MessageKind::kQuit)
                check.ended = true;
            break;
        case ReadResult::kEnd:
        case ReadResult::kTorn: return true;
        case ReadResult::kMalformed: return false;
        }
    }
}

// Reads the whole file, checking it as it comes, and stops as soon as it is found malformed or
// larger than any game. A pipe is read as any stream is, to its end.
bool ReadAndCheck(const char* path, std::FILE* file, ReplayCheck& check, std::string* fault)
{
    std::vector<uint8_t> chunk(kReadChunkBytes);
    uint32_t sliceStartTick = LiveTickCount();
    for (;;) {
        if (LiveTickCount() - sliceStartTick >= kReadSliceMs) {
            YieldToPlatform();
            sliceStartTick = LiveTickCount();
        }
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0 && std::ferror(file)) {
            *fault = "cannot be read: " + WhyFileFails(path, errno);
            return false;
        }
        if (g_replay.size() + got > kMostReplayBytes) {
            *fault = "larger than any recorded game: more than " + std::to_string(kMostReplayBytes) + " bytes";
            return false;
        }
        g_replay.insert(g_replay.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        const bool atEnd = got == 0;
        if (!CheckNewRecords(check, atEnd, fault))
            return false;
        if (atEnd)
            return true;
    }
}

// Opens the replay file, refusing a file larger than any game before reading a byte.
std::FILE* OpenReplayFile(const char* path, std::string* fault)
{
    if (IsStandardStream(path))
        return StandardStreamAsBytes(stdin);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > kMostReplayBytes) {
        *fault = "larger than any recorded game: more than " + std::to_string(kMostReplayBytes) + " bytes";
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        *fault = "cannot be read: " + WhyFileFails(path, errno);
    return file;
}

// From the next input on, the replay held in g_replay and checked whole plays.
void PlayCheckedReplay(const ReplayCheck& check, bool paced)
{
    // A torn last record is left out: the game plays to the record before it.
    const size_t playedBytes = check.ended ? g_replay.size() : check.cursor.offset;
    g_cut = {playedBytes, check.cursor.lastTick, check.anyTick ? check.cursor.lastTick - check.firstTick : 0};
    g_firstTickHeld = check.anyTick ? check.firstTick : 0;
    g_ranOut = false;
    std::string fault;
    OpenReplay(g_cursor, g_replay.data(), playedBytes, &fault);
    g_paced = paced;
    g_lastTick = 0;
    g_waited = false;
    g_passAfterBareWait = false;
    g_readingEndsWait = true;
    g_passAtOneTick = true;
    g_readingsBeforeMessage = 0;
    g_readingsAfterMessage = 0;
    g_mode = Mode::kReplaying;
}

// A replay's state let go of, back to `mode`.
void LetReplayGo(Mode mode)
{
    g_replay.clear();
    g_replay.shrink_to_fit();
    g_pacingStarted = false;
    g_paceTimes = g_paceOver = 1;
    g_keepLiveMessages = false;
    g_keptMessages.clear();
    g_softEnd = false;
    g_mode = mode;
}

}  // namespace

bool TakeBackendMessage(Message* message)
{
    ReadPads();
    if (int32_t padKey = 0; TakePadKeyDown(&padKey)) {
        *message = {MessageKind::kKeyDown, padKey};
        return true;
    }
    return TakeLiveMessage(message);
}

void BeginRecording(const char* path)
{
    g_recordingPath = path;
    g_recording = nullptr;
    g_recordingMade = false;
    g_recordingFailed = false;
    g_anyTickRecorded = false;
    g_liveOffsetMs = 0;
    g_headerOnFile = false;
    g_anyTickOnFile = false;
    g_lastTickOnFile = 0;
    WriteHeader(g_writer, {});
    g_mode = Mode::kRecording;
}

OpeningChoices OpeningChoicesThroughJournal(const OpeningChoices& saved)
{
    switch (g_mode) {
    case Mode::kLive: break;
    case Mode::kRecording: WriteHeader(g_writer, saved); break;
    case Mode::kReplaying: return ChoicesOfReplay(g_replay.data(), g_replay.size());
    }
    return saved;
}

bool TableThroughJournal(bool kept, ScoresTable* table)
{
    switch (g_mode) {
    case Mode::kLive: return kept;
    case Mode::kRecording:
        if (kept)
            WriteTable(g_writer, *table);
        return kept;
    case Mode::kReplaying: break;
    }
    ReplayCursor ahead = g_cursor;
    Record record{};
    std::string fault;
    if (RunsOut() || ReadRecord(ahead, &record, &fault) != ReadResult::kRecord || record.kind != RecordKind::kTable)
        return false;
    NextRecord();
    ReadTable(g_cursor, table);
    return true;
}

bool OpenRecordingFile(std::string* fault)
{
    const char* path = g_recordingPath.c_str();
    g_recording = IsStandardStream(path) ? StandardStreamAsBytes(stdout) : CreateNewFile(path);
    if (g_recording == nullptr) {
        *fault = errno == EEXIST ? AlreadyThere(path) : CannotWrite(path, errno);
        return false;
    }
    std::setvbuf(g_recording, nullptr, _IONBF, 0);
    // Only a file it made itself is a regular file: one already there is refused.
    std::error_code error;
    g_recordingMade = !IsStandardStream(path) && std::filesystem::is_regular_file(path, error);
    FlushRecording();
    return true;
}

bool StartRecording(const char* path, std::string* fault)
{
    BeginRecording(path);
    if (OpenRecordingFile(fault))
        return true;
    g_mode = Mode::kLive;
    return false;
}

void DiscardRecordingFile()
{
    if (g_recording == nullptr)
        return;
    std::fclose(g_recording);
    g_recording = nullptr;
    std::error_code ignored;
    if (g_recordingMade)
        std::filesystem::remove(g_recordingPath, ignored);
    g_mode = Mode::kLive;
}

bool CheckOutputName(const char* path, bool newFile, std::string* fault)
{
    if (IsStandardStream(path))
        return true;
    std::error_code error;
    const std::filesystem::file_status link = std::filesystem::symlink_status(path, error);
    if (std::filesystem::exists(link) || std::filesystem::is_symlink(link)) {
        const std::filesystem::file_status target = std::filesystem::status(path, error);
        if (std::filesystem::is_directory(target))
            *fault = CannotWrite(path, EISDIR);
        else if (newFile && !IsWrittenAsItIs(target))
            *fault = AlreadyThere(path);
        else
            return true;
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const std::filesystem::file_status folderStatus = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(folderStatus))
        return true;
    *fault = CannotWrite(path, std::filesystem::exists(folderStatus) ? ENOTDIR : ENOENT);
    return false;
}

bool OneFile(const char* first, bool firstWritten, const char* second, bool secondWritten)
{
    FileId firstId{}, secondId{};
    const bool firstThere = IdOfNamed(first, firstWritten, &firstId);
    const bool secondThere = IdOfNamed(second, secondWritten, &secondId);
    if (firstThere && secondThere)
        return firstId == secondId;
    if (firstThere || secondThere)
        return false;
    // Neither is made yet: the same name, however spelt, is one file to be.
    if (IsStandardStream(first) || IsStandardStream(second))
        return IsStandardStream(first) && IsStandardStream(second) && firstWritten == secondWritten;
    std::error_code firstError, secondError;
    const std::filesystem::path firstPath = std::filesystem::weakly_canonical(first, firstError);
    const std::filesystem::path secondPath = std::filesystem::weakly_canonical(second, secondError);
    if (firstError || secondError)
        return std::strcmp(first, second) == 0;
    return firstPath == secondPath;
}

bool StartReplay(const char* path, bool paced, std::string* fault)
{
    g_replayPath = IsStandardStream(path) ? "standard input" : path;
    g_replay.clear();
    std::string fileFault;
    ReplayCheck check;
    std::FILE* file = OpenReplayFile(path, &fileFault);
    bool read = file != nullptr;
    try {
        read = read && ReadAndCheck(path, file, check, &fileFault);
    } catch (const std::bad_alloc&) {
        fileFault = "cannot be read: " + Reason(ENOMEM);
        read = false;
    }
    if (file != nullptr && file != stdin)
        std::fclose(file);
    if (!read) {
        *fault = g_replayPath + ": " + fileFault;
        g_replay.clear();
        return false;
    }
    PlayCheckedReplay(check, paced);
    return true;
}

void OnReplayCut(void (*noteCut)(const ReplayCut& cut)) { g_noteCut = noteCut; }

void StopJournal()
{
    FlushRecording();
    if (g_recording != nullptr && std::fclose(g_recording) != 0)
        GiveUpRecording(errno);
    g_recording = nullptr;
    g_holding = false;
    g_held.clear();
    LetReplayGo(Mode::kLive);
}

uint32_t LastTickRead() { return g_lastTick; }

bool RecordingFailed() { return g_recordingFailed; }

std::string WhyFileFails(const char* path, int error)
{
    std::error_code ignored;
    return Reason(std::filesystem::is_directory(path, ignored) ? EISDIR : error);
}

void FlushRecording()
{
    if (g_recording == nullptr)
        return;
    WriteHeldRepeats(g_writer);
    if (g_holding)
        g_held.insert(g_held.end(), g_writer.bytes.begin(), g_writer.bytes.end());
    // Unbuffered, so that what was written when a write fails is known to the byte.
    errno = 0;
    const size_t written = std::fwrite(g_writer.bytes.data(), 1, g_writer.bytes.size(), g_recording);
    const int error = errno;
    NoteTicksOnFile(g_writer.bytes.data(), written);
    const bool whole = written == g_writer.bytes.size();
    g_writer.bytes.clear();
    g_lastFlushTick = g_lastTick;
    if (!whole) {
        std::fclose(g_recording);
        GiveUpRecording(error);
    }
}

void CopyRecordingWhole(const char* path)
{
    FlushRecording();
    std::ifstream recorded(g_recordingPath, std::ios::binary);
    std::ofstream saved(path, std::ios::binary | std::ios::trunc);
    saved << recorded.rdbuf();
    const std::vector<uint8_t> ending = EndOfRecordingCopy();
    saved.write(reinterpret_cast<const char*>(ending.data()), static_cast<std::streamsize>(ending.size()));
}

std::vector<uint8_t> EndOfRecordingCopy()
{
    if (g_recording == nullptr)
        return {};
    ReplayWriter ending;
    WriteMessage(ending, {MessageKind::kQuit, 0});
    return ending.bytes;
}

uint32_t TickCount()
{
    switch (g_mode) {
    case Mode::kLive: g_lastTick = LiveTickCount() + g_liveOffsetMs; break;
    case Mode::kRecording:
        g_lastTick = LiveTickCount() + g_liveOffsetMs;
        RecordTick(g_lastTick);
        break;
    case Mode::kReplaying: {
        if (RunsOut())
            break;
        const Record record = NextRecord();
        if (record.kind != RecordKind::kTick)
            WrongRecord("a tick reading");
        if (g_paced && g_readingEndsWait)
            Pace(record.tick);
        g_readingEndsWait = false;
        NoteReading(record.tick);
        g_lastTick = record.tick;
        break;
    }
    }
    return g_lastTick;
}

bool IsKeyDown(int32_t key)
{
    if (!IsRecordedKeyState(key))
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
    if (RunsOut())
        return false;
    const Record record = NextRecord();
    if (record.kind != RecordKind::kKeyState || record.key != key)
        WrongRecord("the state of a key");
    return record.down;
}

bool TakeMessage(Message* message)
{
    // At the top of a pass every reading of the last one is written down.
    FlushIfDue();
    if (void (*step)() = g_atNextMessage; step != nullptr) {
        g_atNextMessage = nullptr;
        step();
    }
    switch (g_mode) {
    case Mode::kLive: {
        const bool taken = TakeBackendMessage(message);
        if (taken && message->kind == MessageKind::kKeyDown)
            message->value = WithoutShift(message->value);
        return taken;
    }
    case Mode::kRecording: {
        if (!TakeBackendMessage(message))
            return false;
        if (message->kind == MessageKind::kKeyDown)
            message->value = WithoutShift(message->value);
        if ((message->kind == MessageKind::kKeyDown && !IsRecordedKey(message->value)) ||
            message->kind == MessageKind::kPress)
            *message = {MessageKind::kOther, 0};
        WriteMessage(g_writer, *message);
        if (message->kind == MessageKind::kQuit)
            FlushRecording();
        return true;
    }
    case Mode::kReplaying: break;
    }
    g_passAfterBareWait = g_waited && g_readingsBeforeMessage == 0;
    g_waited = false;
    g_readingsAfterMessage = 0;
    g_passAtOneTick = true;
    // A message was taken in this pass exactly when the recording has one next: nothing else
    // is read between the top of a pass and its message.
    if (RunsOut() || !NextIsMessage())
        return false;
    *message = NextRecord().message;
    return true;
}

void AskToQuit(int32_t exitCode)
{
    // A replay's quit comes from its records, also where the viewer plays a pass again.
    if (g_mode != Mode::kReplaying)
        PostQuit(exitCode);
}

void WaitForMessage(uint32_t dueTick)
{
    // A replay keeps its time in TickCount: the next reading is the moment the wait ended.
    if (g_mode != Mode::kReplaying) {
        WaitForLiveMessage(dueTick - g_liveOffsetMs);
        return;
    }
    PassOverIdlePasses();
    g_waited = true;
    g_readingEndsWait = true;
    g_readingsBeforeMessage = 0;
}

ReplayPlace CurrentReplayPlace()
{
    return {g_cursor, g_lastTick, g_ranOut, g_passAfterBareWait, g_waited, g_readingEndsWait, g_passAtOneTick,
            g_readingsBeforeMessage, g_readingsAfterMessage};
}

void ReturnToReplayPlace(const ReplayPlace& place)
{
    g_cursor = place.cursor;
    g_lastTick = place.lastTick;
    g_ranOut = place.ranOut;
    g_passAfterBareWait = place.passAfterBareWait;
    g_waited = place.waited;
    g_readingEndsWait = place.readingEndsWait;
    g_passAtOneTick = place.passAtOneTick;
    g_readingsBeforeMessage = place.readingsBeforeMessage;
    g_readingsAfterMessage = place.readingsAfterMessage;
}

uint32_t ReplayFirstTick() { return g_firstTickHeld; }

uint32_t ReplayLastTick() { return g_cut.tick; }

bool NextReplayTick(uint32_t* tick)
{
    ReplayCursor ahead = g_cursor;
    Record record{};
    std::string fault;
    while (ReadRecord(ahead, &record, &fault) == ReadResult::kRecord)
        if (record.kind == RecordKind::kTick) {
            *tick = record.tick;
            return true;
        }
    return false;
}

// The readings of the last tick the replay gave that the file's record holding them counts,
// where the cursor stands inside such a record.
uint32_t RepeatsRead()
{
    if (g_cursor.repeatsLeft == 0)
        return 0;
    ReplayCursor record = g_cursor;
    record.offset = record.recordAt;
    record.repeatsLeft = 0;
    Record tick{};
    std::string fault;
    ReadRecord(record, &tick, &fault);
    return record.repeatsLeft + 1 - g_cursor.repeatsLeft;
}

bool TakeOverReplay(const char* path, std::string* fault)
{
    std::FILE* file = CreateNewFile(path);
    if (file == nullptr) {
        *fault = errno == EEXIST ? AlreadyThere(path) : CannotWrite(path, errno);
        return false;
    }
    g_recording = file;
    g_recordingPath = path;
    g_recordingMade = true;
    g_recordingFailed = false;
    std::setvbuf(g_recording, nullptr, _IONBF, 0);
    // The replay's own bytes up to here; a record of repeated readings read in part is counted
    // anew, for only the readings the game took.
    const uint32_t repeats = RepeatsRead();
    const size_t kept = repeats > 0 ? g_cursor.recordAt : g_cursor.offset;
    g_writer = {};
    g_writer.bytes.assign(g_replay.begin(), g_replay.begin() + static_cast<std::ptrdiff_t>(kept));
    g_writer.anyTick = true;  // the set-up read the clock before any pass
    g_writer.lastTick = g_cursor.lastTick;
    g_writer.repeats = repeats;
    g_headerOnFile = false;
    g_anyTickOnFile = false;
    g_lastTickOnFile = 0;
    g_anyTickRecorded = true;
    g_firstTickRecorded = g_firstTickHeld;
    g_liveOffsetMs = g_lastTick - LiveTickCount();
    g_keepLiveMessages = false;
    g_mode = Mode::kRecording;
    FlushRecording();  // a failure is told at once, and the game goes on unrecorded
    g_replay.clear();
    return true;
}

void KeepMessagesWhilePaced() { g_keepLiveMessages = true; }

bool TakeKeptMessage(Message* message)
{
    if (g_keptMessages.empty())
        return false;
    *message = g_keptMessages.front();
    g_keptMessages.pop_front();
    return true;
}

void PaceReplayFromHere(uint32_t times, uint32_t over)
{
    g_pacingStarted = true;
    g_paceRecordedTick = g_lastTick;
    g_paceLiveTick = LiveTickCount();
    g_paceTimes = times;
    g_paceOver = over;
}

void PaceReplay(bool paced) { g_paced = paced; }

bool ReplayIsPaced() { return g_paced; }

void LetReplayRunOut(bool soft) { g_softEnd = soft; }

bool ReplayRanOut() { return g_ranOut; }

int32_t WithoutShift(int32_t key) { return key & ~kKeyWithShift; }

void HoldRecording()
{
    if (g_mode == Mode::kReplaying)
        return;
    if (g_mode == Mode::kLive)
        BeginRecording("");  // in memory alone: no file is ever opened for it
    g_holding = true;
    g_held.clear();
}

std::vector<uint8_t> HeldRecordingWhole()
{
    if (!g_holding || g_mode != Mode::kRecording)
        return {};
    // The records not yet written out, the readings held back and the quit, on a copy: the
    // recording itself goes on as if nothing was taken.
    ReplayWriter rest = g_writer;
    WriteMessage(rest, {MessageKind::kQuit, 0});
    std::vector<uint8_t> whole;
    whole.reserve(g_held.size() + rest.bytes.size());
    whole.assign(g_held.begin(), g_held.end());
    whole.insert(whole.end(), rest.bytes.begin(), rest.bytes.end());
    return whole;
}

void AtNextMessage(void (*step)()) { g_atNextMessage = step; }

bool WholeReplay(const std::vector<uint8_t>& bytes, std::string* fault)
{
    ReplayCursor cursor;
    if (!OpenReplay(cursor, bytes.data(), bytes.size(), fault))
        return false;
    for (bool ended = false;;) {
        Record record{};
        switch (ReadRecord(cursor, &record, fault)) {
        case ReadResult::kRecord:
            if (ended) {
                *fault = "corrupted: a record after the game's end at byte " + std::to_string(cursor.recordAt);
                return false;
            }
            cursor.repeatsLeft = 0;
            if (record.kind == RecordKind::kTick)
                PassOverRepeats(cursor, RepeatsAhead(cursor));
            ended = record.kind == RecordKind::kMessage && record.message.kind == MessageKind::kQuit;
            break;
        case ReadResult::kEnd:
            if (!ended)
                *fault = "cut short: it ends before its game does";
            return ended;
        case ReadResult::kTorn:
        case ReadResult::kMalformed: return false;
        }
    }
}

bool PlayInPlaceOfJournal(std::vector<uint8_t> bytes, std::string* fault)
{
    if (g_mode == Mode::kReplaying || !WholeReplay(bytes, fault))
        return false;
    g_modeAside = g_mode;
    g_lastTickAside = g_lastTick;
    g_replayPath = "the kept game";
    g_replay = std::move(bytes);
    ReplayCheck check;
    CheckNewRecords(check, true, fault);
    PlayCheckedReplay(check, true);
    return true;
}

void BackToOwnJournal()
{
    LetReplayGo(g_modeAside);
    g_lastTick = g_lastTickAside;
}
