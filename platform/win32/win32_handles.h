// SPDX-License-Identifier: MIT
// What the Win32 backend's files share: the seam's handles are the platform's own.
#pragma once

#include <windows.h>

#include "seam/platform.h"

inline HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline HDC AsDc(CanvasHandle canvas) { return reinterpret_cast<HDC>(canvas); }
inline HGDIOBJ AsObject(PictureHandle picture) { return reinterpret_cast<HGDIOBJ>(picture); }
inline HINSTANCE AsInstance(ModuleHandle module) { return reinterpret_cast<HINSTANCE>(module); }

inline WindowHandle FromWindow(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline CanvasHandle FromDc(HDC dc) { return reinterpret_cast<CanvasHandle>(dc); }
inline PictureHandle FromObject(HGDIOBJ object) { return reinterpret_cast<PictureHandle>(object); }
inline ModuleHandle FromInstance(HINSTANCE instance) { return reinterpret_cast<ModuleHandle>(instance); }

// ntdll's sleep, left out of the Windows headers: `interval` in units of 100 ns, negative for
// a time from now. Unlike Sleep it is not rounded to whole milliseconds.
extern "C" __declspec(dllimport) LONG WINAPI NtDelayExecution(BOOLEAN alertable, LARGE_INTEGER* interval);

// Hands a message from the window procedure to the game, which takes it at its next pass.
void PassToGame(Message message);

// The game key a virtual-key code stands for; 0 for none.
int32_t GameKeyOf(WPARAM virtualKey);

// Tells the key state what a window message says of the keys and the focus: a key pressed afresh
// (not an auto-repeat) counts at the next poll even if let go before it; the focus coming and
// going. Called by the window procedure for every message.
void TellKeyState(UINT message, WPARAM wParam, LPARAM lParam);
