// SPDX-License-Identifier: MIT
// The floor for the Windows program's own cost: a bare window that copies to itself, through the
// same GDI path as the game's frames, the frames and rectangles a script gives
// (bench/frame_script.cpp makes it from a recording of the game), each at its time, and
// otherwise only takes its messages, until closed.
// usage: presenter SCRIPT
#include <windows.h>

#include <cstdint>
#include <vector>

#include "bench/frame_script_file.h"

namespace {

constexpr int kSide = kScriptFrameSide;
using Rect = ScriptRect;
using Frame = ScriptFrame;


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

// Sleeps until `dueMs` on the tick count, taking messages as they come; false once the quit
// message came.
bool WaitUntil(uint64_t dueMs)
{
    for (uint64_t now = GetTickCount64(); now < dueMs; now = GetTickCount64()) {
        if (!TakeMessages())
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(dueMs - now), QS_ALLINPUT);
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
    const std::vector<Frame> frames = ReadFrameScript(commandLine);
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
    for (size_t k = 0; k < frames.size(); ++k) {
        if (!WaitUntil(startMs + static_cast<uint64_t>(frames[k].tick - frames[0].tick)))
            return 0;
        show(frames[k].rects, static_cast<int>(k % 2));
    }
    while (WaitUntil(GetTickCount64() + 1000)) {
    }
    return 0;
}
