// SPDX-License-Identifier: MIT
// The replay viewer: the player's keys over a replay, its pace, and seeking by saved states.
//
// A replay is exact: from the same world and the same place in its records, its passes give the
// same frames. So the viewer runs the replay's passes itself, and every few seconds of the
// recording keeps a copy of the world at a pass boundary: the rules, the menu, composition, the
// loop's clocks and the place in the records. To seek, it goes back to the last copy before the
// moment wanted and runs the passes from there to it unseen and unheard, composing only the
// frame it stops at. A pass that would end the replay (its quit message, or the end of a
// recording cut short) is never kept: the viewer learns where it lies and stops before it.
#include "app/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "app/options.h"
#include "game/input.h"
#include "game/playfield.h"
#include "game/rows.h"
#include "game/spawn.h"
#include "gfx/frame.h"
#include "gfx/viewer_bar.h"
#include "menu/best_scores.h"
#include "menu/menu.h"
#include "replay/journal.h"
#include "sound/cues.h"

namespace {

//                                     times over
const ReplaySpeed kSpeeds[] = {{1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}, {16, 1}};
constexpr size_t kRecordedPace = 2;

constexpr uint32_t kSeekMs = 10'000;
constexpr uint32_t kLongSeekMs = 60'000;

// Often enough that a seek replays little, seldom enough that an hour keeps a few megabytes.
constexpr uint32_t kCopyEveryMs = 3'000;

// A paused viewer looks for the player's messages this often even when none wakes it.
constexpr uint32_t kHeldWaitMs = 250;

// The bar stays this long after the player's last move in play, then sinks out of the frame.
constexpr uint32_t kBarHoldMs = 1'500;
constexpr uint32_t kBarSinkMs = 300;

// What the rules and the menu keep, one row a global. Every global the rules or the menu change
// in play belongs here, or a seek would bring the world back without it.
const StatePart kRulesState[] = {
    {g_well, sizeof g_well},
    {g_preview, sizeof g_preview},
    {g_piece, sizeof g_piece},
    {g_previous, sizeof g_previous},
    {&g_nextShape, sizeof g_nextShape},
    {&g_nextColor, sizeof g_nextColor},
    {&g_score, sizeof g_score},
    {&g_linePoints, sizeof g_linePoints},
    {&g_nextLevelScore, sizeof g_nextLevelScore},
    {&g_level, sizeof g_level},
    {&g_blockStyle, sizeof g_blockStyle},
    {&g_startLevel, sizeof g_startLevel},
    {&g_difficulty, sizeof g_difficulty},
    {&g_inMenu, sizeof g_inMenu},
    {&g_paused, sizeof g_paused},
    {&g_gameOver, sizeof g_gameOver},
    {&g_softDropSound, sizeof g_softDropSound},
    {&g_flashing, sizeof g_flashing},
    {&g_flashRect, sizeof g_flashRect},
    {&g_rowsCleared, sizeof g_rowsCleared},
    {&g_menuScreen, sizeof g_menuScreen},
    {&g_menuPanelY, sizeof g_menuPanelY},
    {&g_menuCursor, sizeof g_menuCursor},
    {&g_difficultyCursor, sizeof g_difficultyCursor},
    {&g_scores, sizeof g_scores},
};

// The world at a pass boundary, `pass` passes into the replay.
struct WorldCopy {
    uint64_t pass;
    uint32_t frames;  // composed so far
    std::vector<uint8_t> bytes;  // of the rules' state and composition's
    uint32_t randomState;
    SoundChoice sound;  // as the recording's sound keys left it
    LoopClocks clocks;
    ReplayPlace place;
};

WindowHandle g_window = nullptr;
LoopSteps g_steps;
LoopClocks g_clocks;
uint64_t g_passes = 0;
uint64_t g_endPass = std::numeric_limits<uint64_t>::max();  // the pass that ends it, once known
std::vector<WorldCopy> g_copies;                             // by pass

bool g_takenOver = false;  // the game is the player's: the viewer only runs the loop
// Watched within a game played live: Esc leaves, and nothing is taken over.
bool g_withinGame = false;
bool g_leaveAsked = false;
bool g_viewerPaused = false;  // the replay, by the player; g_paused is the game's own pause
size_t g_speed = kRecordedPace;

// The bar: when the player last moved, what it shows on the window, and whether the window's
// bottom edge may have been drawn over since.
uint32_t g_barMovedAt = 0;
bool g_barOnWindow = false;
ViewerBar g_barShown = {};
bool g_barSpoilt = false;

// What the player's messages asked for, acted on between passes.
std::deque<int32_t> g_keysAsked;
std::deque<int32_t> g_pressesAsked;
bool g_redrawAsked = false;
bool g_quitAsked = false;
int32_t g_quitCode = 0;

// Milliseconds from the replay's first tick; ticks may wrap, their differences do not.
uint32_t SinceFirst(uint32_t tick) { return tick - ReplayFirstTick(); }

std::vector<uint8_t> WorldBytes()
{
    std::vector<uint8_t> bytes;
    for (const auto parts : {std::span<const StatePart>(kRulesState), CompositionState()})
        for (const StatePart& part : parts) {
            const auto* first = static_cast<const uint8_t*>(part.at);
            bytes.insert(bytes.end(), first, first + part.bytes);
        }
    return bytes;
}

void PutWorldBytes(const std::vector<uint8_t>& bytes)
{
    const uint8_t* from = bytes.data();
    for (const auto parts : {std::span<const StatePart>(kRulesState), CompositionState()})
        for (const StatePart& part : parts) {
            std::memcpy(part.at, from, part.bytes);
            from += part.bytes;
        }
}

// The world as the program began, before any game: every replay watched starts from it, as one
// played in a program of its own does. The state is plain data given its values before any code
// runs, so it is all there when this is taken.
const std::vector<uint8_t> g_worldAtStart = WorldBytes();

WorldCopy CopyWorld()
{
    return {g_passes, g_framesComposed, WorldBytes(), RandomState(), CurrentSoundChoice(), g_clocks, CurrentReplayPlace()};
}

void RestoreWorld(const WorldCopy& copy)
{
    PutWorldBytes(copy.bytes);
    SeedRandom(copy.randomState);
    ChooseSound(copy.sound);
    g_clocks = copy.clocks;
    ReturnToReplayPlace(copy.place);
    g_passes = copy.pass;
}

void CopyWorldIfDue()
{
    const WorldCopy& last = g_copies.back();
    if (g_passes > last.pass && SinceFirst(LastTickRead()) - SinceFirst(last.place.lastTick) >= kCopyEveryMs)
        g_copies.push_back(CopyWorld());
}

// The last copy for which `before` holds; the first copy, of the start, when none does.
template <typename Before>
const WorldCopy& LastCopyWhere(Before before)
{
    for (auto copy = g_copies.rbegin(); copy != g_copies.rend(); ++copy)
        if (before(*copy))
            return *copy;
    return g_copies.front();
}

void Reanchor() { PaceReplayFromHere(kSpeeds[g_speed].times, kSpeeds[g_speed].over); }

void TakePlayersMessages()
{
    Message message;
    while (TakeKeptMessage(&message) || TakeBackendMessage(&message))
        switch (message.kind) {
        case MessageKind::kQuit:
            g_quitAsked = true;
            g_quitCode = message.value;
            break;
        case MessageKind::kKeyDown: g_keysAsked.push_back(message.value); break;
        case MessageKind::kRedraw: g_redrawAsked = true; break;
        case MessageKind::kPress: g_pressesAsked.push_back(message.value); break;
        case MessageKind::kFocusLost:
        case MessageKind::kOther: break;
        }
}

void DrawUnseen(WindowHandle) { PassFrameUnseen(); }

// Whether the next pass is the one that ends the replay, known once a pass has come to the end,
// or when no tick is left to read: every pass that goes on reads the clock.
bool NextPassEnds()
{
    uint32_t tick = 0;
    if (!NextReplayTick(&tick))
        g_endPass = std::min(g_endPass, g_passes + 1);
    return g_passes + 1 >= g_endPass;
}

void GoBackToPass(uint64_t pass);

// Runs the replay's passes from where it stands, unseen and unheard, while `goOn` holds and the
// next pass does not end the replay.
template <typename GoOn>
void RunAhead(GoOn goOn)
{
    const bool paced = ReplayIsPaced();
    HearCues(false);
    PaceReplay(false);
    LetReplayRunOut(true);
    LoopSteps steps = g_steps;
    steps.drawFrame = DrawUnseen;
    while (!NextPassEnds() && goOn()) {
        int32_t exitCode = 0;
        if (RunLoopPass(g_window, steps, g_clocks, &exitCode) || ReplayRanOut()) {
            g_endPass = g_passes + 1;
            GoBackToPass(g_passes);
            break;
        }
        g_passes += 1;
        CopyWorldIfDue();
    }
    LetReplayRunOut(false);
    PaceReplay(paced);
    HearCues(true);
}

void GoBackToPass(uint64_t pass)
{
    RestoreWorld(LastCopyWhere([pass](const WorldCopy& copy) { return copy.pass <= pass; }));
    RunAhead([pass] { return g_passes < pass; });
}

// Where the next pass starts, in milliseconds from the first tick; past the end when none comes.
uint64_t NextPassMs()
{
    uint32_t tick = 0;
    return NextReplayTick(&tick) ? SinceFirst(tick) : std::numeric_limits<uint64_t>::max();
}

// After a move: the frame it came to, the pace from here, and a replay at its end held there.
void ShowWhereItStands()
{
    ShowFrameAgain(g_window);
    g_barSpoilt = true;
    if (NextPassEnds())
        g_viewerPaused = true;
    Reanchor();
}

int32_t BarSunkPx()
{
    const uint32_t sinceMs = LiveTickCount() - g_barMovedAt;
    if (g_viewerPaused || sinceMs < kBarHoldMs)
        return 0;
    return static_cast<int32_t>(std::min<uint32_t>(sinceMs - kBarHoldMs, kBarSinkMs) * kViewerBarHeight / kBarSinkMs);
}

// Puts the bar on the window as it stands now, or takes it away once it has sunk out of sight.
void ShowBar()
{
    const ReplaySpeed speed = kSpeeds[g_speed];
    const ViewerBar bar = {ReplayMs(), ReplayLengthMs(), speed.times, speed.over, g_viewerPaused, BarSunkPx()};
    const bool gone = bar.sunkPx >= kViewerBarHeight;
    if (gone && g_barOnWindow)
        HideViewerBar(g_window);
    else if (!gone && (g_barSpoilt || !g_barOnWindow || !(bar == g_barShown)))
        ShowViewerBar(g_window, bar);
    g_barOnWindow = !gone;
    g_barShown = bar;
    g_barSpoilt = false;
}

void SpeedBy(int32_t steps)
{
    const auto last = static_cast<int32_t>(std::size(kSpeeds)) - 1;
    g_speed = static_cast<size_t>(std::clamp(static_cast<int32_t>(g_speed) + steps, 0, last));
    Reanchor();
}

void SeekBy(int64_t ms)
{
    const int64_t to = std::clamp<int64_t>(ReplayMs() + ms, 0, ReplayLengthMs());
    SeekReplayTo(static_cast<uint32_t>(to));
}

// A new file beside the replay for the game taken over: NAME.taken-over.lsr, or with a number
// after it when that is there already.
bool TakeOverToNewFile(std::string* path, std::string* fault)
{
    std::string name = g_options.replayPath != nullptr ? g_options.replayPath : "replay.lsr";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lsr") == 0)
        name.resize(name.size() - 4);
    for (int32_t number = 1; number < 100; ++number) {
        *path = name;
        path->append(".taken-over");
        if (number > 1)
            path->append("-").append(std::to_string(number));
        path->append(".lsr");
        fault->clear();
        if (TakeOverReplay(path->c_str(), fault))
            return true;
        if (fault->find("already exists") == std::string::npos)
            return false;
    }
    return false;
}

// Enter at a paused moment: from here the keys play, and the game is recorded anew.
void TakeOver()
{
    std::string path, fault;
    if (!TakeOverToNewFile(&path, &fault)) {
        std::fprintf(stderr, "Lodestack: the replay cannot be taken over: %s\n", fault.c_str());
        return;
    }
    const uint32_t seconds = ReplayMs() / 1000;
    std::fprintf(stderr, "Lodestack: the game is yours from %u:%02u of the replay, recorded to %s\n", seconds / 60,
                 seconds % 60, path.c_str());
    g_takenOver = true;
    g_viewerPaused = false;
    // The game's own sound from here, which its M mutes and the recording of it keeps.
    MuteWatching(false);
    ShowFrameAgain(g_window);
    g_barOnWindow = false;
}

// Runs one pass at the replay's pace; true when it ended the game.
bool RunPacedPass(int32_t* exitCode)
{
    const uint32_t framesBefore = g_framesComposed;
    if (RunLoopPass(g_window, g_steps, g_clocks, exitCode))
        return true;
    g_barSpoilt = g_barSpoilt || g_framesComposed != framesBefore;
    g_passes += 1;
    CopyWorldIfDue();
    return false;
}

}  // namespace

void StartViewing()
{
    PutWorldBytes(g_worldAtStart);
    ChooseSound({});
    KeepMessagesWhilePaced();
}

void StartViewer(WindowHandle window, const LoopSteps& steps)
{
    g_window = window;
    g_steps = steps;
    g_clocks = {};
    g_passes = 0;
    g_endPass = std::numeric_limits<uint64_t>::max();
    g_copies.clear();
    g_copies.push_back(CopyWorld());
    g_viewerPaused = false;
    g_takenOver = false;
    g_speed = kRecordedPace;
    g_keysAsked.clear();
    g_pressesAsked.clear();
    g_redrawAsked = false;
    g_quitAsked = false;
    KeepMessagesWhilePaced();
    SetUpViewerBar(window);
    g_barMovedAt = LiveTickCount() - kBarHoldMs - kBarSinkMs;  // out of sight until the player moves
    g_barOnWindow = false;
}

bool RunViewerTurn(int32_t* exitCode)
{
    if (g_takenOver)
        return RunLoopPass(g_window, g_steps, g_clocks, exitCode);
    TakePlayersMessages();
    if (g_quitAsked) {
        *exitCode = g_quitCode;
        return true;
    }
    const bool handled = g_redrawAsked || !g_keysAsked.empty() || !g_pressesAsked.empty();
    while (!g_keysAsked.empty() && !g_takenOver && !g_leaveAsked) {
        const int32_t key = g_keysAsked.front();
        g_keysAsked.pop_front();
        ViewerKeyDown(key);
    }
    if (g_takenOver || g_leaveAsked)
        return false;
    while (!g_pressesAsked.empty()) {
        const int32_t at = g_pressesAsked.front();
        g_pressesAsked.pop_front();
        ViewerPressAt(at % 65536, at / 65536);
    }
    if (g_redrawAsked && g_viewerPaused)
        ShowFrameAgain(g_window);
    g_barSpoilt = g_barSpoilt || g_redrawAsked;
    g_redrawAsked = false;
    if (!g_viewerPaused && RunPacedPass(exitCode))
        return true;
    ShowBar();
    // Held, as the loop does, it sleeps only after a turn that handled nothing.
    if (g_viewerPaused && !handled)
        WaitForLiveMessage(LiveTickCount() + kHeldWaitMs);
    return false;
}

int32_t RunViewer(WindowHandle window, const LoopSteps& steps)
{
    StartViewer(window, steps);
    int32_t exitCode = 0;
    while (!RunViewerTurn(&exitCode)) {
    }
    return exitCode;
}

void ViewerKeyDown(int32_t key)
{
    const bool shift = (key & kKeyWithShift) != 0;
    g_barMovedAt = LiveTickCount();
    switch (key & ~kKeyWithShift) {
    case kKeySpace:
        g_viewerPaused = !g_viewerPaused;
        Reanchor();
        break;
    case kKeyPeriod:
    case kKeyComma:
        g_viewerPaused = true;
        StepFrame((key & ~kKeyWithShift) == kKeyPeriod);
        break;
    case kKeyBracketLeft:
    case kKeyMinus:
    case kKeyDown: SpeedBy(-1); break;
    case kKeyBracketRight:
    case kKeyEquals:
    case kKeyUp: SpeedBy(1); break;
    case kKeyLeft: SeekBy(-int64_t{shift ? kLongSeekMs : kSeekMs}); break;
    case kKeyRight: SeekBy(shift ? kLongSeekMs : kSeekMs); break;
    case kKeyLongSeekBack: SeekBy(-int64_t{kLongSeekMs}); break;
    case kKeyLongSeekOn: SeekBy(kLongSeekMs); break;
    case kKeyHome: SeekReplayTo(0); break;
    case kKeyMute: MuteWatching(!WatchingMuted()); break;
    case kKeyEnd: SeekReplayTo(ReplayLengthMs()); break;
    case kKeyEnter:
    case kKeyPadA:
        if (g_viewerPaused && !g_withinGame)
            TakeOver();
        break;
    case kKeyEscape: g_leaveAsked = g_withinGame; break;
    default: break;
    }
}

bool ViewerTakesPressAt(int32_t x, int32_t y)
{
    uint32_t ms = 0;
    return g_window != nullptr && ViewerBarMsAt(x, y, ReplayLengthMs(), &ms);
}

void ViewerPressAt(int32_t x, int32_t y)
{
    uint32_t ms = 0;
    g_barMovedAt = LiveTickCount();
    if (ViewerBarMsAt(x, y, ReplayLengthMs(), &ms))
        SeekReplayTo(ms);
}

void SeekReplayTo(uint32_t ms)
{
    const uint64_t to = std::min(ms, ReplayLengthMs());
    const WorldCopy& from = LastCopyWhere([to](const WorldCopy& copy) {
        return SinceFirst(copy.place.lastTick) <= to;
    });
    // Onward from where it stands when no copy lies between here and there.
    if (from.pass > g_passes || NextPassMs() > to)
        RestoreWorld(from);
    RunAhead([to] { return NextPassMs() <= to; });
    ShowWhereItStands();
}

void StepFrame(bool forward)
{
    if (forward) {
        const uint32_t from = g_framesComposed;
        RunAhead([from] { return g_framesComposed == from; });
    } else if (g_framesComposed > 0) {
        const uint32_t frame = g_framesComposed - 1;
        RestoreWorld(LastCopyWhere([frame](const WorldCopy& copy) { return copy.frames < frame; }));
        RunAhead([frame] { return g_framesComposed < frame; });
    }
    ShowWhereItStands();
}

uint32_t ReplayMs() { return SinceFirst(LastTickRead()); }

uint32_t ReplayLengthMs() { return SinceFirst(ReplayLastTick()); }

bool ReplayPaused() { return g_viewerPaused; }

ReplaySpeed CurrentReplaySpeed() { return kSpeeds[g_speed]; }

bool WatchWithinGame(WindowHandle window, const LoopSteps& steps, void (*setUp)(), int32_t* quitCode)
{
    const WorldCopy game = CopyWorld();
    StartViewing();
    setUp();
    // What the player chose not to hear of the game, they do not hear of the one watched either,
    // until the viewer's M.
    MuteWatching(game.sound.muted || game.sound.volumeTenths == 0);
    StartViewer(window, steps);
    g_withinGame = true;
    g_leaveAsked = false;
    int32_t exitCode = 0;
    while (!g_leaveAsked && !RunViewerTurn(&exitCode)) {
    }
    if (g_barOnWindow)
        HideViewerBar(window);
    g_barOnWindow = false;
    g_withinGame = false;
    g_window = nullptr;  // the player's presses are the game's again
    g_copies.clear();
    g_copies.shrink_to_fit();
    RestoreWorld(game);
    MuteWatching(false);
    ShowFrameAgain(window);
    *quitCode = g_quitCode;
    return !g_quitAsked;
}
