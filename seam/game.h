// SPDX-License-Identifier: MIT
// The seam, the half the game defines: every call a backend may make into the game, by the
// moment it makes it. A backend includes this, seam/platform.h (what it defines), res/, pixels/
// and its own folder, and nothing else of the game.
#pragma once

#include <cstdint>

#include "seam/platform.h"

// ---- At start-up ----

// Reads the options, starts a recording or a replay, creates the window (CreateMainWindow) and
// runs the frame loop; returns the exit code: the quit message's, 1 when what was recorded did
// not all reach its file, 2 for wrong options or a replay that cannot be played, 3 for a replay
// cut short. Called once by the entry point with the program's arguments.
int32_t RunGame(ModuleHandle instance, int32_t showCommand, int argc, const char* const* argv);

// Sets the game up on `window`: the menu, the playfield, the first piece from a fresh seed, and
// the pictures, made through the window's canvas. Called by CreateMainWindow once the window
// exists, before it is shown.
void SetUpGame(WindowHandle window);

// Shows the title menu at once rather than a frame period after the frame loop starts (that
// frame is counted as the first). Called by a backend once its window is on the screen, before
// anything else it sets up.
void ShowFirstFrame(WindowHandle window);

constexpr int32_t kLargestScale = 8;

// A monitor as a window is fitted to it: its whole size in pixels, and the area a window may
// take, less panels and taskbars, in the desktop's pixels (0 x 0 when the platform tells none).
struct MonitorArea {
    int32_t width, height;
    int32_t usableLeft, usableTop, usableWidth, usableHeight;
};

// The scale a window shows frames at, and whether it is less than --scale asked for.
struct WindowScale {
    int32_t scale;
    bool lowered;
    bool operator==(const WindowScale&) const = default;
};

// The scale a window shows frames at on `screen`: `scaleOption` (PlatformOptions::scale) when
// given, else the desktop's scale (`desktopScale`, 0 when it says none) to the nearest whole,
// from 1 to 8; never more than the largest whole factor whose window fits the usable area, and
// never less than 1.
WindowScale ChooseScale(int32_t scaleOption, float desktopScale, const MonitorArea& screen);

// The line that says a --scale was lowered: "--scale 4 does not fit this 1600x1200 screen:
// showing at 2", or for a scale kept from a run before (PlatformOptions::scaleKept) "the scale 4
// kept from a run before does not fit ...", into `line` of `size` bytes.
void DescribeLoweredScale(int32_t scaleOption, bool scaleKept, const MonitorArea& screen, int32_t scale, char* line,
                          int32_t size);

// A window's top-left corner, moved as little as keeps a window of `width` x `height` inside the
// screen's usable area, or at that area's top or left where the window is the larger.
struct Corner {
    int32_t x, y;
    bool operator==(const Corner&) const = default;
};
Corner KeepInside(Corner at, int32_t width, int32_t height, const MonitorArea& screen);

// The desktop scale a display's dots per inch ask for, over the plain 96; 0 for a value that no
// display has.
float ScaleOfDpi(double dpi);

// ---- While the frame loop sleeps ----

// How many milliseconds past the tick it waits for (WaitForLiveMessage's `dueTick`) every pass
// of the frame loop would only run operations that change nothing: at most a quarter of a
// second, 0 when none. A backend may sleep on through those passes, to that tick or a message,
// and then give each the tick it would have run at, with no message, as if it had woken for it.
// Asked by a backend as its wait begins.
uint32_t LoopRestMs();

// ---- As the platform tells of the keyboard and the focus ----

// The window gained or lost the keyboard focus. Losing it forgets every key held or pressed,
// since their releases go to another window, and what a poll under way was answered. The window
// has no focus until it is told it has.
void GainFocus();
void LoseFocus();

// For a backend whose platform says itself which keys are held (KeyHeldNow): a fresh press of
// `key`, not an auto-repeat, counts at the next poll even when let go before it; and each
// release. A press told after a poll that saw its key held, with no release since, is the press
// that poll counted (a platform may say a key is held before its press's message is taken).
void NoteKeyPressed(int32_t key);
void NoteKeyReleased(int32_t key);

// For a backend that learns what is held from its events: `holder`, a number below 2^31 the
// backend gives one of its platform's keys, holds `key` down until LetGoOf(holder). The first
// hold is a fresh press; holding again is an auto-repeat.
void HoldKey(int32_t key, uint32_t holder);
void LetGoOf(uint32_t holder);

// ---- As the platform tells of a press ----

// Whether a press at (x, y) of the frame is the replay viewer's, on its bar's track, rather than
// the window's to drag. Asked by a backend as a press comes; what it reports of such a press
// comes to the viewer as a kPress message.
bool ViewerTakesPressAt(int32_t x, int32_t y);

// ---- Each pass, from ReadPads ----

// A pad's controls that the game knows, as the backend reads them.
enum PadButton : int32_t {
    kPadUp, kPadDown, kPadLeft, kPadRight, kPadA, kPadStart, kPadBack, kPadLeftShoulder, kPadRightShoulder, kPadX,
    kPadY, kPadLeftStickPress, kPadRightStickPress, kPadButtons
};

struct PadState {
    bool buttons[kPadButtons];
    int32_t stickX;        // the left stick: -32768 full left to 32767 full right
    int32_t stickY;        // -32768 full up to 32767 full down
    int32_t leftTrigger;   // 0 let go to 32767 pulled all the way
    int32_t rightTrigger;
};

// The state of pad `pad` (a number the backend keeps for one plugged-in pad) as read now. What
// each control means, and the key-downs it makes, the game decides; while the window has no
// focus a pad's pushes count for nothing.
void NotePad(int32_t pad, const PadState& state);

// Pad `pad` is unplugged: it holds nothing from now on.
void ForgetPad(int32_t pad);

// ---- Each frame, from ShowFrameRects ----

// An enlarged frame on pixels of a given size: its whole factor, and its top-left corner.
struct FramePlace {
    int32_t scale, left, top;
    bool operator==(const FramePlace&) const = default;
};

// Where the frame goes on `width` x `height` pixels: at `windowedScale`, or filling them at the
// largest whole factor when `fullscreen`; never larger than fits nor smaller than 1; centred.
FramePlace PlaceFrame(int32_t width, int32_t height, int32_t windowedScale, bool fullscreen);

// ---- Before the process must end at once ----

// Writes out what is recorded so far, so that the file ends where the game stands. Called by a
// backend that must end the process before the frame loop ends (the display lost, the session
// ending).
void FlushRecording();

// ---- Between two passes, while the game goes on ----

// Writes the recording up to where the game stands into the file at `path`, replacing it, whole:
// a game still going on ends there in the copy, as if its window was closed then. Called by the
// page before it saves the recording, while the run waits.
void CopyRecordingWhole(const char* path);
