// SPDX-License-Identifier: MIT
// SDL backend of the seam: the polled keys, from the keyboard and the gamepads, and the pads.
//
// What holds each game key down is followed from SDL's events at the moment SDL makes them (an
// event watch), not when the game takes them, so that a poll sees every press made before it,
// also one already let go: such a key counts as down at the next poll, once. A poll's first
// question takes the answers for all keys at once, so every question in one poll agrees.
#include <algorithm>
#include <iterator>

#include "platform/sdl/sdl_backend.h"

namespace {

// A stick counts as pushed beyond a quarter of its travel.
constexpr Sint16 kStickDeadZone = 8192;

// The keyboard's keys the game knows; the keypad's arrows count only with NumLock off.
const struct {
    SDL_Scancode scancode;
    Key key;
    bool onlyWithoutNumLock;
} kKeyboardKeys[] = {
    {SDL_SCANCODE_RETURN, kKeyEnter, false},
    {SDL_SCANCODE_KP_ENTER, kKeyEnter, false},
    {SDL_SCANCODE_ESCAPE, kKeyEscape, false},
    {SDL_SCANCODE_SPACE, kKeySpace, false},
    {SDL_SCANCODE_LEFT, kKeyLeft, false},
    {SDL_SCANCODE_UP, kKeyUp, false},
    {SDL_SCANCODE_RIGHT, kKeyRight, false},
    {SDL_SCANCODE_DOWN, kKeyDown, false},
    {SDL_SCANCODE_KP_4, kKeyLeft, true},
    {SDL_SCANCODE_KP_8, kKeyUp, true},
    {SDL_SCANCODE_KP_6, kKeyRight, true},
    {SDL_SCANCODE_KP_2, kKeyDown, true},
};

// A pad's buttons: the D-pad is the arrows, A is kKeyPadA (Enter or a turn), Start pauses,
// Back is Esc.
const struct {
    SDL_GameControllerButton button;
    Key key;
} kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kKeyLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kKeyRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kKeyUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kKeyDown},
    {SDL_CONTROLLER_BUTTON_A, kKeyPadA},
    {SDL_CONTROLLER_BUTTON_START, kKeySpace},
    {SDL_CONTROLLER_BUTTON_BACK, kKeyEscape},
};

// The left stick's four directions.
const struct {
    SDL_GameControllerAxis axis;
    int32_t sign;
    Key key;
} kStickDirections[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, -1, kKeyLeft},
    {SDL_CONTROLLER_AXIS_LEFTX, 1, kKeyRight},
    {SDL_CONTROLLER_AXIS_LEFTY, -1, kKeyUp},
    {SDL_CONTROLLER_AXIS_LEFTY, 1, kKeyDown},
};

// A poll's view of one game key.
struct KeyAtPoll {
    int32_t key;
    bool pressedSincePoll;
    bool downAtPoll;  // the answer, once the poll asked its first question
};
KeyAtPoll g_keys[] = {
    {kKeyEnter, false, false}, {kKeyEscape, false, false}, {kKeySpace, false, false},
    {kKeyLeft, false, false},  {kKeyUp, false, false},     {kKeyRight, false, false},
    {kKeyDown, false, false},  {kKeyPadA, false, false},
};
bool g_pollAnswered = false;
bool g_focused = false;

// What holds a game key down: a keyboard key by its scancode, or a part of a pad. Plain arrays,
// since SDL still reports events while it shuts down at exit, after C++ objects are gone.
struct Holder {
    int32_t key;
    uint32_t source;
};
constexpr size_t kMostHolders = 64;
Holder g_holders[kMostHolders];
size_t g_holderCount = 0;

// The pads plugged in, and the stick directions their messages have reported.
struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    int32_t stickSign[2];  // left stick x and y: -1, 0 or 1
};
constexpr size_t kMostPads = 8;
Pad g_pads[kMostPads];
size_t g_padCount = 0;

constexpr uint32_t kPadSource = 1u << 31;

uint32_t PadSource(SDL_JoystickID pad, uint32_t part)
{
    return kPadSource | (static_cast<uint32_t>(pad) & 0xFFFFFu) << 8 | part;
}

uint32_t StickSource(SDL_JoystickID pad, SDL_GameControllerAxis axis, int32_t sign)
{
    return PadSource(pad, 0x80u | static_cast<uint32_t>(axis) << 1 | (sign > 0 ? 1u : 0u));
}

KeyAtPoll* AtPoll(int32_t key)
{
    for (KeyAtPoll& state : g_keys)
        if (state.key == key)
            return &state;
    return nullptr;
}

bool IsHeldBy(int32_t key, uint32_t source)
{
    return std::any_of(g_holders, g_holders + g_holderCount,
                       [&](const Holder& h) { return h.key == key && h.source == source; });
}

bool IsHeld(int32_t key)
{
    return std::any_of(g_holders, g_holders + g_holderCount, [&](const Holder& h) { return h.key == key; });
}

void Press(int32_t key, uint32_t source)
{
    KeyAtPoll* state = AtPoll(key);
    if (state == nullptr)
        return;
    state->pressedSincePoll = true;
    if (!IsHeldBy(key, source) && g_holderCount < kMostHolders)
        g_holders[g_holderCount++] = {key, source};
}

// Lets go of every key `source` holds; `mask` picks which bits of the source must match.
void Release(uint32_t source, uint32_t mask = ~0u)
{
    const auto heldBySource = [&](const Holder& h) { return (h.source & mask) == (source & mask); };
    const Holder* kept = std::remove_if(g_holders, g_holders + g_holderCount, heldBySource);
    g_holderCount = static_cast<size_t>(kept - g_holders);
}

void ForgetAllKeys()
{
    g_holderCount = 0;
    for (KeyAtPoll& state : g_keys)
        state.pressedSincePoll = false;
}

// The key a keyboard key stands for in the polled state, whatever modifier is held with it.
int32_t HeldKeyOf(const SDL_Keysym& keysym)
{
    const bool numLock = (keysym.mod & KMOD_NUM) != 0;
    for (const auto& row : kKeyboardKeys)
        if (row.scancode == keysym.scancode && !(row.onlyWithoutNumLock && numLock))
            return row.key;
    return 0;
}

int32_t PadButtonKey(Uint8 button)
{
    for (const auto& row : kPadButtons)
        if (row.button == button)
            return row.key;
    return 0;
}

int32_t StickSign(Sint16 value)
{
    return value < -kStickDeadZone ? -1 : value > kStickDeadZone ? 1 : 0;
}

void FollowStick(const SDL_ControllerAxisEvent& motion)
{
    const auto axis = static_cast<SDL_GameControllerAxis>(motion.axis);
    for (const auto& direction : kStickDirections) {
        if (direction.axis != axis)
            continue;
        const uint32_t source = StickSource(motion.which, axis, direction.sign);
        const bool pushed = StickSign(motion.value) == direction.sign;
        if (pushed && !IsHeldBy(direction.key, source))
            Press(direction.key, source);
        if (!pushed)
            Release(source);
    }
}

// Called by SDL for every event as it is queued, on the thread that pumps them.
int FollowEvent(void*, SDL_Event* event)
{
    switch (event->type) {
    case SDL_KEYDOWN: Press(HeldKeyOf(event->key.keysym), event->key.keysym.scancode); break;
    case SDL_KEYUP: Release(event->key.keysym.scancode); break;
    case SDL_CONTROLLERBUTTONDOWN:
        Press(PadButtonKey(event->cbutton.button), PadSource(event->cbutton.which, event->cbutton.button));
        break;
    case SDL_CONTROLLERBUTTONUP: Release(PadSource(event->cbutton.which, event->cbutton.button)); break;
    case SDL_CONTROLLERAXISMOTION: FollowStick(event->caxis); break;
    case SDL_CONTROLLERDEVICEREMOVED: Release(PadSource(event->cdevice.which, 0), ~0xFFu); break;
    case SDL_WINDOWEVENT:
        // Keys held when the focus goes are forgotten; those held when it comes back are
        // reported again by SDL as key-downs.
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            g_focused = true;
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            g_focused = false;
            ForgetAllKeys();
        }
        break;
    default: break;
    }
    return 0;
}

void AnswerPoll()
{
    for (KeyAtPoll& state : g_keys)
        state.downAtPoll = g_focused && (state.pressedSincePoll || IsHeld(state.key));
    g_pollAnswered = true;
}

Pad* FindPad(SDL_JoystickID id)
{
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].id == id)
            return &g_pads[i];
    return nullptr;
}

void OpenPad(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id) != nullptr || g_padCount == kMostPads) {
        SDL_GameControllerClose(controller);  // opened twice, or too many: SDL counts each open
        return;
    }
    g_pads[g_padCount++] = {id, controller, {0, 0}};
}

void ClosePad(SDL_JoystickID id)
{
    Pad* pad = FindPad(id);
    if (pad == nullptr)
        return;
    SDL_GameControllerClose(pad->controller);
    *pad = g_pads[--g_padCount];
}

// A stick pushed past the dead zone into a direction is that arrow's key-down.
Message StickMessage(const SDL_ControllerAxisEvent& motion)
{
    Pad* pad = FindPad(motion.which);
    const bool acrossStick = motion.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (pad == nullptr || (!acrossStick && motion.axis != SDL_CONTROLLER_AXIS_LEFTY))
        return {MessageKind::kOther, 0};
    const int32_t index = acrossStick ? 0 : 1;
    const int32_t sign = StickSign(motion.value);
    const bool crossed = sign != 0 && sign != pad->stickSign[index];
    pad->stickSign[index] = sign;
    if (!crossed)
        return {MessageKind::kOther, 0};
    for (const auto& direction : kStickDirections)
        if (direction.axis == motion.axis && direction.sign == sign)
            return {MessageKind::kKeyDown, direction.key};
    return {MessageKind::kOther, 0};
}

}  // namespace

void StartKeyState()
{
    SDL_AddEventWatch(FollowEvent, nullptr);
}

int32_t KeyDownOf(const SDL_Keysym& keysym)
{
    // With Alt a key is a system key, as on Windows, and not the game's key-down.
    if ((keysym.mod & KMOD_ALT) != 0)
        return 0;
    return HeldKeyOf(keysym);
}

bool TranslatePadEvent(const SDL_Event& event, Message* message)
{
    *message = {MessageKind::kOther, 0};
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const int32_t key = PadButtonKey(event.cbutton.button); key != 0)
            *message = {MessageKind::kKeyDown, key};
        return true;
    case SDL_CONTROLLERAXISMOTION: *message = StickMessage(event.caxis); return true;
    default: break;
    }
    return event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN;
}

void ReadGamepads()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerUpdate();
}

bool LiveKeyDown(int32_t key)
{
    if (!g_pollAnswered)
        AnswerPoll();
    const KeyAtPoll* state = AtPoll(key);
    return state != nullptr && state->downAtPoll;
}

void EndKeyPoll()
{
    for (KeyAtPoll& state : g_keys)
        state.pressedSincePoll = false;
    g_pollAnswered = false;
}
