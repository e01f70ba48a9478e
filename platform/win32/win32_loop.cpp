// Win32 backend of the seam: the clock, the message queue, the keys and the quit message.
#include <deque>

#include "platform/win32/win32_handles.h"

HWND g_mainWindow = nullptr;

namespace {

// Messages the window procedure has for the game; a modal loop inside one dispatch (a drag, say)
// may leave several.
std::deque<Message> g_forTheGame;
bool g_tapped[256] = {};  // pressed since the last poll ended, by the window's own WM_KEYDOWN

LARGE_INTEGER CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency;
}

}  // namespace

void PassToGame(Message message)
{
    if (message.kind == MessageKind::kKeyDown)
        g_tapped[message.value & 255] = true;
    g_forTheGame.push_back(message);
}

// GetTickCount moves in steps of 10 to 16 ms, which would stretch the 34 and 51 ms periods;
// the performance counter gives whole milliseconds as they pass.
uint32_t LiveTickCount()
{
    static const LARGE_INTEGER frequency = CounterFrequency();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const uint64_t seconds = static_cast<uint64_t>(now.QuadPart / frequency.QuadPart);
    const uint64_t rest = static_cast<uint64_t>(now.QuadPart % frequency.QuadPart);
    return static_cast<uint32_t>(seconds * 1000 + rest * 1000 / static_cast<uint64_t>(frequency.QuadPart));
}

// The game's key codes are the platform's own virtual-key codes, so none needs translating.
// GetAsyncKeyState sees keys typed into any program, so a key counts only while the game's
// window is in front.
bool LiveKeyDown(int32_t key)
{
    if (g_mainWindow == nullptr || GetForegroundWindow() != g_mainWindow)
        return false;
    return (GetAsyncKeyState(key) & 0x8000) != 0 || g_tapped[key & 255];
}

void EndKeyPoll()
{
    for (bool& tapped : g_tapped)
        tapped = false;
}

void PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool TakeLiveMessage(Message* message)
{
    if (g_forTheGame.empty()) {
        MSG platformMessage;
        if (PeekMessageA(&platformMessage, nullptr, 0, 0, PM_REMOVE) == 0)
            return false;
        if (platformMessage.message == WM_QUIT) {
            *message = {MessageKind::kQuit, static_cast<int32_t>(platformMessage.wParam)};
            return true;
        }
        TranslateMessage(&platformMessage);
        DispatchMessageA(&platformMessage);
    }
    if (g_forTheGame.empty()) {
        *message = {MessageKind::kOther, 0};
        return true;
    }
    *message = g_forTheGame.front();
    g_forTheGame.pop_front();
    return true;
}

// Input-available wakes on messages already in the queue too: one message a pass leaves some.
void WaitForLiveMessage(uint32_t dueTick)
{
    const int32_t aheadMs = static_cast<int32_t>(dueTick - LiveTickCount());
    if (aheadMs > 0 && g_forTheGame.empty())
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(aheadMs), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
}
