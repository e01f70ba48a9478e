// SPDX-License-Identifier: MIT
// Win32 backend of the seam: gamepads through XInput, its library loaded when first needed, read
// at each pass of the frame loop and told to the game.
#include <xinput.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

// Asking a slot with no pad in it is slow, and XInput's documentation advises against doing it
// at every frame: an empty slot is asked again only after this long, so a pad plugged into it
// plays within that time.
constexpr uint32_t kEmptySlotPauseMs = 1000;

// A pad's buttons by XInput's bits.
const struct {
    WORD bit;
    PadButton button;
} kPadButtons[] = {
    {XINPUT_GAMEPAD_DPAD_UP, kPadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, kPadDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, kPadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, kPadRight},
    {XINPUT_GAMEPAD_A, kPadA},
    {XINPUT_GAMEPAD_START, kPadStart},
    {XINPUT_GAMEPAD_BACK, kPadBack},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, kPadLeftShoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, kPadRightShoulder},
    {XINPUT_GAMEPAD_X, kPadX},
    {XINPUT_GAMEPAD_Y, kPadY},
    {XINPUT_GAMEPAD_LEFT_THUMB, kPadLeftStickPress},
    {XINPUT_GAMEPAD_RIGHT_THUMB, kPadRightStickPress},
};

using GetStateCall = DWORD(WINAPI*)(DWORD slot, XINPUT_STATE* state);

// XInput's four slots, the pads by the key state's numbers 0 to 3.
struct Slot {
    bool asked;
    bool plugged;
    uint32_t askedAtMs;
};
Slot g_slots[XUSER_MAX_COUNT] = {};
bool g_noXInput = false;

// Windows 8 and later have xinput1_4.dll, Windows 7 xinput9_1_0.dll; with neither there is no
// pad. Only the program's own folder and the system's are searched, never the current folder.
GetStateCall LoadXInput()
{
    for (const char* name : {"xinput1_4.dll", "xinput9_1_0.dll"}) {
        const HMODULE library =
            LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (const auto getState = FindCall<GetStateCall>(library, "XInputGetState"); getState != nullptr)
            return getState;
    }
    return nullptr;
}

PadState StateOf(const XINPUT_GAMEPAD& pad)
{
    PadState state = {};
    for (const auto& row : kPadButtons)
        state.buttons[row.button] = (pad.wButtons & row.bit) != 0;
    state.stickX = pad.sThumbLX;
    // XInput's stick reads positive upwards, the key state's downwards.
    state.stickY = std::min(-static_cast<int32_t>(pad.sThumbLY), int32_t{32767});
    state.leftTrigger = pad.bLeftTrigger * 32767 / 255;
    state.rightTrigger = pad.bRightTrigger * 32767 / 255;
    return state;
}

bool IsDue(const Slot& slot, uint32_t nowMs)
{
    return !slot.asked || slot.plugged || nowMs - slot.askedAtMs >= kEmptySlotPauseMs;
}

}  // namespace

uint32_t MsPadsMayGoUnread(uint32_t dueTick)
{
    if (g_noXInput)
        return UINT32_MAX;
    uint32_t unreadMs = UINT32_MAX;
    for (const Slot& slot : g_slots) {
        if (!slot.asked || slot.plugged)
            return 0;
        const auto aheadMs = static_cast<int32_t>(slot.askedAtMs + kEmptySlotPauseMs - dueTick);
        unreadMs = std::min(unreadMs, static_cast<uint32_t>(std::max(aheadMs, 0)));
    }
    return unreadMs;
}

// The passes a wait slept through read no pad, there being none plugged and no empty slot due to
// be asked again.
void ReadPads()
{
    static const GetStateCall getState = LoadXInput();
    g_noXInput = getState == nullptr;
    if (getState == nullptr || RunningRestedPasses())
        return;
    const uint32_t nowMs = LiveTickCount();
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index) {
        Slot& slot = g_slots[index];
        if (!IsDue(slot, nowMs))
            continue;
        XINPUT_STATE reading = {};
        slot = {true, getState(index, &reading) == ERROR_SUCCESS, nowMs};
        const auto pad = static_cast<int32_t>(index);
        if (slot.plugged)
            NotePad(pad, StateOf(reading.Gamepad));
        else
            ForgetPad(pad);
    }
}
