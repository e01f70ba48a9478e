// SPDX-License-Identifier: MIT
// The Windows keys reaching the key state: keys pressed through the platform's input queue and
// dispatched to a window whose procedure tells the key state of them, as the game's does, and
// the window losing the focus, and a key held and let go in another window meanwhile.
#include <windows.h>

#include <cstdio>

#include "keys/keys.h"
#include "platform/win32/win32_handles.h"

namespace {

enum class Step { kPress, kRelease, kLoseFocus, kFocusOther, kFocusBack, kEndPoll, kExpectDown, kExpectUp };

struct Row {
    const char* what;
    Step step;
};

const Row kScript[] = {
    {"no key held: up", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"", Step::kPress},
    {"pressed: down", Step::kExpectDown},
    {"", Step::kEndPoll},
    {"still held at the next poll, as the platform's key state says: down", Step::kExpectDown},
    {"", Step::kEndPoll},
    {"", Step::kRelease},
    {"let go: up", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"", Step::kPress},
    {"", Step::kRelease},
    {"pressed and let go before the poll: down", Step::kExpectDown},
    {"", Step::kEndPoll},
    {"the poll after: up, it counted once", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"", Step::kPress},
    {"", Step::kLoseFocus},
    {"held, but the window lost the focus: up", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"", Step::kRelease},
    {"", Step::kFocusOther},
    {"", Step::kPress},
    {"", Step::kRelease},
    {"", Step::kFocusBack},
    {"", Step::kEndPoll},
    {"", Step::kPress},
    {"", Step::kRelease},
    {"held and let go unseen in another window, then tapped with the focus back: down at the next poll",
     Step::kExpectDown},
    {"", Step::kEndPoll},
    {"the poll after: up", Step::kExpectUp},
};

constexpr WORD kVirtualKey = VK_LEFT;

}  // namespace

// Every poll here is a live one, asking the platform.
bool RunningRestedPasses() { return false; }

namespace {

LRESULT CALLBACK TellingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TellKeyState(message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Brings the window to the front, and waits until it is there.
void BringToFront(HWND window)
{
    SetForegroundWindow(window);
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) {
        PumpMessages();
        Sleep(10);
    }
    PumpMessages();
}

// A window whose procedure tells the key state, as the game's does; or another program's, which
// does not.
HWND CreateFrontWindow(bool telling, const char* name, int left)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = telling ? TellingWindowProc : DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, name, name, WS_POPUP | WS_VISIBLE, left, 0, 100, 100, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
    BringToFront(window);
    return window;
}

// Sends the key through the platform's input queue, waits for its state to change, and
// dispatches the messages it made.
void SendKey(bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = kVirtualKey;
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (down ? 0 : KEYEVENTF_KEYUP);
    SendInput(1, &input, sizeof input);
    for (int i = 0; i < 100 && ((GetAsyncKeyState(kVirtualKey) & 0x8000) != 0) != down; ++i)
        Sleep(10);
    Sleep(20);
    PumpMessages();
}

}  // namespace

int main()
{
    const HWND other = CreateFrontWindow(false, "AnotherProgram", 200);
    const HWND window = CreateFrontWindow(true, "KeyStateTest", 0);
    if (GetForegroundWindow() != window) {
        std::printf("FAIL: the test's window never came to the front\n");
        return 1;
    }
    int failures = 0;
    for (const Row& row : kScript) {
        switch (row.step) {
        case Step::kPress: SendKey(true); break;
        case Step::kRelease: SendKey(false); break;
        case Step::kLoseFocus: SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0); break;
        case Step::kFocusOther:
        case Step::kFocusBack: {
            const HWND front = row.step == Step::kFocusOther ? other : window;
            BringToFront(front);
            if (GetForegroundWindow() != front) {
                std::printf("FAIL: a window never came to the front\n");
                ++failures;
            }
            break;
        }
        case Step::kEndPoll: EndKeyPoll(); break;
        case Step::kExpectDown:
        case Step::kExpectUp:
            if (KeyDownAtPoll(kKeyLeft) != (row.step == Step::kExpectDown)) {
                std::printf("FAIL: %s\n", row.what);
                ++failures;
            }
            break;
        }
    }
    std::printf("%s\n", failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return failures == 0 ? 0 : 1;
}
