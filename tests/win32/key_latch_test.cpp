// SPDX-License-Identifier: MIT
// The Windows key state as the polls see it: a key reads the same at every query of one poll;
// a press the window was told of counts at the next poll even when let go before it, and only
// then; losing the focus forgets it. Keys are pressed through the platform's input queue.
#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_handles.h"

namespace {

enum class Step { kPress, kRelease, kNotePress, kLoseFocus, kEndPoll, kExpectDown, kExpectUp };

struct Row {
    const char* what;
    Step step;
};

const Row kScript[] = {
    {"no key held: up", Step::kExpectUp},
    {"the key goes down in the middle of a poll", Step::kPress},
    {"the rest of that poll still sees it up", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"the next poll sees it down", Step::kExpectDown},
    {"the key is let go in the middle of that poll", Step::kRelease},
    {"the rest of that poll still sees it down", Step::kExpectDown},
    {"", Step::kEndPoll},
    {"the next poll sees it up", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"the window is told of a press that was let go before the poll", Step::kNotePress},
    {"the poll sees it down", Step::kExpectDown},
    {"", Step::kEndPoll},
    {"the poll after sees it up: it counted once", Step::kExpectUp},
    {"", Step::kEndPoll},
    {"a press the window was told of", Step::kNotePress},
    {"then the focus goes", Step::kLoseFocus},
    {"the next poll does not see it", Step::kExpectUp},
    {"", Step::kEndPoll},
};

constexpr int32_t kKey = kKeyLeft;

void SendKey(bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(kKey);
    input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (down ? 0 : KEYEVENTF_KEYUP);
    SendInput(1, &input, sizeof input);
}

HWND CreateFrontWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KeyLatchTest";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "KeyLatchTest", "KeyLatchTest", WS_POPUP | WS_VISIBLE, 0, 0,
                                        100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
    return window;
}

}  // namespace

int main()
{
    g_mainWindow = CreateFrontWindow();
    if (GetForegroundWindow() != g_mainWindow) {
        std::printf("FAIL: the test's window never came to the front\n");
        return 1;
    }
    int failures = 0;
    for (const Row& row : kScript) {
        switch (row.step) {
        case Step::kPress: SendKey(true); break;
        case Step::kRelease: SendKey(false); break;
        case Step::kNotePress: NoteKeyPressed(kKey); break;
        case Step::kLoseFocus: ForgetKeysPressed(); break;
        case Step::kEndPoll: EndKeyPoll(); break;
        case Step::kExpectDown:
        case Step::kExpectUp:
            if (LiveKeyDown(kKey) != (row.step == Step::kExpectDown)) {
                std::printf("FAIL: %s\n", row.what);
                ++failures;
            }
            break;
        }
        // The platform takes a moment to note the key's new state.
        if (row.step == Step::kPress || row.step == Step::kRelease)
            for (int i = 0; i < 100 && ((GetAsyncKeyState(kKey) & 0x8000) != 0) != (row.step == Step::kPress); ++i)
                Sleep(10);
    }
    std::printf("%s\n", failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return failures == 0 ? 0 : 1;
}
