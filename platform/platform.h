// The seam: the only way the game reaches the clock, the keys, sound, the window and its pixels.
// Each backend (platform/sdl, platform/win32, platform/fake) defines these; one is chosen at link time.
#pragma once

#include <cstdint>

// Key codes the rules speak; backends translate their own key codes into these.
enum Key : int32_t {
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

// Handles whose insides only the backend knows: the module holding the resources, the window,
// a canvas that can be drawn on (a surface's or the window's), a picture selected into one.
struct PlatformModule;
struct PlatformWindow;
struct PlatformCanvas;
struct PlatformPicture;
using ModuleHandle = PlatformModule*;
using WindowHandle = PlatformWindow*;
using CanvasHandle = PlatformCanvas*;
using PictureHandle = PlatformPicture*;

// Milliseconds since some fixed moment, wrapping at 2^32. Read by the frame loop's clocks
// and by the random generator's seeding.
uint32_t TickCount();

// Whether the key is held at this very moment, and the game's window has the focus.
// Asked by PollInput for Esc, Down, Left and Right.
bool IsKeyDown(int32_t key);

// Starts the sound resource `soundId` in the background, cutting off whatever plays.
// Called by the menu keys, the rotate key and the first frame of a row-clear flash.
void PlayCue(int32_t soundId);

// Silences whatever sound plays. Called by PollInput when a soft drop ends.
void StopSound();

// Asks the frame loop to end with `exitCode`. Called by the menu's Exit item.
void PostQuit(int32_t exitCode);

// Creates and shows the game's one window; the game is set up (SetUpGame) while it is created.
// Called once at start. Does not return when the window cannot be created: it ends the process.
WindowHandle CreateMainWindow(ModuleHandle instance, int32_t showCommand);

// Takes at most one waiting message without waiting and handles it; key-downs reach
// HandleKeyDown. Returns true, with the code, when it took the quit message. Called by the
// frame loop once a pass; `handled` says whether there was any message at all.
bool HandleOneMessage(bool* handled, int32_t* exitCode);

// Sleeps until a message waits or `timeoutMs` has passed, taking no message. Called by the
// frame loop when nothing is due.
void WaitForMessage(uint32_t timeoutMs);

// The window's canvas, taken for one frame or for the set-up, and given back after.
CanvasHandle TakeWindowCanvas(WindowHandle window);
void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas);

// Copies a rectangle opaque from one canvas to another, clipped to both. Called by DrawFrame.
void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY);

// Draws a one-pixel outline over columns left..right-1 and rows top..bottom-1 in the grey
// RGB(grey, grey, grey), leaving the inside untouched. Called by DrawFrame for the flash.
void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey);
