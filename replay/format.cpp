// SPDX-License-Identifier: MIT
// Reading and writing the replay file's records.
//
// A replay file is a header, the ASCII letters "LSRP" and the format version (2), then four
// bytes of the choices the game opened with from the player's saved files: the start level (1
// to 99), the difficulty (1 to 6), 1 if the sound was off or else 0, and the volume in tenths (0
// to 10). Version 1, which this build reads too, has no choices: its games open with start level
// 1, Easy and the sound on at full. Then come the records, one after another, each starting with
// one byte that says what it is:
//
//   0x00-0x7F  a tick reading: the last tick read plus this byte (the last starts at 0)
//   0x80-0x8F  a key-state answer: 0x80 + 2 x key index + 1 if the key was down
//   0x90-0x97  a key-down message: 0x90 + key index
//   0x98       a message that means nothing to the game
//   0x99       a redraw request: the window lost its picture
//   0x9A       the window lost the keyboard focus
//   0x9B       the quit message; the exit code follows as 4 bytes, little-endian, signed: 0,
//              the only code the game quits with
//   0x9C-0x9E  a key-down message of a sound key: 0x9C + its index
//   0x9F       a key-down message of B, the best scores' key
//   0xA0       a tick reading, its value following as 4 bytes, little-endian
//   0xA1       the best scores as the player's files held them when a screen showed them: the
//              place the game just over entered at (0 for none, else 1 to 10), the count of
//              games (0 to 60), then each game in 24 bytes: its difficulty (1 to 6), its score,
//              level and rows cleared (each 4 bytes, little-endian), the day it ended as ten
//              ASCII characters ("2026-12-19"), and 1 if its recording can be watched, else 0
//   0xC0-0xFF  the last tick read again, 2 to 65 times (the byte minus 0xBE)
//
// The key index is the key's place in kRecordedKeys: Enter, Esc, Space, Left, Up, Right, Down,
// a pad's A button; a sound key's index is its place in kSoundKeys: M (mute), 9 and 0 (volume
// down and up), which the rules never poll, so they have no key-state answers. Recordings made
// before the sound keys or the best scores came hold none of their records: those keys were recorded as messages
// that mean nothing (0x98), and play back so. Tick differences wrap at 2^32, as the tick counter does. A complete game ends
// with its quit message; a file that stops before it, at a record's end or inside a record (a
// game cut short while it was written), plays to its last whole record. Every other byte is a
// fault.
#include "replay/format.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr uint8_t kMagic[4] = {'L', 'S', 'R', 'P'};
constexpr uint8_t kVersion = 2;
constexpr uint8_t kVersionWithoutChoices = 1;
constexpr size_t kVersionOneHeaderBytes = 5;

constexpr int32_t kRecordedKeys[] = {kKeyEnter, kKeyEscape, kKeySpace, kKeyLeft,
                                     kKeyUp,    kKeyRight,  kKeyDown,  kKeyPadA};
constexpr int32_t kKeyCount = sizeof kRecordedKeys / sizeof kRecordedKeys[0];
constexpr int32_t kSoundKeys[] = {kKeyMute, kKeyVolumeDown, kKeyVolumeUp};
constexpr int32_t kSoundKeyCount = sizeof kSoundKeys / sizeof kSoundKeys[0];

constexpr uint8_t kTickDeltaLast = 0x7F;
constexpr uint8_t kKeyStateFirst = 0x80;
constexpr uint8_t kKeyDownFirst = 0x90;
constexpr uint8_t kOtherMessage = 0x98;
constexpr uint8_t kRedrawMessage = 0x99;
constexpr uint8_t kFocusLostMessage = 0x9A;
constexpr uint8_t kQuitMessage = 0x9B;
constexpr uint8_t kSoundKeyDownFirst = 0x9C;
constexpr uint8_t kScoresKeyDown = 0x9F;
constexpr uint8_t kTickValue = 0xA0;
constexpr uint8_t kTable = 0xA1;
constexpr size_t kTableHeadBytes = 2;
constexpr size_t kTableGameBytes = 24;
constexpr size_t kDateBytes = 10;
constexpr uint8_t kRepeatFirst = 0xC0;
constexpr int32_t kGamesOfADifficulty = 10;
constexpr int32_t kQuitCode = 0;  // the menu's Exit, a closed window and a signal all quit with it
constexpr uint32_t kMostRepeats = 65;
constexpr uint32_t kRepeatBias = 0xBE;

int32_t KeyIndex(int32_t key)
{
    for (int32_t index = 0; index < kKeyCount; ++index)
        if (kRecordedKeys[index] == key)
            return index;
    return -1;
}

int32_t SoundKeyIndex(int32_t key)
{
    for (int32_t index = 0; index < kSoundKeyCount; ++index)
        if (kSoundKeys[index] == key)
            return index;
    return -1;
}

std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

uint32_t Read32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

void Write32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

Record TickRecord(uint32_t tick) { return {RecordKind::kTick, tick, 0, false, {}}; }
Record MessageRecord(MessageKind kind, int32_t value)
{
    return {RecordKind::kMessage, 0, 0, false, {kind, value}};
}

}  // namespace

// What is wrong with the table whose bytes after its tag start at `table`, or nothing.
std::string TableFault(const uint8_t* table)
{
    if (table[0] > kGamesOfADifficulty)
        return "the place entered at is " + std::to_string(table[0]);
    if (table[1] > kMostTableGames)
        return "the table holds " + std::to_string(table[1]) + " games";
    const char kDatePattern[] = "9999-99-99";
    for (int32_t i = 0; i < table[1]; ++i) {
        const uint8_t* game = table + kTableHeadBytes + kTableGameBytes * static_cast<size_t>(i);
        if (game[0] < 1 || game[0] > 6)
            return "a game's difficulty is " + std::to_string(game[0]);
        for (size_t k = 0; k < kDateBytes; ++k) {
            const uint8_t c = game[13 + k];
            if (kDatePattern[k] == '9' ? (c < '0' || c > '9') : c != kDatePattern[k])
                return "a game's day is not a date";
        }
        if (game[13 + kDateBytes] > 1)
            return "a game's watchable mark is " + std::to_string(game[13 + kDateBytes]);
    }
    return {};
}

bool IsRecordedKey(int32_t key) { return KeyIndex(key) >= 0 || SoundKeyIndex(key) >= 0 || key == kKeyScores; }

bool IsRecordedKeyState(int32_t key) { return KeyIndex(key) >= 0; }

bool OpenReplay(ReplayCursor& cursor, const uint8_t* bytes, size_t size, std::string* fault)
{
    cursor = {bytes, size, kVersionOneHeaderBytes, 0, 0, 0};
    for (size_t i = 0; i < sizeof kMagic; ++i)
        if (i >= size || bytes[i] != kMagic[i]) {
            *fault = "not a Lodestack replay: no \"LSRP\"" + At(i);
            return false;
        }
    if (size < kVersionOneHeaderBytes) {
        *fault = "truncated: the header ends" + At(size);
        return false;
    }
    if (bytes[4] == kVersionWithoutChoices)
        return true;
    if (bytes[4] != kVersion) {
        *fault = "replay format version " + std::to_string(bytes[4]) + ", this build reads versions 1 and " +
                 std::to_string(kVersion) + At(4);
        return false;
    }
    if (size < kReplayHeaderBytes) {
        *fault = "truncated: the header ends" + At(size);
        return false;
    }
    // Each choice within its bounds, as the menu keeps them.
    const struct {
        const char* name;
        uint8_t least, most;
    } kChoices[] = {{"start level", 1, 99}, {"difficulty", 1, 6}, {"sound off", 0, 1}, {"volume", 0, 10}};
    for (size_t i = 0; i < std::size(kChoices); ++i) {
        const uint8_t value = bytes[kVersionOneHeaderBytes + i];
        if (value < kChoices[i].least || value > kChoices[i].most) {
            *fault = std::string("corrupted: the header's ") + kChoices[i].name + " is " + std::to_string(value) +
                     At(kVersionOneHeaderBytes + i);
            return false;
        }
    }
    cursor.offset = kReplayHeaderBytes;
    return true;
}

OpeningChoices ChoicesOfReplay(const uint8_t* bytes, size_t size)
{
    if (size < kReplayHeaderBytes || bytes[4] == kVersionWithoutChoices)
        return {};
    const uint8_t* choices = bytes + kVersionOneHeaderBytes;
    return {choices[0], choices[1], choices[2] != 0, choices[3]};
}

ReadResult ReadRecord(ReplayCursor& cursor, Record* record, std::string* fault)
{
    if (cursor.repeatsLeft > 0) {
        cursor.repeatsLeft -= 1;
        *record = TickRecord(cursor.lastTick);
        return ReadResult::kRecord;
    }
    if (cursor.offset >= cursor.size)
        return ReadResult::kEnd;
    const size_t at = cursor.offset;
    const uint8_t tag = cursor.bytes[at];
    size_t payload = (tag == kTickValue || tag == kQuitMessage) ? 4 : 0;
    if (tag == kTable)
        payload = cursor.size - at - 1 < kTableHeadBytes ? kTableHeadBytes
                                                          : kTableHeadBytes + kTableGameBytes * cursor.bytes[at + 2];
    if (cursor.size - at - 1 < payload) {
        *fault = "truncated: the record" + At(at) + " is cut short";
        return ReadResult::kTorn;
    }
    cursor.recordAt = at;
    cursor.offset = at + 1 + payload;
    if (tag <= kTickDeltaLast) {
        cursor.lastTick += tag;
        *record = TickRecord(cursor.lastTick);
    } else if (tag < kKeyStateFirst + 2 * kKeyCount) {
        const int32_t index = (tag - kKeyStateFirst) / 2;
        *record = {RecordKind::kKeyState, 0, kRecordedKeys[index], (tag & 1) != 0, {}};
    } else if (tag >= kKeyDownFirst && tag < kKeyDownFirst + kKeyCount) {
        *record = MessageRecord(MessageKind::kKeyDown, kRecordedKeys[tag - kKeyDownFirst]);
    } else if (tag == kOtherMessage) {
        *record = MessageRecord(MessageKind::kOther, 0);
    } else if (tag == kRedrawMessage) {
        *record = MessageRecord(MessageKind::kRedraw, 0);
    } else if (tag == kFocusLostMessage) {
        *record = MessageRecord(MessageKind::kFocusLost, 0);
    } else if (tag >= kSoundKeyDownFirst && tag < kSoundKeyDownFirst + kSoundKeyCount) {
        *record = MessageRecord(MessageKind::kKeyDown, kSoundKeys[tag - kSoundKeyDownFirst]);
    } else if (tag == kQuitMessage) {
        const int32_t exitCode = static_cast<int32_t>(Read32(cursor.bytes + at + 1));
        if (exitCode != kQuitCode) {
            *fault = "corrupted: the quit message gives the exit code " + std::to_string(exitCode) +
                     ", which the game never quits with," + At(at);
            return ReadResult::kMalformed;
        }
        *record = MessageRecord(MessageKind::kQuit, exitCode);
    } else if (tag == kScoresKeyDown) {
        *record = MessageRecord(MessageKind::kKeyDown, kKeyScores);
    } else if (tag == kTickValue) {
        cursor.lastTick = Read32(cursor.bytes + at + 1);
        *record = TickRecord(cursor.lastTick);
    } else if (tag == kTable) {
        if (const std::string wrong = TableFault(cursor.bytes + at + 1); !wrong.empty()) {
            *fault = "corrupted: " + wrong + "," + At(at);
            return ReadResult::kMalformed;
        }
        *record = {RecordKind::kTable, 0, 0, false, {}};
    } else if (tag >= kRepeatFirst) {
        cursor.repeatsLeft = tag - kRepeatBias - 1;
        *record = TickRecord(cursor.lastTick);
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", tag);
        *fault = std::string("corrupted: no record starts with ") + hex + At(at);
        return ReadResult::kMalformed;
    }
    return ReadResult::kRecord;
}

void WriteHeader(ReplayWriter& writer, const OpeningChoices& choices)
{
    writer.bytes.assign(std::begin(kMagic), std::end(kMagic));
    writer.bytes.push_back(kVersion);
    writer.bytes.push_back(static_cast<uint8_t>(choices.startLevel));
    writer.bytes.push_back(static_cast<uint8_t>(choices.difficulty));
    writer.bytes.push_back(choices.muted ? 1 : 0);
    writer.bytes.push_back(static_cast<uint8_t>(choices.volumeTenths));
    writer.anyTick = false;
    writer.lastTick = 0;
    writer.repeats = 0;
}

void WriteHeldRepeats(ReplayWriter& writer)
{
    while (writer.repeats > 0) {
        const uint32_t count = writer.repeats < kMostRepeats ? writer.repeats : kMostRepeats;
        writer.bytes.push_back(count == 1 ? 0 : static_cast<uint8_t>(kRepeatBias + count));
        writer.repeats -= count;
    }
}

void WriteTick(ReplayWriter& writer, uint32_t tick)
{
    // A pass reads the same tick several times; counting them in one record keeps a pass's
    // readings down to a byte or two.
    if (writer.anyTick && tick == writer.lastTick) {
        writer.repeats += 1;
        return;
    }
    WriteHeldRepeats(writer);
    writer.anyTick = true;
    const uint32_t delta = tick - writer.lastTick;
    if (delta <= kTickDeltaLast) {
        writer.bytes.push_back(static_cast<uint8_t>(delta));
    } else {
        writer.bytes.push_back(kTickValue);
        Write32(writer.bytes, tick);
    }
    writer.lastTick = tick;
}

void WriteKeyState(ReplayWriter& writer, int32_t key, bool down)
{
    WriteHeldRepeats(writer);
    writer.bytes.push_back(static_cast<uint8_t>(kKeyStateFirst + 2 * KeyIndex(key) + (down ? 1 : 0)));
}

void WriteMessage(ReplayWriter& writer, const Message& message)
{
    WriteHeldRepeats(writer);
    switch (message.kind) {
    case MessageKind::kKeyDown:
        if (const int32_t sound = SoundKeyIndex(message.value); sound >= 0)
            writer.bytes.push_back(static_cast<uint8_t>(kSoundKeyDownFirst + sound));
        else if (message.value == kKeyScores)
            writer.bytes.push_back(kScoresKeyDown);
        else
            writer.bytes.push_back(static_cast<uint8_t>(kKeyDownFirst + KeyIndex(message.value)));
        break;
    case MessageKind::kOther:
    case MessageKind::kPress: writer.bytes.push_back(kOtherMessage); break;
    case MessageKind::kRedraw: writer.bytes.push_back(kRedrawMessage); break;
    case MessageKind::kFocusLost: writer.bytes.push_back(kFocusLostMessage); break;
    case MessageKind::kQuit:
        writer.bytes.push_back(kQuitMessage);
        Write32(writer.bytes, static_cast<uint32_t>(message.value));
        break;
    }
}

void WriteTable(ReplayWriter& writer, const ScoresTable& table)
{
    WriteHeldRepeats(writer);
    writer.bytes.push_back(kTable);
    writer.bytes.push_back(static_cast<uint8_t>(table.enteredPlace));
    writer.bytes.push_back(static_cast<uint8_t>(table.count));
    for (int32_t i = 0; i < table.count; ++i) {
        const TableGame& game = table.games[i];
        writer.bytes.push_back(static_cast<uint8_t>(game.difficulty));
        Write32(writer.bytes, game.score);
        Write32(writer.bytes, game.level);
        Write32(writer.bytes, game.rows);
        writer.bytes.insert(writer.bytes.end(), game.date, game.date + kDateBytes);
        writer.bytes.push_back(game.watchable ? 1 : 0);
    }
}

void ReadTable(const ReplayCursor& cursor, ScoresTable* table)
{
    const uint8_t* bytes = cursor.bytes + cursor.recordAt + 1;
    table->enteredPlace = bytes[0];
    table->count = bytes[1];
    for (int32_t i = 0; i < table->count; ++i) {
        const uint8_t* game = bytes + kTableHeadBytes + kTableGameBytes * static_cast<size_t>(i);
        TableGame& shown = table->games[i];
        shown.difficulty = game[0];
        shown.score = Read32(game + 1);
        shown.level = Read32(game + 5);
        shown.rows = Read32(game + 9);
        std::copy(game + 13, game + 13 + kDateBytes, shown.date);
        shown.watchable = game[13 + kDateBytes] != 0;
    }
}

void WriteRecord(ReplayWriter& writer, const Record& record)
{
    switch (record.kind) {
    case RecordKind::kTick: WriteTick(writer, record.tick); break;
    case RecordKind::kKeyState: WriteKeyState(writer, record.key, record.down); break;
    case RecordKind::kMessage: WriteMessage(writer, record.message); break;
    case RecordKind::kTable: break;
    }
}

std::vector<uint8_t> ReplayOf(const std::vector<Record>& records)
{
    ReplayWriter writer;
    WriteHeader(writer, {});
    for (const Record& record : records)
        WriteRecord(writer, record);
    WriteHeldRepeats(writer);
    return writer.bytes;
}

uint64_t RepeatsAhead(const ReplayCursor& cursor)
{
    uint64_t count = cursor.repeatsLeft;
    for (size_t at = cursor.offset; at < cursor.size; ++at) {
        const uint8_t tag = cursor.bytes[at];
        if (tag == 0)
            count += 1;
        else if (tag >= kRepeatFirst)
            count += tag - kRepeatBias;
        else
            break;
    }
    return count;
}

void PassOverRepeats(ReplayCursor& cursor, uint64_t count)
{
    const uint32_t fromLastRecord = count < cursor.repeatsLeft ? static_cast<uint32_t>(count) : cursor.repeatsLeft;
    cursor.repeatsLeft -= fromLastRecord;
    count -= fromLastRecord;
    // In locals: the cursor's fields written through at every byte would cost more than the rest.
    size_t offset = cursor.offset;
    while (count > 0) {
        const uint8_t tag = cursor.bytes[offset++];
        const uint32_t readings = tag == 0 ? 1 : tag - kRepeatBias;
        if (readings > count) {
            cursor.repeatsLeft = readings - static_cast<uint32_t>(count);
            break;
        }
        count -= readings;
    }
    if (offset != cursor.offset)
        cursor.recordAt = offset - 1;
    cursor.offset = offset;
}
