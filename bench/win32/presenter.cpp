// SPDX-License-Identifier: MIT
// The yardstick for the Windows program's own cost: a bare window that only copies a 480 x 480
// bitmap to itself every 34 ms, through the same GDI path as the game's frames, until closed.
#include <windows.h>

namespace {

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
    return CreateWindowExA(0, "Presenter", "Presenter", WS_POPUP, 0, 0, 480, 480, nullptr, nullptr,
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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    const HWND window = CreatePresenterWindow(instance);
    if (window == nullptr)
        return 1;
    const HDC windowDc = GetDC(window);
    const HDC frameDc = CreateCompatibleDC(windowDc);
    const HBITMAP frame = CreateCompatibleBitmap(windowDc, 480, 480);
    SelectObject(frameDc, frame);
    PatBlt(frameDc, 0, 0, 480, 480, WHITENESS);
    ReleaseDC(window, windowDc);
    ShowWindow(window, showCommand);
    while (TakeMessages()) {
        const HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, 480, 480, frameDc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        Sleep(34);
    }
    DeleteDC(frameDc);
    DeleteObject(frame);
    return 0;
}
