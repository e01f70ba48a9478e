// SPDX-License-Identifier: MIT
// The pads: what each control means to the game, the stick's dead zone, the keys the pads hold
// and the key-downs they make.
#include <algorithm>
#include <iterator>

#include "keys/keys.h"
#include "keys/pads.h"
#include "seam/platform.h"

namespace {

// A stick counts as pushed beyond a quarter of its travel.
constexpr int32_t kStickDeadZone = 8192;

// A trigger counts as pulled beyond half its travel.
constexpr int32_t kTriggerPulled = 16384;

enum class Part { kButton, kStickX, kStickY, kTrigger };

// A pad's controls and the game keys they stand for: the D-pad and the left stick are the
// arrows, A is kKeyPadA (Enter in the menu, a turn in play), Start pauses, Back is Esc, the
// left and right shoulder buttons turn the volume down and up. For a recording watched, X and Y
// step a frame back and on, as `,` and `.` do, the triggers seek 60 s back and on, and pressing
// the left stick goes to the start and the right stick to the end, as Home and End do.
struct Control {
    Part part;
    int32_t which;  // the button, or the side of the stick or the trigger: -1 left or up, 1 right or down
    Key key;
};
const Control kControls[] = {
    {Part::kButton, kPadUp, kKeyUp},
    {Part::kButton, kPadDown, kKeyDown},
    {Part::kButton, kPadLeft, kKeyLeft},
    {Part::kButton, kPadRight, kKeyRight},
    {Part::kButton, kPadA, kKeyPadA},
    {Part::kButton, kPadStart, kKeySpace},
    {Part::kButton, kPadBack, kKeyEscape},
    {Part::kButton, kPadLeftShoulder, kKeyVolumeDown},
    {Part::kButton, kPadRightShoulder, kKeyVolumeUp},
    {Part::kButton, kPadX, kKeyComma},
    {Part::kButton, kPadY, kKeyPeriod},
    {Part::kButton, kPadLeftStickPress, kKeyHome},
    {Part::kButton, kPadRightStickPress, kKeyEnd},
    {Part::kTrigger, -1, kKeyLongSeekBack},
    {Part::kTrigger, 1, kKeyLongSeekOn},
    {Part::kStickX, -1, kKeyLeft},
    {Part::kStickX, 1, kKeyRight},
    {Part::kStickY, -1, kKeyUp},
    {Part::kStickY, 1, kKeyDown},
};
constexpr size_t kControlCount = std::size(kControls);

// A pad plugged in: its state at the last reading, and which of its controls hold their keys.
struct Pad {
    int32_t id;
    PadState state;
    bool holds[kControlCount];
};
constexpr size_t kMostPads = 8;
Pad g_pads[kMostPads];
size_t g_padCount = 0;

// The key-downs not yet taken, oldest first; a burst beyond this many is not the player's.
constexpr size_t kMostKeyDowns = 32;
int32_t g_keyDowns[kMostKeyDowns];
size_t g_keyDownCount = 0;

int32_t StickSide(int32_t position)
{
    return position < -kStickDeadZone ? -1 : position > kStickDeadZone ? 1 : 0;
}

bool IsPushed(const PadState& state, const Control& control)
{
    switch (control.part) {
    case Part::kButton: return state.buttons[control.which];
    case Part::kStickX: return StickSide(state.stickX) == control.which;
    case Part::kStickY: return StickSide(state.stickY) == control.which;
    case Part::kTrigger: return (control.which < 0 ? state.leftTrigger : state.rightTrigger) > kTriggerPulled;
    }
    return false;
}

Pad* FindPad(int32_t id)
{
    for (size_t i = 0; i < g_padCount; ++i)
        if (g_pads[i].id == id)
            return &g_pads[i];
    return nullptr;
}

// The pad `id`, new ones with nothing pushed yet; null when too many are plugged in.
Pad* FindOrAddPad(int32_t id)
{
    if (Pad* pad = FindPad(id); pad != nullptr)
        return pad;
    if (g_padCount == kMostPads)
        return nullptr;
    g_pads[g_padCount] = {id, {}, {}};
    return &g_pads[g_padCount++];
}

void QueueKeyDown(int32_t key)
{
    if (g_keyDownCount < kMostKeyDowns)
        g_keyDowns[g_keyDownCount++] = key;
}

}  // namespace

void NotePad(int32_t id, const PadState& state)
{
    Pad* pad = FindOrAddPad(id);
    if (pad == nullptr)
        return;
    for (size_t c = 0; c < kControlCount; ++c) {
        const bool pushed = IsPushed(state, kControls[c]);
        if (pushed && !IsPushed(pad->state, kControls[c]) && HasFocus()) {
            pad->holds[c] = true;
            NoteKeyPressed(kControls[c].key);
            QueueKeyDown(kControls[c].key);
        }
        if (!pushed)
            pad->holds[c] = false;
    }
    pad->state = state;
}

void ForgetPad(int32_t id)
{
    if (Pad* pad = FindPad(id); pad != nullptr)
        *pad = g_pads[--g_padCount];
}

bool TakePadKeyDown(int32_t* key)
{
    if (g_keyDownCount == 0)
        return false;
    *key = g_keyDowns[0];
    std::move(g_keyDowns + 1, g_keyDowns + g_keyDownCount, g_keyDowns);
    --g_keyDownCount;
    return true;
}

bool PadsHold(int32_t key)
{
    for (size_t i = 0; i < g_padCount; ++i)
        for (size_t c = 0; c < kControlCount; ++c)
            if (g_pads[i].holds[c] && kControls[c].key == key)
                return true;
    return false;
}

void LetPadsGo()
{
    for (size_t i = 0; i < g_padCount; ++i)
        for (bool& holds : g_pads[i].holds)
            holds = false;
}
