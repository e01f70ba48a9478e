// SPDX-License-Identifier: MIT
// Prints a replay's records one a line, "tick 1234", "key Left down", "message focus-lost",
// for the tests that look at what the game read and in which order.
// usage: replay_records FILE
#include <cstdio>
#include <string>
#include <vector>

#include "replay/format.h"

namespace {

// The keys that can be printed by name; a code missing here comes out as "?", so a new key needs a
// row to be told apart in the output.
const struct {
    int32_t key;
    const char* name;
} kKeyNames[] = {
    {kKeyEnter, "Enter"}, {kKeyEscape, "Esc"}, {kKeySpace, "Space"}, {kKeyLeft, "Left"},
    {kKeyUp, "Up"},       {kKeyRight, "Right"}, {kKeyDown, "Down"},  {kKeyPadA, "PadA"},
    {kKeyMute, "M"},      {kKeyVolumeDown, "9"}, {kKeyVolumeUp, "0"},    {kKeyScores, "B"},
};

// Searches the table from the top, so the first row with the code wins. The names are string
// literals, and the pointer stays valid after the return.
const char* KeyName(int32_t key)
{
    for (const auto& row : kKeyNames)
        if (row.key == key)
            return row.name;
    return "?";
}

// Tick, key and table records print and return inside the first switch; a message record breaks
// out of it to the second, which goes by the message's own kind. The cursor serves table records
// alone, whose games are read through it as ReadRecord left it, so a record is printed before the
// next is read.
void Print(const Record& record, const ReplayCursor* cursor)
{
    switch (record.kind) {
    case RecordKind::kTick: std::printf("tick %u\n", static_cast<unsigned>(record.tick)); return;
    case RecordKind::kKeyState:
        std::printf("key %s %s\n", KeyName(record.key), record.down ? "down" : "up");
        return;
    case RecordKind::kMessage: break;
    case RecordKind::kTable: {
        ScoresTable table;
        ReadTable(*cursor, &table);
        std::printf("table entered %d", static_cast<int>(table.enteredPlace));
        for (int32_t i = 0; i < table.count; ++i) {
            const TableGame& game = table.games[i];
            // Difficulty, score, level, rows, date and the watchable flag, joined by colons:
            // difficulty 1, score 1200, level 3 and 24 rows start " 1:1200:3:24:". The precision
            // stops the date at ten characters, so one that fills all ten needs no terminator.
            std::printf(" %d:%u:%u:%u:%.10s:%d", static_cast<int>(game.difficulty), static_cast<unsigned>(game.score),
                        static_cast<unsigned>(game.level), static_cast<unsigned>(game.rows), game.date,
                        game.watchable ? 1 : 0);
        }
        std::printf("\n");
        return;
    }
    }
    switch (record.message.kind) {
    case MessageKind::kKeyDown: std::printf("message key-down %s\n", KeyName(record.message.value)); break;
    case MessageKind::kOther:
    case MessageKind::kPress: std::printf("message other\n"); break;  // a press is never recorded
    case MessageKind::kRedraw: std::printf("message redraw\n"); break;
    case MessageKind::kFocusLost: std::printf("message focus-lost\n"); break;
    case MessageKind::kQuit: std::printf("message quit %d\n", static_cast<int>(record.message.value)); break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_records FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "replay_records: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes;
    // The byte is kept as an int until it is stored, so that 0xFF in the file is not taken for
    // EOF.
    for (int byte = std::fgetc(file); byte != EOF; byte = std::fgetc(file))
        bytes.push_back(static_cast<uint8_t>(byte));
    std::fclose(file);
    ReplayCursor cursor;
    std::string fault;
    if (!OpenReplay(cursor, bytes.data(), bytes.size(), &fault)) {
        std::fprintf(stderr, "replay_records: %s\n", fault.c_str());
        return 1;
    }
    Record record{};
    // A break leaves only the switch and goes on to the next record; the returns end the loop.
    // Records ahead of a torn or malformed one are already printed when the exit code becomes 1.
    for (;;) {
        switch (ReadRecord(cursor, &record, &fault)) {
        case ReadResult::kRecord: Print(record, &cursor); break;
        case ReadResult::kEnd: return 0;
        case ReadResult::kTorn:
        case ReadResult::kMalformed: std::fprintf(stderr, "replay_records: %s\n", fault.c_str()); return 1;
        }
    }
}
