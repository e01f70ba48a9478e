// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the keys, by their virtual-key codes, and the focus, told to the
// key state; the platform's own key state for the keys held.
#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

// The keys the game knows, by the virtual-key codes that make them.
const struct {
    WPARAM virtualKey;
    Key key;
} kVirtualKeys[] = {
    {VK_RETURN, kKeyEnter}, {VK_ESCAPE, kKeyEscape}, {VK_SPACE, kKeySpace}, {VK_LEFT, kKeyLeft},
    {VK_UP, kKeyUp},        {VK_RIGHT, kKeyRight},   {VK_DOWN, kKeyDown},
};

// The replay viewer's keys, the sound's and the best scores', which only ever come as key-downs.
const struct {
    WPARAM virtualKey;
    Key key;
} kViewerKeys[] = {
    {VK_OEM_PERIOD, kKeyPeriod}, {VK_OEM_COMMA, kKeyComma}, {VK_OEM_4, kKeyBracketLeft}, {VK_OEM_6, kKeyBracketRight},
    {VK_OEM_MINUS, kKeyMinus},   {VK_OEM_PLUS, kKeyEquals}, {VK_HOME, kKeyHome},         {VK_END, kKeyEnd},
    {'M', kKeyMute},             {'9', kKeyVolumeDown},     {'0', kKeyVolumeUp},      {'B', kKeyScores},
};

}  // namespace

int32_t KeyDownOf(WPARAM virtualKey)
{
    int32_t key = GameKeyOf(virtualKey);
    for (const auto& row : kViewerKeys)
        if (key == 0 && row.virtualKey == virtualKey)
            key = row.key;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    return key != 0 && shift ? key | kKeyWithShift : key;
}

int32_t GameKeyOf(WPARAM virtualKey)
{
    for (const auto& row : kVirtualKeys)
        if (row.virtualKey == virtualKey)
            return row.key;
    return 0;
}

void TellKeyState(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if ((lParam & kWasDownBefore) == 0)
            NoteKeyPressed(GameKeyOf(wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        NoteKeyReleased(GameKeyOf(wParam));
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            LoseFocus();
        else
            GainFocus();
        break;
    default: break;
    }
}

// GetAsyncKeyState sees keys typed into any program; the key state counts them only while the
// game's window has the focus.
bool KeyHeldNow(int32_t key)
{
    for (const auto& row : kVirtualKeys)
        if (row.key == key)
            return (GetAsyncKeyState(static_cast<int>(row.virtualKey)) & 0x8000) != 0;
    return false;
}
