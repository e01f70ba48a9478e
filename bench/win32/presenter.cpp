// SPDX-License-Identifier: MIT
// The floor for the Windows program's own cost: a bare window that copies to itself, through the
// same GDI path as the game's frames, the frames and rectangles a script gives
// (bench/frame_script.cpp makes it from a recording of the game), each at its time, and
// otherwise only takes its messages, until closed. With --clocks it also wakes when the game's
// frame and poll clocks are due, every 34 and 51 ms, and at each poll asks the key state of the
// game's seven keys as the game does: a floor that pays for the game's clocks and keys too.
// usage: presenter [--clocks] SCRIPT
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/frame_script_file.h"

namespace {

constexpr int kSide = kScriptFrameSide;
using Rect = ScriptRect;
using Frame = ScriptFrame;

constexpr uint64_t kFramePeriodMs = 34;
constexpr uint64_t kPollPeriodMs = 51;
const int kGameKeys[] = {VK_RETURN, VK_ESCAPE, VK_SPACE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};

// The game's frame and poll clocks, when kept: the next tick each is due.
struct Clocks {
    bool kept;
    uint64_t frameMs, pollMs;
};

LRESULT CALLBACK PresenterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreatePresenterWindow(HINSTANCE instance)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PresenterProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "Presenter";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "Presenter", "Presenter", WS_POPUP, 0, 0, kSide, kSide, nullptr, nullptr,
                           instance, nullptr);
}

// Takes every waiting message; false once the quit message came.
bool TakeMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

// Runs the clocks that are due at `now`: a frame with nothing to put, a poll asking the keys.
void RunDueClocks(Clocks& clocks, uint64_t now)
{
    if (now >= clocks.pollMs) {
        for (const int key : kGameKeys)
            GetAsyncKeyState(key);
        clocks.pollMs = now + kPollPeriodMs;
    }
    if (now >= clocks.frameMs)
        clocks.frameMs = now + kFramePeriodMs;
}

// Sleeps until `dueMs` on the tick count, taking messages as they come and waking for the clocks
// kept; false once the quit message came.
bool WaitUntil(uint64_t dueMs, Clocks& clocks)
{
    for (uint64_t now = GetTickCount64(); now < dueMs; now = GetTickCount64()) {
        if (!TakeMessages())
            return false;
        uint64_t wakeMs = dueMs;
        if (clocks.kept) {
            RunDueClocks(clocks, now);
            wakeMs = std::min({dueMs, clocks.frameMs, clocks.pollMs});
        }
        if (now < wakeMs)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wakeMs - now), QS_ALLINPUT);
    }
    return TakeMessages();
}

// A memory picture of the frame's size, every pixel `colour`.
HDC MakePicture(HDC windowDc, COLORREF colour)
{
    const HDC dc = CreateCompatibleDC(windowDc);
    SelectObject(dc, CreateCompatibleBitmap(windowDc, kSide, kSide));
    const HBRUSH brush = CreateSolidBrush(colour);
    const RECT all = {0, 0, kSide, kSide};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return dc;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    constexpr char kKeepClocks[] = "--clocks ";
    Clocks clocks = {std::strncmp(commandLine, kKeepClocks, sizeof kKeepClocks - 1) == 0, 0, 0};
    const std::vector<Frame> frames = ReadFrameScript(commandLine + (clocks.kept ? sizeof kKeepClocks - 1 : 0));
    const HWND window = frames.empty() ? nullptr : CreatePresenterWindow(instance);
    if (window == nullptr)
        return 1;
    // Two pictures to copy the rectangles from in turn, so that each frame puts new pixels.
    const HDC windowDc = GetDC(window);
    const HDC pictures[2] = {MakePicture(windowDc, RGB(40, 80, 120)), MakePicture(windowDc, RGB(200, 160, 120))};
    ReleaseDC(window, windowDc);
    ShowWindow(window, showCommand);
    const auto show = [&](const std::vector<Rect>& rects, int which) {
        const HDC dc = GetDC(window);
        for (const Rect& r : rects)
            BitBlt(dc, r.x, r.y, r.width, r.height, pictures[which], r.x, r.y, SRCCOPY);
        ReleaseDC(window, dc);
    };
    show({{0, 0, kSide, kSide}}, 0);
    const uint64_t startMs = GetTickCount64();
    clocks.frameMs = clocks.pollMs = startMs;
    for (size_t k = 0; k < frames.size(); ++k) {
        const uint64_t dueMs = startMs + static_cast<uint64_t>(frames[k].tick - frames[0].tick);
        if (!WaitUntil(dueMs, clocks))
            return 0;
        show(frames[k].rects, static_cast<int>(k % 2));
        clocks.frameMs = dueMs + kFramePeriodMs;  // a frame put is one the frame clock drew
    }
    while (WaitUntil(GetTickCount64() + 1000, clocks)) {
    }
    return 0;
}
