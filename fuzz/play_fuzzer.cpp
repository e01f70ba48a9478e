// SPDX-License-Identifier: MIT
// The play fuzzer: each input is a script of key holds and releases, key-downs, clock steps,
// the three timed steps and runs of the real frame loop, played from program start through the
// fake seam, with every check of play_checks.h after each step.
//
// An input is read byte by byte: a byte picks a row of kOps (the byte modulo their number), and
// some rows read argument bytes after it. An operation whose arguments are cut short by the end
// of the input is dropped. tools/fuzz_script.py prints an input as the script it stands for, and
// so does this fuzzer when LODESTACK_FUZZ_SCRIPT is set (then it plays nothing).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/setup.h"
#include "fuzz/checking_canvas.h"
#include "fuzz/fault.h"
#include "fuzz/play_checks.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "menu/menu.h"
#include "platform/fake/fake_platform.h"

namespace {

enum class OpKind {
    kHold, kRelease, kTap, kMessage, kFrame, kPoll, kGravity, kPolls, kGravitySteps, kReleaseAll, kWait, kStall, kLoop
};

struct OpRow {
    const char* name;  // as the script shows it
    OpKind kind;
    int32_t key;       // of a hold, a release, a tap or a key-down
    MessageKind message;
};

constexpr int32_t kIgnoredKey = 65;  // 'A': no key of the game's

const OpRow kOps[] = {
    {"hold Esc", OpKind::kHold, kKeyEscape, MessageKind::kOther},
    {"hold Down", OpKind::kHold, kKeyDown, MessageKind::kOther},
    {"hold Left", OpKind::kHold, kKeyLeft, MessageKind::kOther},
    {"hold Right", OpKind::kHold, kKeyRight, MessageKind::kOther},
    {"release Esc", OpKind::kRelease, kKeyEscape, MessageKind::kOther},
    {"release Down", OpKind::kRelease, kKeyDown, MessageKind::kOther},
    {"release Left", OpKind::kRelease, kKeyLeft, MessageKind::kOther},
    {"release Right", OpKind::kRelease, kKeyRight, MessageKind::kOther},
    {"tap Esc", OpKind::kTap, kKeyEscape, MessageKind::kOther},  // pressed and let go before a poll
    {"tap Down", OpKind::kTap, kKeyDown, MessageKind::kOther},
    {"tap Left", OpKind::kTap, kKeyLeft, MessageKind::kOther},
    {"tap Right", OpKind::kTap, kKeyRight, MessageKind::kOther},
    {"key-down Esc", OpKind::kMessage, kKeyEscape, MessageKind::kKeyDown},
    {"key-down Up", OpKind::kMessage, kKeyUp, MessageKind::kKeyDown},
    {"key-down Down", OpKind::kMessage, kKeyDown, MessageKind::kKeyDown},
    {"key-down Enter", OpKind::kMessage, kKeyEnter, MessageKind::kKeyDown},
    {"key-down Space", OpKind::kMessage, kKeySpace, MessageKind::kKeyDown},
    {"key-down Left", OpKind::kMessage, kKeyLeft, MessageKind::kKeyDown},
    {"key-down pad A", OpKind::kMessage, kKeyPadA, MessageKind::kKeyDown},
    {"key-down A", OpKind::kMessage, kIgnoredKey, MessageKind::kKeyDown},
    {"redraw", OpKind::kMessage, 0, MessageKind::kRedraw},
    {"focus lost", OpKind::kMessage, 0, MessageKind::kFocusLost},
    {"other message", OpKind::kMessage, 0, MessageKind::kOther},
    {"frame", OpKind::kFrame, 0, MessageKind::kOther},
    {"poll", OpKind::kPoll, 0, MessageKind::kOther},
    {"gravity", OpKind::kGravity, 0, MessageKind::kOther},
    {"polls", OpKind::kPolls, 0, MessageKind::kOther},                  // 1 byte: 1 to 32 of them
    {"gravity steps", OpKind::kGravitySteps, 0, MessageKind::kOther},  // 1 byte: 1 to 32 of them
    {"release all keys", OpKind::kReleaseAll, 0, MessageKind::kOther},
    {"wait", OpKind::kWait, 0, MessageKind::kOther},         // 1 byte: 1 to 256 ms
    {"stall", OpKind::kStall, 0, MessageKind::kOther},       // 4 bytes, little-endian: ms
    {"frame loop", OpKind::kLoop, 0, MessageKind::kOther},   // 1 byte: events (0 to 7), 2 bytes
                                                             // each, 1 byte: the quit
};

enum class EventKind { kPress, kRelease, kMessage };

struct EventRow {
    const char* name;
    EventKind kind;
    int32_t key;
    MessageKind message;
};

// What arrives through the message queue in a run of the frame loop: a press changes the key
// state when it is taken and is a key-down message too, as a platform's key event is.
const EventRow kEvents[] = {
    {"press Esc", EventKind::kPress, kKeyEscape, MessageKind::kKeyDown},
    {"press Up", EventKind::kPress, kKeyUp, MessageKind::kKeyDown},
    {"press Down", EventKind::kPress, kKeyDown, MessageKind::kKeyDown},
    {"press Left", EventKind::kPress, kKeyLeft, MessageKind::kKeyDown},
    {"press Right", EventKind::kPress, kKeyRight, MessageKind::kKeyDown},
    {"press Enter", EventKind::kPress, kKeyEnter, MessageKind::kKeyDown},
    {"press Space", EventKind::kPress, kKeySpace, MessageKind::kKeyDown},
    {"release Esc", EventKind::kRelease, kKeyEscape, MessageKind::kOther},
    {"release Down", EventKind::kRelease, kKeyDown, MessageKind::kOther},
    {"release Left", EventKind::kRelease, kKeyLeft, MessageKind::kOther},
    {"release Right", EventKind::kRelease, kKeyRight, MessageKind::kOther},
    {"pad A", EventKind::kMessage, kKeyPadA, MessageKind::kKeyDown},
    {"redraw", EventKind::kMessage, 0, MessageKind::kRedraw},
    {"focus lost", EventKind::kMessage, 0, MessageKind::kFocusLost},
    {"other message", EventKind::kMessage, 0, MessageKind::kOther},
};

constexpr size_t kOpCount = sizeof kOps / sizeof kOps[0];
constexpr size_t kEventCount = sizeof kEvents / sizeof kEvents[0];
constexpr int32_t kMostEvents = 8;
constexpr uint32_t kMostRepeats = 32;
constexpr uint32_t kQuitStepMs = 4;
// Not 0, the code Exit posts, so that a run's own quit and Exit's cannot be taken for each other.
constexpr int32_t kRunExitCode = 3;
// A minute before the tick counter wraps, so that many inputs cross it.
constexpr uint64_t kStartMs = (uint64_t{1} << 32) - 60000;

struct LoopEvent {
    const EventRow* row;
    uint32_t atMs;  // after the run begins
};

struct Op {
    const OpRow* row = nullptr;
    uint64_t ms = 0;      // of a wait or a stall
    uint32_t times = 0;   // of repeated polls or gravity steps
    std::vector<LoopEvent> events;
    uint32_t quitAtMs = 0;
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

bool Take(Reader& reader, uint32_t* byte)
{
    if (reader.at >= reader.size)
        return false;
    *byte = reader.data[reader.at++];
    return true;
}

bool DecodeLoop(Reader& reader, Op* op)
{
    uint32_t count = 0, what = 0, delay = 0, quit = 0;
    if (!Take(reader, &count))
        return false;
    uint32_t atMs = 0;
    for (uint32_t i = 0; i < count % kMostEvents; ++i) {
        if (!Take(reader, &what) || !Take(reader, &delay))
            return false;
        atMs += delay;
        op->events.push_back({&kEvents[what % kEventCount], atMs});
    }
    if (!Take(reader, &quit))
        return false;
    op->quitAtMs = atMs + quit * kQuitStepMs;
    return true;
}

bool DecodeArguments(Reader& reader, Op* op)
{
    uint32_t byte = 0;
    switch (op->row->kind) {
    case OpKind::kWait:
        if (!Take(reader, &byte))
            return false;
        op->ms = byte + 1;
        return true;
    case OpKind::kStall:
        for (int shift = 0; shift < 32; shift += 8) {
            if (!Take(reader, &byte))
                return false;
            op->ms |= uint64_t{byte} << shift;
        }
        return true;
    case OpKind::kPolls:
    case OpKind::kGravitySteps:
        if (!Take(reader, &byte))
            return false;
        op->times = byte % kMostRepeats + 1;
        return true;
    case OpKind::kLoop: return DecodeLoop(reader, op);
    default: return true;
    }
}

std::vector<Op> Decode(const uint8_t* data, size_t size)
{
    std::vector<Op> ops;
    Reader reader{data, size, 0};
    uint32_t byte = 0;
    while (Take(reader, &byte)) {
        Op op;
        op.row = &kOps[byte % kOpCount];
        if (!DecodeArguments(reader, &op))
            break;
        ops.push_back(op);
    }
    return ops;
}

std::string Describe(const Op& op)
{
    std::string line = op.row->name;
    if (op.row->kind == OpKind::kWait || op.row->kind == OpKind::kStall)
        line += " " + std::to_string(op.ms) + " ms";
    if (op.row->kind == OpKind::kPolls || op.row->kind == OpKind::kGravitySteps)
        line += " " + std::to_string(op.times);
    if (op.row->kind == OpKind::kLoop) {
        line += ":";
        for (const LoopEvent& event : op.events)
            line += std::string(" ") + event.row->name + " at +" + std::to_string(event.atMs) + " ms,";
        line += " quit at +" + std::to_string(op.quitAtMs) + " ms";
    }
    return line;
}

// ---- Playing a script ----

const LoopSteps g_game = GameSteps(false);
Progress g_progress;
bool g_inRun = false;
bool g_programEnded = false;
int32_t g_expectedExitCode = 0;

// Exit posted the quit message: a run of the frame loop takes it next, and the program ends.
void NoteQuit()
{
    g_programEnded = true;
    if (g_inRun) {
        FakeClearMessages();
        FakeQueueQuit(FakeTime(), 0);
        g_expectedExitCode = 0;
    }
}

void Checked(Step step, auto action)
{
    const World before = Observe();
    action();
    const std::vector<FakeEvent> events = FakeTakeEvents();
    CheckStep(step, before, events, TakeDrawing(), g_progress);
    if (std::find(events.begin(), events.end(), FakeEvent{FakeCall::kPostQuit, 0}) != events.end())
        NoteQuit();
}

void CheckedMessage(const Message& message) { Checked(Step::kMessage, [&] { g_game.handleMessage(message); }); }
void CheckedFrame(WindowHandle window) { Checked(Step::kFrame, [&] { g_game.drawFrame(window); }); }
void CheckedPoll() { Checked(Step::kPoll, g_game.pollInput); }
void CheckedGravity() { Checked(Step::kGravity, g_game.gravityTick); }

const LoopSteps kCheckedSteps = {CheckedMessage, CheckedFrame, CheckedPoll, CheckedGravity, GravityIntervalMs};

void RunLoop(const Op& op)
{
    const uint64_t startMs = FakeTime();
    for (const LoopEvent& event : op.events) {
        switch (event.row->kind) {
        case EventKind::kPress: FakeQueueKeyPress(startMs + event.atMs, event.row->key); break;
        case EventKind::kRelease: FakeQueueKeyRelease(startMs + event.atMs, event.row->key); break;
        case EventKind::kMessage: FakeQueueMessage(startMs + event.atMs, {event.row->message, event.row->key}); break;
        }
    }
    FakeQueueQuit(startMs + op.quitAtMs, kRunExitCode);
    g_inRun = true;
    g_expectedExitCode = kRunExitCode;
    const int32_t exitCode = RunFrameLoop(CheckingWindow(), kCheckedSteps);
    g_inRun = false;
    if (exitCode != g_expectedExitCode)
        Fault("the frame loop ended with " + std::to_string(exitCode) + ", its quit said " +
              std::to_string(g_expectedExitCode));
    Message left;
    if (TakeLiveMessage(&left))
        Fault("a message was left waiting behind the quit");
}

void Play(const Op& op)
{
    const OpRow& row = *op.row;
    switch (row.kind) {
    case OpKind::kHold: FakeSetKey(row.key, true); break;
    case OpKind::kRelease: FakeSetKey(row.key, false); break;
    case OpKind::kTap: FakePressKey(row.key); FakeReleaseKey(row.key); break;
    case OpKind::kMessage: CheckedMessage({row.message, row.key}); break;
    case OpKind::kFrame: CheckedFrame(CheckingWindow()); break;
    case OpKind::kPoll: CheckedPoll(); break;
    case OpKind::kGravity: CheckedGravity(); break;
    case OpKind::kPolls:
        for (uint32_t i = 0; i < op.times; ++i)
            CheckedPoll();
        break;
    case OpKind::kGravitySteps:
        for (uint32_t i = 0; i < op.times; ++i)
            CheckedGravity();
        break;
    case OpKind::kReleaseAll: FakeReleaseAllKeys(); break;
    case OpKind::kWait:
    case OpKind::kStall: FakeAdvance(op.ms); break;
    case OpKind::kLoop: RunLoop(op); break;
    }
}

// Every global the game keeps back to its value at program start, then window creation's
// set-up. A global added to the game must be added here, or one input leaks into the next.
void StartProgram()
{
    for (Cell& cell : g_well)
        cell = {};
    for (Cell& square : g_preview)
        square = {};
    for (int32_t i = 0; i < 4; ++i)
        g_piece[i] = g_previous[i] = {};
    g_nextShape = 0;
    g_nextColor = 0;
    g_score = g_linePoints = g_nextLevelScore = 0;
    g_level = g_blockStyle = g_startLevel = 1;
    g_difficulty = 1;
    g_inMenu = 1;
    g_paused = g_gameOver = 0;
    g_softDropSound = 0;
    g_flashing = 0;
    g_flashRect = {0, 0, 0, 0};
    g_flashLevel = 255;
    g_menuScreen = g_menuPanelY = g_menuCursor = g_difficultyCursor = 0;
    RedrawNextFrame();
    FakeSetTime(kStartMs);
    FakeReleaseAllKeys();
    FakeClearMessages();
    FakeTakeEvents();
    g_progress = {};
    g_programEnded = false;

    SetUpGame(CheckingWindow());
    TakeDrawing();
}

bool g_describeOnly = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_describeOnly = std::getenv("LODESTACK_FUZZ_SCRIPT") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<Op> ops = Decode(data, size);
    if (g_describeOnly) {
        for (const Op& op : ops)
            std::printf("%s\n", Describe(op).c_str());
        return 0;
    }
    StartProgram();
    for (const Op& op : ops) {
        Play(op);
        if (g_programEnded)
            break;
    }
    CheckLayout();
    return 0;
}
