// SPDX-License-Identifier: MIT
// Browser backend of the seam: the clock, the page's messages, its keys and gamepads told to the
// game, the wait between passes, and the quit message.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <vector>

#include "platform/common/rested_passes.h"
#include "platform/web/web_backend.h"
#include "seam/game.h"

namespace {

// The keys the game knows, by the physical key that makes them (KeyboardEvent.code).
const struct {
    const char* code;
    Key key;
} kKeyTable[] = {
    {"Enter", kKeyEnter},
    {"NumpadEnter", kKeyEnter},
    {"Escape", kKeyEscape},
    {"Space", kKeySpace},
    {"ArrowLeft", kKeyLeft},
    {"ArrowUp", kKeyUp},
    {"ArrowRight", kKeyRight},
    {"ArrowDown", kKeyDown},
};
constexpr size_t kKeyRows = std::size(kKeyTable);

// The replay viewer's keys, the sound's and the best scores', which only ever come as key-downs.
const struct {
    const char* code;
    Key key;
} kViewerKeys[] = {
    {"Period", kKeyPeriod}, {"Comma", kKeyComma}, {"BracketLeft", kKeyBracketLeft}, {"BracketRight", kKeyBracketRight},
    {"Minus", kKeyMinus},   {"Equal", kKeyEquals}, {"Home", kKeyHome},              {"End", kKeyEnd},
    {"KeyM", kKeyMute},     {"Digit9", kKeyVolumeDown}, {"Digit0", kKeyVolumeUp}, {"KeyB", kKeyScores},
};

// A pad's buttons in the browser's standard mapping, and its left stick's axes.
const struct {
    int button;
    PadButton padButton;
} kPadButtons[] = {
    {12, kPadUp}, {13, kPadDown}, {14, kPadLeft}, {15, kPadRight}, {0, kPadA}, {9, kPadStart}, {8, kPadBack},
    {4, kPadLeftShoulder}, {5, kPadRightShoulder}, {2, kPadX}, {3, kPadY}, {10, kPadLeftStickPress},
    {11, kPadRightStickPress},
};
constexpr int kLeftTriggerButton = 6;
constexpr int kRightTriggerButton = 7;
constexpr int kStickAcross = 0;
constexpr int kStickDown = 1;

std::deque<Message> g_forTheGame;

int RowOf(const char* code)
{
    for (size_t row = 0; row < kKeyRows; ++row)
        if (std::strcmp(kKeyTable[row].code, code) == 0)
            return static_cast<int>(row);
    return -1;
}

uint32_t TickAt(double nowMs) { return static_cast<uint32_t>(static_cast<uint64_t>(nowMs)); }

// What the page's events tell of the keys and the focus comes after every pass a sleep slept
// through, so while one may sleep past its due tick, and until those passes have run, it is
// held back and told in its order after them, before the first live pass.
struct KeysNews {
    enum Kind { kHold, kLetGo, kFocusGained, kFocusLost } kind;
    int32_t key;
    uint32_t holder;
};
bool g_sleepingPastDue = false;
std::vector<KeysNews> g_heldBackNews;

void Tell(const KeysNews& news)
{
    switch (news.kind) {
    case KeysNews::kHold: HoldKey(news.key, news.holder); break;
    case KeysNews::kLetGo: LetGoOf(news.holder); break;
    case KeysNews::kFocusGained: GainFocus(); break;
    case KeysNews::kFocusLost: LoseFocus(); break;
    }
}

void TellWhenLive(const KeysNews& news)
{
    if (g_sleepingPastDue || RunningRestedPasses())
        g_heldBackNews.push_back(news);
    else
        Tell(news);
}

void TellHeldBackNews()
{
    for (const KeysNews& news : g_heldBackNews)
        Tell(news);
    g_heldBackNews.clear();
}

EM_JS(bool, PageHasFocus, (), { return document.hasFocus(); });

// The frame's pixel at a point of the page, as x + 65536 y; -1 off the canvas.
EM_JS(int32_t, FramePixelAt, (double clientX, double clientY), {
    const box = Module['canvas'].getBoundingClientRect();
    const x = Math.floor((clientX - box.left) * Module['canvas'].width / box.width);
    const y = Math.floor((clientY - box.top) * Module['canvas'].height / box.height);
    return x >= 0 && y >= 0 && x < Module['canvas'].width && y < Module['canvas'].height ? x + 65536 * y : -1;
});

// Sleeps until the page's clock reads `untilMs` or WakeFromSleep is called, whichever comes
// first. A timer fires in whole milliseconds and often most of one late, which would put a
// clock's step a tick late half the time; so the timer is set to fire 0.75 ms early and the
// rest, a few tenths of a millisecond, is waited out in that same task, which costs less than
// the tasks it would take to wait it out between them (0.5 ms early puts 2% of the steps a tick
// late). Browsers stretch a timer shorter than 4 ms to 4 when it is set from a chain of timers'
// tasks, as the game's waits are; such a timer is set from a message task instead, which starts
// no chain.
//
// Most wakes are a key's event, after which the game mostly sleeps again to the same moment: the
// timer set for it is kept for the next sleep, not cleared and set again, and the game runs in
// the event's own task, just after it, where a message would cost a task of its own.
EM_JS(void, SleepUntil, (double untilMs), {
    const kEarlyMs = 0.75;
    const kShortestUnstretchedMs = 4;
    let sleep = Module['lodestackSleep'];
    if (!sleep) {
        const channel = new MessageChannel();
        sleep = Module['lodestackSleep'] = {
            resume: null,
            untilMs: 0,
            woken: false,
            timer: 0,
            timerUntilMs: 0,  // the end of the sleep the timer was set for
            number: 0,        // a message for an earlier sleep is late, and is dropped
            post() { channel.port2.postMessage(sleep.number); },
            // Ends the sleep when it is time, from a timer's task or, `fromMessage`, a
            // message task; or waits on.
            step(fromMessage) {
                if (!sleep.woken && sleep.untilMs - performance.now() > kEarlyMs) {
                    sleep.waitOn(fromMessage);
                    return;
                }
                if (!sleep.woken)
                    while (performance.now() < sleep.untilMs) {
                    }
                const resume = sleep.resume;
                sleep.resume = null;
                try {
                    resume();
                } catch (error) {
                    // The game ended the program where it stood, as a replay that cannot go on
                    // does: the end of the game, and no fault of the page.
                    if (!(error instanceof ExitStatus))
                        throw error;
                    const ended = Module['onGameEnded'];
                    if (ended)
                        ended(error.status);
                }
            },
            waitOn(fromMessage) {
                if (sleep.timer !== 0 && sleep.timerUntilMs !== sleep.untilMs) {
                    clearTimeout(sleep.timer);
                    sleep.timer = 0;
                }
                const leftMs = sleep.untilMs - performance.now();
                if (leftMs <= kEarlyMs || (!fromMessage && leftMs - kEarlyMs < kShortestUnstretchedMs)) {
                    sleep.post();
                } else if (sleep.timer === 0) {
                    sleep.timerUntilMs = sleep.untilMs;
                    sleep.timer = setTimeout(() => {
                        sleep.timer = 0;
                        if (sleep.resume)
                            sleep.step(false);
                    }, Math.ceil(leftMs - kEarlyMs));
                }
            },
            wake() {
                if (!sleep.resume || sleep.woken)
                    return;
                sleep.woken = true;
                const number = sleep.number;
                queueMicrotask(() => {
                    if (sleep.resume && sleep.number === number)
                        sleep.step(true);
                });
            },
        };
        channel.port1.onmessage = event => {
            if (sleep.resume && event.data === sleep.number)
                sleep.step(true);
        };
    }
    Asyncify.handleSleep(resume => {
        sleep.resume = resume;
        sleep.untilMs = untilMs;
        sleep.woken = false;
        sleep.number++;
        sleep.waitOn(false);  // never ends the sleep before it has begun
    });
});

EM_JS(void, WakeFromSleep, (), {
    const sleep = Module['lodestackSleep'];
    if (sleep)
        sleep.wake();
});

// The page fills the screen, or stops filling it; the page itself then fits the canvas anew.
EM_JS(void, ToggleFullscreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(() => {});
});

// A stick's position from the browser's -1 to 1 in the key state's whole steps.
int32_t StickPosition(double axis)
{
    return static_cast<int32_t>(std::clamp(std::lround(axis * 32768.0), -32768L, 32767L));
}

// A trigger's pull from the browser's 0 to 1 in the key state's whole steps.
int32_t TriggerPosition(const EmscriptenGamepadEvent& pad, int button)
{
    if (button >= pad.numButtons)
        return 0;
    return static_cast<int32_t>(std::clamp(std::lround(pad.analogButton[button] * 32767.0), 0L, 32767L));
}

PadState StateOf(const EmscriptenGamepadEvent& pad)
{
    PadState state = {};
    for (const auto& row : kPadButtons)
        state.buttons[row.padButton] = row.button < pad.numButtons && pad.digitalButton[row.button] != 0;
    state.stickX = kStickAcross < pad.numAxes ? StickPosition(pad.axis[kStickAcross]) : 0;
    state.stickY = kStickDown < pad.numAxes ? StickPosition(pad.axis[kStickDown]) : 0;
    state.leftTrigger = TriggerPosition(pad, kLeftTriggerButton);
    state.rightTrigger = TriggerPosition(pad, kRightTriggerButton);
    return state;
}

// A browser shows the page no pad before one has announced itself, which takes a press of one of
// its buttons; until then asking for pads at every pass would cost for nothing. Listening for that
// announcement costs too: while a page listens, the browser looks at the devices sixty times a
// second. A player at the keys holds no pad, so the page listens only while they rest: from the
// start, and again once no key has come for a while; once a pad has been seen, the passes ask.
EM_JS(void, WatchForPads, (), {
    const kKeysRestMs = 3000;
    const pads = Module['lodestackPads'] = {
        seen: false,
        watching: false,
        lastKeyMs: 0,
        timer: 0,  // one while the keys are in use, however many come
        announced() {
            pads.seen = true;
            pads.stop();
            // From now on every pass reads the pads: a sleep through passes ends here.
            const sleep = Module['lodestackSleep'];
            if (sleep)
                sleep.wake();
        },
        watch() {
            pads.watching = true;
            addEventListener('gamepadconnected', pads.announced);
        },
        stop() {
            clearTimeout(pads.timer);
            pads.timer = 0;
            pads.watching = false;
            removeEventListener('gamepadconnected', pads.announced);
        },
        keyPressed() {
            pads.lastKeyMs = performance.now();
            if (!pads.watching)
                return;
            pads.stop();
            pads.timer = setTimeout(pads.watchOnceRested, kKeysRestMs);
        },
        watchOnceRested() {
            const restedMs = performance.now() - pads.lastKeyMs;
            if (restedMs < kKeysRestMs)
                pads.timer = setTimeout(pads.watchOnceRested, kKeysRestMs - restedMs);
            else
                pads.watch();
        },
    };
    pads.watch();
});

EM_JS(bool, PadHasBeenSeen, (), {
    const pads = Module['lodestackPads'];
    return pads !== undefined && pads.seen;
});

EM_JS(void, KeysInUse, (), {
    const pads = Module['lodestackPads'];
    if (pads)
        pads.keyPressed();
});

}  // namespace

// Browsers tell a pad's state only when asked, so the pads are looked at once a pass, whichever
// are plugged in now.
void ReadPads()
{
    if (RunningRestedPasses() || !PadHasBeenSeen() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const int pads = emscripten_get_num_gamepads();
    for (int index = 0; index < pads; ++index) {
        EmscriptenGamepadEvent pad;
        const bool known = emscripten_get_gamepad_status(index, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
                           pad.connected && std::strcmp(pad.mapping, "standard") == 0;
        if (known)
            NotePad(index, StateOf(pad));
        else
            ForgetPad(index);
    }
}

namespace {

int32_t ViewerKeyOf(const char* code)
{
    for (const auto& row : kViewerKeys)
        if (std::strcmp(row.code, code) == 0)
            return row.key;
    return 0;
}

int32_t WithShift(int32_t key, const EmscriptenKeyboardEvent& event)
{
    return event.shiftKey ? key | kKeyWithShift : key;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    UnlockSound();
    KeysInUse();
    const int row = RowOf(event->code);
    // With Ctrl or the Command key, M and the digits are the browser's (its zoom, a window's
    // minimizing), as are the punctuation keys.
    const bool browsers = event->altKey || event->ctrlKey || event->metaKey;
    if (const int32_t key = ViewerKeyOf(event->code); row < 0 && key != 0 && !browsers) {
        PassToGame({MessageKind::kKeyDown, WithShift(key, *event)});
        return EM_TRUE;
    }
    if (row < 0)
        return EM_FALSE;
    TellWhenLive({KeysNews::kHold, kKeyTable[row].key, static_cast<uint32_t>(row)});
    // With Alt a key is the browser's, as it is the system's in the other builds, and not the
    // game's key-down; Alt+Enter fills the screen, as it does on Linux.
    if (event->altKey) {
        if (kKeyTable[row].key != kKeyEnter)
            return EM_FALSE;
        if (!event->repeat)
            ToggleFullscreen();
        return EM_TRUE;
    }
    PassToGame({MessageKind::kKeyDown, WithShift(kKeyTable[row].key, *event)});
    return EM_TRUE;  // the browser's own use of the key (scrolling the page) is left out
}

// A click is the other gesture that lets a page make sound: a player with a pad clicks the page
// to give it the focus, and a pad's buttons are no such gesture.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*)
{
    UnlockSound();
    const int32_t at = FramePixelAt(event->clientX, event->clientY);
    if (event->button != 0 || at < 0 || !ViewerTakesPressAt(at % 65536, at / 65536))
        return EM_FALSE;
    PassToGame({MessageKind::kPress, at});
    return EM_TRUE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*)
{
    const int row = RowOf(event->code);
    if (row < 0)
        return EM_FALSE;
    TellWhenLive({KeysNews::kLetGo, 0, static_cast<uint32_t>(row)});
    return EM_TRUE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*)
{
    TellWhenLive({KeysNews::kFocusGained, 0, 0});
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*)
{
    TellWhenLive({KeysNews::kFocusLost, 0, 0});
    PassToGame({MessageKind::kFocusLost, 0});
    return EM_FALSE;
}

}  // namespace

void PassToGame(Message message)
{
    g_forTheGame.push_back(message);
    WakeFromSleep();
}

void ListenToPage()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnKeyUp);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnMouseDown);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);
    WatchForPads();
    if (PageHasFocus())
        GainFocus();
}

// The page's monotonic clock, whole milliseconds, the low 32 bits of them.
uint32_t LiveTickCount() { return RunningRestedPasses() ? RestedPassTick() : TickAt(emscripten_get_now()); }

// The page's keys are told by their events; the browser keeps no state of them to ask.
bool KeyHeldNow(int32_t) { return false; }

void PostQuit(int32_t exitCode)
{
    PassToGame({MessageKind::kQuit, exitCode});
}

bool TakeLiveMessage(Message* message)
{
    // A message came after every pass a sleep slept through.
    if (RunningRestedPasses() || g_forTheGame.empty())
        return false;
    *message = g_forTheGame.front();
    g_forTheGame.pop_front();
    return true;
}

// The page goes on, drawing and answering, for a task of its own before the game does.
void YieldToPlatform() { SleepUntil(emscripten_get_now()); }

// The browser runs the page's events only while the game is not running, so the game waits
// by handing control back to it. While a pad has been seen, every pass reads it, and no sleep
// goes past its due tick.
void WaitForLiveMessage(uint32_t dueTick)
{
    if (TakeRestedWait(dueTick))
        return;
    TellHeldBackNews();
    const double nowMs = emscripten_get_now();
    const int32_t aheadMs = static_cast<int32_t>(dueTick - TickAt(nowMs));
    if (aheadMs <= 0 || !g_forTheGame.empty())
        return;
    const uint32_t restMs = PadHasBeenSeen() ? 0 : LoopRestMs();
    g_sleepingPastDue = restMs > 0;
    SleepUntil(std::floor(nowMs) + aheadMs + restMs);
    g_sleepingPastDue = false;
    if (restMs == 0 || !RunRestedPassesFrom(dueTick, LiveTickCount()))
        TellHeldBackNews();
}
