// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the keys, by their virtual-key codes, and the focus, told to the
// key state; the platform's own key state for the keys held.
#include <iterator>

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

// Each game key's held state as the platform last answered, by its row in kVirtualKeys; unknown
// once a message of that key comes, since a message posted by another program says nothing of the
// key itself, and once the focus comes or goes, since keys change meanwhile with no message to
// this window. So what is known is what the platform would answer now unless input waits.
enum class Held { kUnknown, kUp, kDown };
Held g_heldKnown[std::size(kVirtualKeys)] = {};

// While a wait weighs how long it may sleep, the keys are answered as known: each question asked
// of the platform is a call to Wine's server or a look at the X connection, and a key that
// changed since it was known has left input waiting, which ends the wait at once.
bool g_answerKnown = false;

void ForgetHeld(WPARAM virtualKey)
{
    for (size_t row = 0; row < std::size(kVirtualKeys); ++row)
        if (kVirtualKeys[row].virtualKey == virtualKey)
            g_heldKnown[row] = Held::kUnknown;
}

void ForgetHeld()
{
    for (Held& held : g_heldKnown)
        held = Held::kUnknown;
}

bool AskHeld(size_t row)
{
    const bool down = (GetAsyncKeyState(static_cast<int>(kVirtualKeys[row].virtualKey)) & 0x8000) != 0;
    g_heldKnown[row] = down ? Held::kDown : Held::kUp;
    return down;
}

void KnowKeysHeld()
{
    for (size_t row = 0; row < std::size(kVirtualKeys); ++row)
        if (g_heldKnown[row] == Held::kUnknown)
            AskHeld(row);
}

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
        ForgetHeld(wParam);
        if ((lParam & kWasDownBefore) == 0)
            NoteKeyPressed(GameKeyOf(wParam));
        break;
    case WM_SYSKEYDOWN: ForgetHeld(wParam); break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        ForgetHeld(wParam);
        NoteKeyReleased(GameKeyOf(wParam));
        break;
    case WM_ACTIVATE:
        ForgetHeld();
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
// The passes a wait slept through are told the keys as held when it began.
bool KeyHeldNow(int32_t key)
{
    for (size_t row = 0; row < std::size(kVirtualKeys); ++row)
        if (kVirtualKeys[row].key == key)
            return RunningRestedPasses() || g_answerKnown ? g_heldKnown[row] == Held::kDown : AskHeld(row);
    return false;
}

void AnswerKeysAsKnown(bool known)
{
    if (known)
        KnowKeysHeld();
    g_answerKnown = known;
}
