// SPDX-License-Identifier: MIT
// Win32 backend of the seam: the entry point, the main window and its window procedure, and the
// ends of a session or a console that end the game as closing its window does.
#include <cstdlib>

#include "platform/win32/win32_handles.h"
#include "res/resource_ids.h"
#include "seam/game.h"

#include <mmsystem.h>

HINSTANCE g_module = nullptr;

namespace {

// The game's window once created, for the console's events, which come on a thread of their own.
HWND g_mainWindow = nullptr;

// The session ends, and the process may be ended soon after this message is answered: what is
// recorded is written out now, and the game ends as when its window is closed, its end recorded
// too if the time is left.
void EndWithTheSession()
{
    FlushRecording();
    PostQuitMessage(0);
}

// A console's Ctrl+C or Ctrl+Break, its closing, a logoff or a shutdown ends the game as closing
// its window does. The system calls this on a thread of its own and ends the process when it
// returns, so it only asks the window to close, and waits for the game to end the process.
BOOL WINAPI EndOnConsoleEvent(DWORD)
{
    PostMessageA(g_mainWindow, WM_CLOSE, 0, 0);
    Sleep(INFINITE);
    return TRUE;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TellKeyState(message, wParam, lParam);
    if (LRESULT result = 0; HandleDisplayMessage(window, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        SetUpGame(FromWindow(window));
        break;
    case WM_PAINT:
        // Nothing is drawn here: the frame loop shows the next frame within a frame period,
        // and it must show it even if nothing in it changed.
        ValidateRect(window, nullptr);
        ShowWholeFrameNext();
        PassToGame({MessageKind::kRedraw, 0});
        return 0;
    case WM_KEYDOWN:
        if (const int32_t key = KeyDownOf(wParam); key != 0)
            PassToGame({MessageKind::kKeyDown, key});
        else
            PassToGame({MessageKind::kOther, 0});
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            PassToGame({MessageKind::kFocusLost, 0});
        break;
    case WM_LBUTTONDOWN: {
        int32_t x = 0, y = 0;
        FramePixelAt(window, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)), &x, &y);
        if (ViewerTakesPressAt(x, y))
            PassToGame({MessageKind::kPress, x + 65536 * y});
        else if (!IsFullscreen())  // a fullscreen window stays put
            PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        break;
    }
    case WM_DESTROY:
        NoteWindowPlace(window);  // asked for once the game ends, when the window is gone
        PostQuitMessage(0);  // closed by the platform (Alt+F4, say): the game ends as by Exit
        break;
    case WM_ENDSESSION:
        if (wParam != 0)
            EndWithTheSession();
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WindowHandle CreateMainWindow(ModuleHandle module, int32_t showCommand, const PlatformOptions& options)
{
    const HINSTANCE instance = AsInstance(module);
    g_module = instance;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN_ICON));
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "Lodestack";
    RegisterClassExA(&windowClass);

    const int placeX = options.placeKept ? options.placeX : CW_USEDEFAULT;
    const int placeY = options.placeKept ? options.placeY : CW_USEDEFAULT;
    const HWND window = CreateWindowExA(0, "Lodestack", kWindowTitle, WS_POPUP, placeX, placeY, kFrameWidth,
                                        kFrameHeight, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        MessageBoxA(nullptr, "CreateWindow failed!", kWindowTitle, MB_ICONERROR);
        std::exit(-1);
    }
    g_mainWindow = window;
    FitWindowToMonitor(window, options);
    // A replay played for its checksums needs the window's pixels, not the window on screen; it
    // reads no message, so a console's events end it as they end any program.
    if (!options.forChecksums) {
        ShowWindow(window, showCommand);
        SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE);
    }
    return FromWindow(window);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    timeBeginPeriod(1);  // the last stretch of the loop's waits is slept in steps of 1 ms, not 16
    const int exitCode = RunGame(FromInstance(instance), showCommand, __argc, __argv);
    timeEndPeriod(1);
    return exitCode;
}
