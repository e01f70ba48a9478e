// SPDX-License-Identifier: MIT
// The replay reader fuzzer: any bytes as a replay file. Reading never crashes, its cursor only
// moves forward, every record it returns is well formed, and what it read, written back with
// the replay writer, reads again as the same records, and writes again as the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fault.h"
#include "replay/format.h"

namespace {

// Each input is decoded by ReadAll, encoded again by WriteBack, and put through both a second time
// so that the two readings and the two writings can be compared. ReadAll steps one cursor through
// the bytes and hands each result to CheckCursor, CheckRecord and CheckTable, which call Fault
// when a rule is broken. Records and tables collect in a Read, the only state passed between the
// reading and writing halves. Input that is refused or breaks off is no fault in the first pass:
// whatever was read before that point still makes the round trip.
std::string Number(uint64_t value) { return std::to_string(value); }

// Ahead means a later byte, or the same record byte with fewer of its repeated readings left.
bool IsAhead(const ReplayCursor& now, const ReplayCursor& before)
{
    // From offset 12 with 3 repeats left, the next reading must stand at offset 12 with 2 left, or
    // at a later offset. With none left, only a later offset counts as ahead.
    return now.offset > before.offset ||
           (now.offset == before.offset && before.repeatsLeft > 0 && now.repeatsLeft == before.repeatsLeft - 1);
}

void CheckCursor(const ReplayCursor& cursor, const ReplayCursor& before, const uint8_t* bytes, size_t size)
{
    // This holds only after a record was read, when the offset has passed the record's first byte.
    // recordAt may equal its former value, because repeated readings come from the same record
    // byte.
    if (cursor.bytes != bytes || cursor.size != size || cursor.offset > size || cursor.recordAt >= cursor.offset ||
        cursor.recordAt < before.recordAt || cursor.repeatsLeft > 64)
        Fault("the cursor stands at byte " + Number(cursor.offset) + ", its record at " + Number(cursor.recordAt) +
              " with " + Number(cursor.repeatsLeft) + " repeats left, in " + Number(size) + " bytes");
}

void CheckRecord(const Record& record, const ReplayCursor& cursor)
{
    switch (record.kind) {
    case RecordKind::kTick:
        // The cursor is looked at after the read, so its lastTick must already be the tick of this
        // very record.
        if (record.tick != cursor.lastTick || record.key != 0 || record.down)
            Fault("a tick reading of " + Number(record.tick) + " with the last tick at " + Number(cursor.lastTick));
        return;
    case RecordKind::kKeyState:
        // Either value of down is accepted here, since a key's state may be up or down.
        if (!IsRecordedKeyState(record.key) || record.tick != 0)
            Fault("the state of key " + Number(static_cast<uint32_t>(record.key)) + ", not one the game records");
        return;
    // Only messages go on to the second switch; the other kinds are settled in this one.
    case RecordKind::kMessage: break;
    case RecordKind::kTable:
        if (record.tick != 0 || record.key != 0 || record.down)
            Fault("a table record that carries a tick or a key");
        return;
    default: Fault("a record of kind " + Number(static_cast<uint32_t>(record.kind)));
    }
    const Message& message = record.message;
    switch (message.kind) {
    case MessageKind::kKeyDown:
        if (!IsRecordedKey(message.value))
            Fault("a key-down of key " + Number(static_cast<uint32_t>(message.value)) + ", not one the game records");
        return;
    case MessageKind::kOther:
    case MessageKind::kRedraw:
    case MessageKind::kFocusLost:
        if (message.value != 0)
            Fault("a message that carries nothing carries " + Number(static_cast<uint32_t>(message.value)));
        return;
    // A quit message may carry any value, so nothing is tested.
    case MessageKind::kQuit: return;
    default: Fault("a message of kind " + Number(static_cast<uint32_t>(message.kind)));
    }
}

// The records read, and the tables of those that are tables, in their order.
struct Read {
    std::vector<Record> records;
    // The n-th record of kind kTable belongs to the n-th entry here; WriteBack relies on that
    // pairing.
    std::vector<ScoresTable> tables;
};

void CheckTable(const ScoresTable& table)
{
    // The count is bounded before the loop below uses it as its limit into games.
    if (table.enteredPlace < 0 || table.enteredPlace > 10 || table.count < 0 || table.count > kMostTableGames)
        Fault("a table of " + Number(static_cast<uint32_t>(table.count)) + " games entered at " +
              Number(static_cast<uint32_t>(table.enteredPlace)));
    for (int32_t i = 0; i < table.count; ++i)
        if (table.games[i].difficulty < 1 || table.games[i].difficulty > 6)
            Fault("a table's game of difficulty " + Number(static_cast<uint32_t>(table.games[i].difficulty)));
}

bool SameTables(const std::vector<ScoresTable>& a, const std::vector<ScoresTable>& b)
{
    // Equal sizes are settled first, so that b[k] exists for every k in the loop.
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].enteredPlace != b[k].enteredPlace || a[k].count != b[k].count)
            return false;
        // Only the first count games are compared; entries past the count carry no meaning and may
        // differ.
        for (int32_t i = 0; i < a[k].count; ++i)
            if (!(a[k].games[i] == b[k].games[i]))
                return false;
    }
    return true;
}

// Writes what was read back with the replay writer, from the default header on.
std::vector<uint8_t> WriteBack(const Read& read)
{
    ReplayWriter writer;
    // The header of the input is not kept, so the written bytes may differ from the input even
    // when all its records agree. That is why bytes are compared between two writings and not with
    // the input.
    WriteHeader(writer, {});
    size_t table = 0;
    for (const Record& record : read.records) {
        if (record.kind == RecordKind::kTable)
            WriteTable(writer, read.tables[table++]);
        else
            WriteRecord(writer, record);
    }
    // This has to follow the last record and precede taking the bytes, or repeats still held by
    // the writer would be missing from the result.
    WriteHeldRepeats(writer);
    return writer.bytes;
}

// Reads every record up to the end or the first fault, checking each step; true at a clean end.
bool ReadAll(const uint8_t* bytes, size_t size, Read* read)
{
    ReplayCursor cursor;
    std::string fault;
    if (!OpenReplay(cursor, bytes, size, &fault)) {
        if (fault.empty())
            Fault("a replay refused with no reason");
        return false;
    }
    // Each byte gives at most 65 readings.
    for (size_t most = 65 * size + 1; most > 0; --most) {
        const ReplayCursor before = cursor;
        Record record{};
        switch (ReadRecord(cursor, &record, &fault)) {
        case ReadResult::kRecord:
            if (!IsAhead(cursor, before))
                Fault("a record read without the cursor moving on, at byte " + Number(cursor.offset));
            CheckCursor(cursor, before, bytes, size);
            CheckRecord(record, cursor);
            read->records.push_back(record);
            if (record.kind == RecordKind::kTable) {
                read->tables.emplace_back();
                // The table is read from the cursor as its record left it, so this must come
                // before the next ReadRecord.
                ReadTable(cursor, &read->tables.back());
                CheckTable(read->tables.back());
            }
            break;
        case ReadResult::kEnd:
            if (cursor.offset != size || cursor.repeatsLeft != 0)
                Fault("the end read at byte " + Number(cursor.offset) + " of " + Number(size));
            return true;
        case ReadResult::kTorn:
            // A torn record must leave the offset where it was; it then falls through, because its
            // fault text has to name a byte as well.
            if (cursor.offset != before.offset || cursor.repeatsLeft != 0)
                Fault("a torn record that moved the cursor from byte " + Number(before.offset) + " to " +
                      Number(cursor.offset));
            [[fallthrough]];
        case ReadResult::kMalformed:
            // Unlike a torn record, a malformed one may have moved the cursor on, but never back.
            if (fault.find(" at byte ") == std::string::npos || cursor.offset < before.offset)
                Fault("a malformed record with the fault \"" + fault + "\" and the cursor at " + Number(cursor.offset));
            return false;
        }
    }
    // Nothing is returned after this call, so the function depends on Fault not returning.
    Fault("more records than the bytes can hold");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Read read;
    // The result is ignored on purpose: false only means that the input was refused or stopped
    // early, and an empty Read is written back as a bare header.
    ReadAll(data, size, &read);
    const std::vector<uint8_t> written = WriteBack(read);
    Read again;
    // Here false is a fault, since these bytes come from the writer itself.
    if (!ReadAll(written.data(), written.size(), &again))
        Fault("what the writer wrote does not read to its end");
    if (again.records != read.records || !SameTables(again.tables, read.tables))
        Fault("the " + Number(read.records.size()) + " records read, written back, read as " +
              Number(again.records.size()) + " others");
    if (WriteBack(again) != written)
        Fault("the same records written twice give other bytes");
    return 0;
}
