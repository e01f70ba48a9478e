// SPDX-License-Identifier: MIT
// What the SDL backend's files share: the handles' insides, and the steps one file does for another.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

#include "seam/platform.h"

struct PlatformWindow {
    SDL_Window* window;
};

// A picture: pixels in the window's format, converted once when loaded.
struct PlatformPicture {
    SDL_Surface* pixels;
};

// A canvas draws into the picture selected into it, as a device context does.
struct PlatformCanvas {
    PlatformPicture* selected;
    uint32_t pixelFormat;
};

// ---- Messages (sdl_window.cpp) ----

// Asks for the next TakeLiveMessage to be a redraw: the window shows a stale picture.
void AskForRedraw();

// Whether the Exit item asked to quit: then no wait may sleep.
bool QuitPosted();

// ---- Sound (sdl_sound.cpp) ----

// The backend's sound device, opened with the window; silent, with one line saying so, when
// there is none. A replay played for checksums opens none.
void OpenSound();

// A WAVE file's samples as the device plays them (16-bit mono at the device's rate); none when
// the file cannot be read or converted.
std::vector<int16_t> DecodeWave(std::span<const uint8_t> file);

// ---- Keys and gamepads (sdl_keys.cpp) ----

// Starts telling the key state of the keyboard and the focus from SDL's events as SDL makes
// them, so that a key pressed and let go before a poll is still seen at that poll.
void StartKeyState();

// Stops SDL from queueing the pads' moves, which reach the game through ReadGamepads instead.
// Called once the game controller subsystem is up.
void StartPads();

// Opens or closes a gamepad when one is plugged in or out; false when the event is no pad's.
bool TranslatePadEvent(const SDL_Event& event);

// Reads the gamepads' new state and tells it to the key state. Called before taking a message,
// since SDL is told not to read them while it waits.
void ReadGamepads();

// The game key a keyboard key-down stands for, 0 for none: Alt with a key is none, and the
// keypad's arrows without NumLock are the arrows.
int32_t KeyDownOf(const SDL_Keysym& keysym);

// ---- The window's pixels and how a frame is shown on them (sdl_present.cpp) ----

// Sets the scale a windowed frame is shown at; set once before the first frame.
void SetFrameScale(int32_t scale);

// The window's pixels must all be shown again at the next frame (uncovered, or made anew).
void ShowWholeFrameNext();

// The window's pixels as they were last shown; null when they cannot be had now.
SDL_Surface* WindowPixels(WindowHandle window);

// ---- Pictures (sdl_surface.cpp) ----

// A BMP decoded to a surface, refused (null) before decoding when its header declares a
// picture larger than any sheet the frame draws from. Takes the stream and closes it.
SDL_Surface* DecodePicture(SDL_RWops* stream);

// ---- The icon (sdl_icon.cpp) ----

// The first image of an icon file, enlarged `scale` times with whole pixels, as RGBA; null when
// the file is not an icon of 1, 4 or 8 bits a pixel that lies wholly inside the bytes.
SDL_Surface* ReadIcon(std::span<const uint8_t> ico, int32_t scale);

// ---- The clock and the X display (sdl_clock.cpp, sdl_x11.cpp) ----

// Nanoseconds on the monotonic clock, which the tick counter counts in milliseconds.
int64_t MonotonicNs();
timespec TimespecOf(int64_t ns);

// Watches the X connection under SDL's window, when SDL uses X: the display's loss ends the
// game at once with one line, and waits can sleep on the connection itself.
void WatchX11Display(SDL_Window* window);

// The scale an X desktop asks of programs, its Xft.dpi resource over 96 (SDL 2 reports none
// on X); 0 when the window is not on X or the desktop says nothing.
float X11DesktopScale(SDL_Window* window);

// The scale that the X resources `resources` (as the X server keeps them, one "name:\tvalue"
// a line) ask for, Xft.dpi over 96; 0 when they name none.
float ScaleOfXResources(const char* resources);

// Sleeps until the X connection has something to read, the monotonic clock reaches
// `dueNs`, or a signal comes; false when the window is not on X, having waited for nothing.
bool WaitOnX11(int64_t dueNs);
