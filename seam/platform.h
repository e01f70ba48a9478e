// SPDX-License-Identifier: MIT
// The seam, the half a backend defines: the only way the game reaches the clock, the keys,
// sound, the window and its pixels. Each backend (platform/sdl, platform/win32, platform/web,
// platform/headless, platform/fake) defines every function below; one is chosen at link time.
// The other half, what a backend may call in the game, is seam/game.h.
#pragma once

#include <cstdint>

// The frame's size in pixels: a window shows it at a whole scale.
constexpr int32_t kFrameWidth = 480;
constexpr int32_t kFrameHeight = 480;

// The window's title, and the caption of its message boxes.
constexpr const char* kWindowTitle = "Lodestack";

// What the command line asks of a backend, handed down to CreateMainWindow.
struct PlatformOptions {
    int32_t scale = 0;          // --scale N: frames shown at 1 to 8 times; 0 follows the desktop
    bool scaleKept = false;     // the scale is the one kept from a run before, not this run's --scale
    bool headless = false;      // --headless: a window on no display, and no pads
    bool forChecksums = false;  // a replay played for its checksums: as fast as it goes, seen and
                                // heard by nobody, with no message taken from the platform
    bool placeKept = false;     // the window's top-left corner where the player left it the run
    int32_t placeX = 0;         // before (WindowPlaceNow), in the desktop's coordinates; the
    int32_t placeY = 0;         // window goes there, kept inside the screen
};

// Key codes the rules speak; backends translate their own key codes into these.
enum Key : int32_t {
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyPadA = 256,  // a gamepad's south button: Enter in the menu, Up in play
    // The sound's keys, which only ever come as key-downs, in the menu and in play: M mutes and
    // unmutes (and, watching a recording, mutes what the player hears of it), 9 and 0 (and a
    // pad's left and right shoulder buttons) turn the volume down and up.
    kKeyMute = 77,
    kKeyVolumeUp = 48,
    kKeyVolumeDown = 57,
    // B opens the best scores from the title menu, and closes them again; only ever a key-down.
    kKeyScores = 66,
    // The replay viewer's keys, which the rules pass over.
    kKeyLongSeekBack = 33,  // 60 s back and on: a pad's triggers (a keyboard's are Shift with
    kKeyLongSeekOn = 34,    // Left and Right)
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyEquals = 187,
    kKeyComma = 188,
    kKeyMinus = 189,
    kKeyPeriod = 190,
    kKeyBracketLeft = 219,
    kKeyBracketRight = 221,
};

// Added to a key-down message's key while Shift is held; the journal takes it off before the
// game or a recording sees the message, so only the replay viewer reads it.
constexpr int32_t kKeyWithShift = 0x10000;

// What a platform message means to the game.
enum class MessageKind : int32_t {
    kOther,      // nothing the game acts on
    kKeyDown,    // value: the key, auto-repeats included
    kQuit,       // value: the exit code
    kRedraw,     // the window lost its picture: show the next frame even if nothing changed
    kFocusLost,  // the window lost the keyboard focus
    kPress,      // value: x + 65536 y, the frame's pixel pressed where the viewer takes presses
};

struct Message {
    MessageKind kind;
    int32_t value;

    bool operator==(const Message&) const = default;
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

// ---- At start-up: the window ----

// Creates and shows the game's one window, calling SetUpGame once it exists, and then
// ShowFirstFrame where the window can show it early. Called once at start, by RunGame. Does not
// return when the window cannot be created: it ends the process.
WindowHandle CreateMainWindow(ModuleHandle instance, int32_t showCommand, const PlatformOptions& options);

// Where the player left the window: its top-left corner as it is when not filling the screen, in
// the desktop's coordinates; false where the platform tells none (no display, the page). Asked by
// RunGame as the game ends, to open there the next time.
bool WindowPlaceNow(WindowHandle window, int32_t* x, int32_t* y);

// Shows `text` under `caption` in a message box, with the error icon when `isError`; returns
// when the player has dismissed it. Called when a picture cannot be loaded.
void ShowMessage(const char* text, const char* caption, bool isError);

// ---- At start-up: the pictures, made by SetUpGame for Surface (gfx/surface.cpp) ----
// Each is freed as its surface is destroyed, at exit.

// A canvas of its own for an off-screen picture, which draws as `reference` (the window's
// canvas, taken for the set-up) does; freed by FreeCanvas once no picture it had is needed.
CanvasHandle NewCanvas(CanvasHandle reference);
void FreeCanvas(CanvasHandle canvas);

// The bitmap resource `resourceId` of `module`, converted for drawing onto `reference`; none
// when it cannot be had, and then `errorCode` says why in the platform's numbers.
PictureHandle LoadResourcePicture(ModuleHandle module, CanvasHandle reference, int32_t resourceId,
                                  uint32_t* errorCode);

// A picture of `width` x `height` pixels, for drawing onto `reference`, whose pixels the first
// copies into it give.
PictureHandle MakeBlankPicture(CanvasHandle reference, int32_t width, int32_t height);

// Frees a picture no canvas has selected any more; none frees nothing.
void FreePicture(PictureHandle picture);

// Selects `picture` into `canvas`, so that drawing onto the canvas draws into the picture, and
// returns the picture selected before. Selecting none changes nothing and returns none.
PictureHandle SelectPicture(CanvasHandle canvas, PictureHandle picture);

// The picture's width and height in pixels; 0 and 0 for none.
void MeasurePicture(PictureHandle picture, int32_t* width, int32_t* height);

// ---- Each pass of the frame loop: the clock, the keys, the pads and the messages ----

// The platform's millisecond counter, wrapping at 2^32. Read by the journal for TickCount.
uint32_t LiveTickCount();

// Whether the platform itself says the game key `key` is held at this moment, where it can (a
// key state it keeps, as Windows does); false where the backend tells the game what is held
// instead (HoldKey). Asked by the key state at the first question of each poll.
bool KeyHeldNow(int32_t key);

// Reads the pads plugged in, where the platform has them, and tells the game their state
// (NotePad, ForgetPad in seam/game.h). Called by the journal at each pass, before the message.
void ReadPads();

// Takes at most one waiting platform message without waiting, does what only the platform needs
// done with it, and says what it means to the game; false when none waited. Taken by the
// journal for TakeMessage, once a pass of the frame loop, after the pads' key-downs.
bool TakeLiveMessage(Message* message);

// Sleeps until a platform message waits or LiveTickCount reaches `dueTick`, taking no message.
// Called by the journal for WaitForMessage.
void WaitForLiveMessage(uint32_t dueTick);

// Lets the platform run its own events for a moment, where it runs them only while the game
// waits (the browser); elsewhere does nothing. Called by the journal between the slices of a
// replay it reads, so that a long file leaves everything else answering meanwhile.
void YieldToPlatform();

// ---- Each frame: drawing, for DrawFrame and the checksums ----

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

// A rectangle of the frame: its top-left pixel and its size.
struct FrameArea {
    int32_t x, y, width, height;

    bool operator==(const FrameArea&) const = default;
};

// Puts the `count` rectangles `rects` of the frame composed on `frame` (the back buffer's canvas)
// on the window, whose canvas `windowCanvas` is taken for this frame, at the window's scale
// (PlaceFrame). The window shows the rest of the frame already, unless its pixels are gone or
// moved: then the backend shows the whole frame. Called by DrawFrame for each frame it composes.
void ShowFrameRects(WindowHandle window, CanvasHandle windowCanvas, CanvasHandle frame,
                    const FrameArea* rects, int32_t count);

// Pixels as they lie in memory: rows of pixels of `pixelBytes` bytes each, and in each pixel
// the byte of its red, its green and its blue.
struct PixelRows {
    const uint8_t* first;  // the top-left pixel
    int32_t stride;        // bytes from the start of one row to the start of the next
    int32_t pixelBytes;
    int32_t redByte, greenByte, blueByte;
};

// The top-left `width` x `height` pixels of the canvas's picture, where they can be read as they
// lie until the canvas is drawn on or read again; false when it has no picture of that size.
// Called by the replay's checksums after each composed frame.
bool ReadCanvasPixels(CanvasHandle canvas, int32_t width, int32_t height, PixelRows* rows);

// ---- As the rules and the menu ask: sound and the end ----

// A cue at full loudness; PlayCue's volume is in tenths of it.
constexpr int32_t kFullVolumeTenths = 10;

// Starts the sound resource `soundId` in the background at `volumeTenths` tenths of its full
// loudness (1 to 10), cutting off whatever plays. Called by Cue (sound/cues.h), which decides
// whether a cue sounds and how loud: a muted game, or one at volume 0, never calls it.
void PlayCue(int32_t soundId, int32_t volumeTenths);

// Silences whatever sound plays. Called by StopCue.
void StopSound();

// Asks the frame loop to end with `exitCode`: the quit message arrives through TakeLiveMessage.
// Called by the journal for AskToQuit, which the menu's Exit item calls.
void PostQuit(int32_t exitCode);
