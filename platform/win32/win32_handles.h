// SPDX-License-Identifier: MIT
// What the Win32 backend's files share: the seam's handles are the platform's own.
#pragma once

#include <windows.h>

#include "platform/common/rested_passes.h"
#include "seam/platform.h"

inline HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline HDC AsDc(CanvasHandle canvas) { return reinterpret_cast<HDC>(canvas); }
inline HGDIOBJ AsObject(PictureHandle picture) { return reinterpret_cast<HGDIOBJ>(picture); }
inline HINSTANCE AsInstance(ModuleHandle module) { return reinterpret_cast<HINSTANCE>(module); }

inline WindowHandle FromWindow(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline CanvasHandle FromDc(HDC dc) { return reinterpret_cast<CanvasHandle>(dc); }
inline PictureHandle FromObject(HGDIOBJ object) { return reinterpret_cast<PictureHandle>(object); }
inline ModuleHandle FromInstance(HINSTANCE instance) { return reinterpret_cast<ModuleHandle>(instance); }

// The function `name` of a system library when this Windows has it, else null: for the calls
// that older versions lack, so that the program still starts on them.
template <typename Call>
Call FindCall(HMODULE library, const char* name)
{
    if (library == nullptr)
        return nullptr;
    // Through the one function type that converts to any other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// In a key-down message's lParam: the key was down before (an auto-repeat), and Alt is held.
constexpr LPARAM kWasDownBefore = LPARAM{1} << 30;
constexpr LPARAM kAltHeld = LPARAM{1} << 29;

// ntdll's sleep, left out of the Windows headers: `interval` in units of 100 ns, negative for
// a time from now. Unlike Sleep it is not rounded to whole milliseconds.
extern "C" __declspec(dllimport) LONG WINAPI NtDelayExecution(BOOLEAN alertable, LARGE_INTEGER* interval);

// The module holding the resources, which the window was made with.
extern HINSTANCE g_module;

// Hands a message from the window procedure to the game, which takes it at its next pass.
void PassToGame(Message message);

// The game key a virtual-key code stands for; 0 for none.
int32_t GameKeyOf(WPARAM virtualKey);

// The key a key-down message of `virtualKey` brings the game: a game key or one of the replay
// viewer's, kKeyWithShift added while Shift is held; 0 for none.
int32_t KeyDownOf(WPARAM virtualKey);

// The frame's pixel at a point of the window's client area.
void FramePixelAt(HWND window, int32_t clientX, int32_t clientY, int32_t* x, int32_t* y);

// ---- How the window shows frames (win32_display.cpp, win32_present.cpp) ----

// Sizes the window for the scale that `options` or its monitor's DPI asks for and its work area
// holds, and keeps to those options as the window moves and the DPI changes. Called once the
// window exists, before it is shown.
void FitWindowToMonitor(HWND window, const PlatformOptions& options);

// Handles the messages that change how the window is shown, leaving in `result` what the window
// procedure returns: its monitor's DPI changing, and F11 or Alt+Enter toggling fullscreen on its
// monitor; false for any other message.
bool HandleDisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Whether the window fills its monitor.
bool IsFullscreen();

// Notes where the window is, not filling the screen, for WindowPlaceNow once it is gone. Called
// as the window is destroyed.
void NoteWindowPlace(HWND window);

// The window's pixels are all to be shown again at the next frame, the black around it too.
void ShowWholeFrameNext();

// ---- While the frame loop sleeps (win32_loop.cpp) ----

// How many milliseconds past `dueTick` the pads may go unread: none while a pad is plugged in,
// which is read at every pass, or a slot was never asked; else until an empty slot is to be
// asked again, so that a pad plugged in is found as soon as without the sleep.
uint32_t MsPadsMayGoUnread(uint32_t dueTick);

// From true to false, KeyHeldNow answers each game key as the platform last answered it, asking
// the platform again only of a key with a message since or after the focus came or went: for the
// passes a wait sleeps through, told the keys as held when it began, and for the reckoning, as it
// begins, of how far those reach.
void AnswerKeysAsKnown(bool known);

// Tells the key state what a window message says of the keys and the focus: a key pressed afresh
// (not an auto-repeat) counts at the next poll even if let go before it; the focus coming and
// going. Called by the window procedure for every message.
void TellKeyState(UINT message, WPARAM wParam, LPARAM lParam);
