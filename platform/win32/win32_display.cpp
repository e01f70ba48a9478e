// SPDX-License-Identifier: MIT
// Win32 backend: the window's size for the scale its monitor asks for, followed as the monitor's
// DPI changes, and fullscreen on the window's monitor, toggled by F11 or Alt+Enter.
#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

int32_t g_scaleOption = 0;  // PlatformOptions::scale
int32_t g_scale = 1;  // of the window when it is not fullscreen
bool g_fullscreen = false;
POINT g_windowedAt = {};  // where the window was before it went fullscreen

// The DPI of the window's monitor. Windows before 10 (1607) tell only the system's: that of the
// primary monitor, where the window starts, as it was when the player logged on.
UINT DpiOf(HWND window)
{
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = FindCall<DpiForWindow>(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
    if (dpiForWindow != nullptr)
        return dpiForWindow(window);
    const HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    return static_cast<UINT>(dpi);
}

int32_t ScaleAtDpi(UINT dpi) { return ChooseScale(g_scaleOption, ScaleOfDpi(dpi)); }

// Sizes the window for g_scale with its top-left corner at `at`.
void PlaceWindow(HWND window, POINT at)
{
    SetWindowPos(window, nullptr, at.x, at.y, kFrameWidth * g_scale, kFrameHeight * g_scale,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

void FillMonitor(HWND window)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER);
}

// The window lost its picture whole: it is shown again, the black around the frame too.
void RedrawWhole()
{
    ShowWholeFrameNext();
    PassToGame({MessageKind::kRedraw, 0});
}

void ToggleFullscreen(HWND window)
{
    g_fullscreen = !g_fullscreen;
    if (g_fullscreen) {
        RECT windowed = {};
        GetWindowRect(window, &windowed);
        g_windowedAt = {windowed.left, windowed.top};
        FillMonitor(window);
    } else {
        PlaceWindow(window, g_windowedAt);
    }
    RedrawWhole();
}

// Windows 10 (1703) and later ask for the window's size at a new DPI before they suggest where
// it goes at that DPI: the size at the scale the DPI rounds to, so that the suggested place keeps
// the window under the pointer as it is dragged onto another monitor. A fullscreen window is
// sized when it fills its monitor.
bool SayScaledSize(UINT dpi, SIZE* size)
{
    if (g_fullscreen)
        return false;
    const int32_t scale = ScaleAtDpi(dpi);
    *size = {kFrameWidth * scale, kFrameHeight * scale};
    return true;
}

// The window takes the suggested corner and its own size at the new scale: before Windows 10
// (1703) the suggestion is the window scaled by the ratio of the two DPIs, not a whole factor. A
// fullscreen window fills its monitor again, whose size in pixels changed too.
void FollowDpi(HWND window, UINT dpi, const RECT& suggested)
{
    const int32_t scale = ScaleAtDpi(dpi);
    if (scale == g_scale && !g_fullscreen)
        return;
    g_scale = scale;
    if (g_fullscreen)
        FillMonitor(window);
    else
        PlaceWindow(window, {suggested.left, suggested.top});
    RedrawWhole();
}

bool IsFreshPress(LPARAM lParam) { return (lParam & kWasDownBefore) == 0; }

}  // namespace

bool IsFullscreen() { return g_fullscreen; }

void FitWindowToMonitor(HWND window, int32_t scaleOption)
{
    g_scaleOption = scaleOption;
    g_scale = ScaleAtDpi(DpiOf(window));
    RECT created = {};
    GetWindowRect(window, &created);
    if (g_scale != 1)
        PlaceWindow(window, {created.left, created.top});
}

bool HandleDisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_GETDPISCALEDSIZE:
        *result = SayScaledSize(static_cast<UINT>(wParam), reinterpret_cast<SIZE*>(lParam));
        return true;
    case WM_DPICHANGED:
        FollowDpi(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return true;
    case WM_KEYDOWN:
        if (wParam != VK_F11)
            return false;
        if (IsFreshPress(lParam))
            ToggleFullscreen(window);
        return true;
    case WM_SYSKEYDOWN:
        if (wParam != VK_RETURN || (lParam & kAltHeld) == 0)
            return false;
        if (IsFreshPress(lParam))
            ToggleFullscreen(window);
        return true;
    case WM_SYSCHAR:
        // Alt+Enter's character: the default processing would look for a menu and beep.
        return wParam == '\r';
    default:
        return false;
    }
}
