// SPDX-License-Identifier: MIT
// Win32 backend: the window's size for the scale its monitor asks for and its work area holds,
// followed as the window moves and the monitor's DPI changes, and fullscreen on the window's
// monitor, toggled by F11 or Alt+Enter.
#include <cstdio>

#include "platform/win32/win32_handles.h"
#include "seam/game.h"

namespace {

PlatformOptions g_asked;  // what the command line asks of the window
int32_t g_scale = 1;  // of the window when it is not fullscreen
UINT g_dpi = 96;      // of its monitor, as last told
bool g_fullscreen = false;
POINT g_windowedAt = {};  // where the window was before it went fullscreen, or as it was destroyed
bool g_placeNoted = false;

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

// A monitor as the window is fitted to it: its work area leaves out the taskbar.
MonitorArea ScreenOf(HMONITOR monitor)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info) == 0)
        return {};
    const RECT& whole = info.rcMonitor;
    const RECT& work = info.rcWork;
    return {whole.right - whole.left, whole.bottom - whole.top, work.left, work.top, work.right - work.left,
            work.bottom - work.top};
}

// A scale lowered to fit is said once, where the game starts; moves after are the player's.
void SayLoweredScale(const MonitorArea& screen, int32_t scale)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    char line[96];
    DescribeLoweredScale(g_asked.scale, g_asked.scaleKept, screen, scale, line, sizeof line);
    std::fprintf(stderr, "Lodestack: %s\n", line);
    std::fflush(stderr);
}

// A replay played for its checksums shows nothing, at the scale asked for.
int32_t ScaleAtDpi(UINT dpi, HMONITOR monitor)
{
    const MonitorArea screen = g_asked.forChecksums ? MonitorArea{} : ScreenOf(monitor);
    const WindowScale chosen = ChooseScale(g_asked.scale, ScaleOfDpi(dpi), screen);
    if (chosen.lowered)
        SayLoweredScale(screen, chosen.scale);
    return chosen.scale;
}

// Sizes the window for g_scale with its top-left corner at `at`, moved as little as keeps it
// inside its monitor's work area.
void PlaceWindow(HWND window, POINT at, HMONITOR monitor)
{
    const int32_t side = kFrameWidth * g_scale;
    const Corner kept = KeepInside({at.x, at.y}, side, side, ScreenOf(monitor));
    SetWindowPos(window, nullptr, kept.x, kept.y, side, side, SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

HMONITOR MonitorOf(HWND window) { return MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST); }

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
        PlaceWindow(window, g_windowedAt, MonitorFromPoint(g_windowedAt, MONITOR_DEFAULTTONEAREST));
    }
    RedrawWhole();
}

// Windows 10 (1703) and later ask for the window's size at a new DPI before they suggest where
// it goes at that DPI: the size at the scale the DPI rounds to, so that the suggested place keeps
// the window under the pointer as it is dragged onto another monitor. A fullscreen window is
// sized when it fills its monitor.
bool SayScaledSize(HWND window, UINT dpi, SIZE* size)
{
    if (g_fullscreen)
        return false;
    // The monitor it goes to is not told: the pointer that drags it is there.
    POINT pointer = {};
    const HMONITOR monitor =
        GetCursorPos(&pointer) != 0 ? MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST) : MonitorOf(window);
    const int32_t scale = ScaleAtDpi(dpi, monitor);
    *size = {kFrameWidth * scale, kFrameHeight * scale};
    return true;
}

// The window takes the suggested corner and its own size at the new scale: before Windows 10
// (1703) the suggestion is the window scaled by the ratio of the two DPIs, not a whole factor. A
// fullscreen window fills its monitor again, whose size in pixels changed too.
void FollowDpi(HWND window, UINT dpi, const RECT& suggested)
{
    const HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
    g_dpi = dpi;
    const int32_t scale = ScaleAtDpi(dpi, monitor);
    if (scale == g_scale && !g_fullscreen)
        return;
    g_scale = scale;
    if (g_fullscreen)
        FillMonitor(window);
    else
        PlaceWindow(window, {suggested.left, suggested.top}, monitor);
    RedrawWhole();
}

// Dragged onto a monitor of the same DPI, the window takes the scale that monitor's work area
// holds (onto one of another DPI, it was told the new DPI on the way).
void FollowMove(HWND window)
{
    if (g_fullscreen)
        return;
    const int32_t scale = ScaleAtDpi(g_dpi, MonitorOf(window));
    if (scale == g_scale)
        return;
    g_scale = scale;
    RECT now = {};
    GetWindowRect(window, &now);
    PlaceWindow(window, {now.left, now.top}, MonitorOf(window));
    RedrawWhole();
}

bool IsFreshPress(LPARAM lParam) { return (lParam & kWasDownBefore) == 0; }

}  // namespace

bool IsFullscreen() { return g_fullscreen; }

void NoteWindowPlace(HWND window)
{
    RECT now = {};
    g_placeNoted = g_fullscreen || GetWindowRect(window, &now) != 0;
    if (!g_fullscreen)
        g_windowedAt = {now.left, now.top};
}

bool WindowPlaceNow(WindowHandle window, int32_t* x, int32_t* y)
{
    const HWND handle = AsWindow(window);
    if (!g_asked.forChecksums && IsWindow(handle) != 0)
        NoteWindowPlace(handle);
    if (g_asked.forChecksums || !g_placeNoted)
        return false;
    *x = g_windowedAt.x;
    *y = g_windowedAt.y;
    return true;
}

void FitWindowToMonitor(HWND window, const PlatformOptions& options)
{
    g_asked = options;
    g_dpi = DpiOf(window);
    g_scale = ScaleAtDpi(g_dpi, MonitorOf(window));
    RECT created = {};
    GetWindowRect(window, &created);
    PlaceWindow(window, {created.left, created.top}, MonitorOf(window));
}

bool HandleDisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_GETDPISCALEDSIZE:
        *result = SayScaledSize(window, static_cast<UINT>(wParam), reinterpret_cast<SIZE*>(lParam));
        return true;
    case WM_EXITSIZEMOVE:
        FollowMove(window);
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
