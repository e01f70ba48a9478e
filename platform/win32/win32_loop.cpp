// Win32 backend of the seam: the clock, the message queue, the keys and the quit message.
#include "platform/win32/win32_handles.h"

HWND g_mainWindow = nullptr;

namespace {

LARGE_INTEGER CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency;
}

}  // namespace

// GetTickCount moves in steps of 10 to 16 ms, which would stretch the 34 and 51 ms periods;
// the performance counter gives whole milliseconds as they pass.
uint32_t TickCount()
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
bool IsKeyDown(int32_t key)
{
    if (g_mainWindow == nullptr || GetForegroundWindow() != g_mainWindow)
        return false;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool HandleOneMessage(bool* handled, int32_t* exitCode)
{
    MSG message;
    *handled = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
    if (!*handled)
        return false;
    if (message.message == WM_QUIT) {
        *exitCode = static_cast<int32_t>(message.wParam);
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return false;
}

// Input-available wakes on messages already in the queue too: one message a pass leaves some.
void WaitForMessage(uint32_t timeoutMs)
{
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
