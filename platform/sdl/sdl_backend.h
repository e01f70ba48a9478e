// SPDX-License-Identifier: MIT
// What the SDL backend's files share: the handles' insides, and the steps one file does for another.
#pragma once

#include <SDL.h>
#include <poll.h>
#include <signal.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/common/rested_passes.h"
#include "seam/platform.h"

struct PlatformWindow {
    SDL_Window* window;
};

// A picture: pixels in the window's format, converted once. One loaded while the first frame is
// made may wait to be decoded (null pixels, its file and size kept) until a frame copies from it
// or the first frame is on the screen (DecodeWaitingPictures).
struct PlatformPicture {
    SDL_Surface* pixels;
    std::span<const uint8_t> waitingFile = {};
    int32_t width = 0, height = 0;
    uint32_t pixelFormat = 0;
};

// A canvas draws into the picture selected into it, as a device context does.
struct PlatformCanvas {
    PlatformPicture* selected;
    uint32_t pixelFormat;
};

// ---- Messages (sdl_window.cpp) ----

// Asks for the next TakeLiveMessage to be a redraw: the window shows a stale picture.
void AskForRedraw();

// Whether a quit waits to be taken, asked for by the Exit item, a signal or the window's loss:
// then no wait may sleep.
bool QuitPosted();

// Whether SDL's queue may hold events: it has queued one since it was last found empty. SDL's
// own threads (the sound's, telling of a device) queue theirs while the game looks, and one may
// then wait for the next event to be taken; the game makes nothing of those.
bool EventsMayWait();

// What a wait woke for, for the next TakeLiveMessage to look at; no more is looked at than came.
enum Arrival : uint32_t {
    kDisplayNews = 1,  // the display's connection has something to read
    kPadNews = 2,      // a pad's device, or a device plugged in or out
    kSignal = 4,       // a signal, which SDL may turn into a message
    kAnything = kDisplayNews | kPadNews | kSignal,
};
void NoteArrival(uint32_t arrivals);

// ---- Signals (sdl_signals.cpp) ----

// From now on a hang-up, an interrupt, a request to terminate or a quit signal ends the game as
// closing its window does, when it `takesMessages`; else they end it as they end any program.
// Called before SDL's video starts, which would catch two of them.
void CatchEndingSignals(bool takesMessages);

// From now on a write into a pipe no one reads, or past the file-size limit, fails with its
// reason (EPIPE, EFBIG) rather than ending the process. Called first of all, by the entry point.
void IgnoreWriteSignals();

// Whether such a signal came and its quit message waits; taking it forgets it, and lets a second
// one end the process at once.
bool EndingSignalCaught();
bool TakeEndingSignal();

// The signals that end the game, which a wait lets through and holds back outside it.
sigset_t EndingSignals();

// ---- Sound (sdl_sound.cpp) ----

// The backend's sound device, opened with the window; silent, with one line saying so, when
// there is none. Not opened for a game nobody hears.
void OpenSound();

// What ALSA says of itself: its library missing, or whether it can open the device to play on.
enum class AlsaState { kMissing, kCannotPlay, kCanPlay };

// The sound drivers to try in turn, of SDL's `drivers` in SDL's order, as SDL starts them when
// the player names none: none after ALSA's, which starts wherever its library is, and none that
// SDL starts only when named. ALSA is asked first (`askAlsa`, called when it is reached) and not
// started where it cannot play: its driver's thread, which stopping it waits out, sleeps a tenth
// of a second at a time.
std::vector<std::string> SoundDriversToTry(const std::vector<std::string>& drivers,
                                           const std::function<AlsaState()>& askAlsa);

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

// Reads the gamepads' new state and tells it to the game, and lets SDL find pads plugged in or
// out. Called by ReadPads when a pad's news came, since SDL is told not to read them while it
// waits.
void ReadGamepads();

// At most this many pads are open at once.
constexpr size_t kMostPads = 8;

// What brings a pad's news, for a wait to watch: the devices coming and going, and each open
// pad's device; fills at most kMostPads + 2 of `watched` and says how many.
int PadDescriptors(pollfd* watched);

// Drops what those descriptors said: what it meant is read from SDL.
void DrainPadDescriptors();

// Stops watching a pad's device that has gone or failed, which would otherwise wake every wait
// until SDL learns of it; the pad is read at every pass meanwhile.
void StopWatching(int descriptor);

// Whether an open pad has no device to watch (a virtual one), and must be read at every pass.
bool PadsUnwatched();

// The game key a keyboard key-down stands for, 0 for none: Alt with a key is none, and the
// keypad's arrows without NumLock are the arrows.
int32_t KeyDownOf(const SDL_Keysym& keysym);

// ---- The window's pixels and how a frame is shown on them (sdl_present.cpp) ----

// Sets the scale a windowed frame is shown at; set once before the first frame.
void SetFrameScale(int32_t scale);

// The frame's pixel at a point of the window, in SDL's points; false when the window has no size.
bool FramePixelAt(SDL_Window* window, int32_t xPoints, int32_t yPoints, int32_t* x, int32_t* y);

// Whether frames are put on the window at all: not on a window nobody sees (--headless), whose
// checksums read the frame where it was composed. Set once before the first frame.
void ShowFramesOnWindow(bool shown);

// The window's pixels must all be shown again at the next frame (uncovered, or made anew).
void ShowWholeFrameNext();

// The window's pixels as they were last shown; null when they cannot be had now.
SDL_Surface* WindowPixels(WindowHandle window);

// ---- Showing frames on X through shared memory, or without it (sdl_x11_shm.cpp) ----

// Starts showing the window's frames through an image of the game's own in memory it shares
// with the X server, where SDL's window is on an X server that offers that; where the server
// refuses memory private to this user (reached over the network), through the same image sent
// in the requests, for no segment open to other users is ever made; false where the window is
// not on X or the server has no shared memory, and SDL's window surface shows them.
bool StartX11Pictures(SDL_Window* window);

// Whether the game shows its pictures on X itself.
bool ShowsX11Pictures();

// The shared image as an SDL surface at the window's size in pixels, made anew when that
// changed, once the server has read what was put on the window from it; null when none can be
// had.
SDL_Surface* X11WindowPixels(SDL_Window* window);

// Puts the rectangles of the shared image on the window; the server says when it has read them.
void PutX11Rects(const SDL_Rect* rects, int count);

// Reads what the X server has sent and drops the events that say it has read a picture or
// taken the user time; true when other events wait.
bool DropX11Completions();

// ---- Pictures (sdl_surface.cpp) ----

// A BMP decoded to a surface, refused (null) before decoding when its header declares a
// picture larger than any sheet the frame draws from. Takes the stream and closes it.
SDL_Surface* DecodePicture(SDL_RWops* stream);

// A plain picture, the layout of all the game's own (the 40-byte header, uncompressed, bottom row
// first, 8 bits a pixel with a palette that holds every index, or 24 bits; every row there),
// decoded straight into `pixelFormat`, a format of a byte for each colour and none for alpha:
// the bytes SDL's own loading and conversion give, at half the cost. Null for any other picture
// or format, which DecodePicture and SDL's conversion take as before. Only a lack of memory
// keeps a plain picture from decoding, so its decoding may wait without changing what is said.
SDL_Surface* DecodePlainPicture(std::span<const uint8_t> file, uint32_t pixelFormat);

// From now until DecodeWaitingPictures, a plain picture loaded waits to be decoded until a frame
// copies from it: the first frame decodes only what it shows. Called by CreateMainWindow before
// the game is set up on the window.
void LetPicturesWait();

// Decodes every picture still waiting, in the order they were loaded, and ends the waiting.
// Called by CreateMainWindow once the first frame is on the screen.
void DecodeWaitingPictures();

// ---- The icon (sdl_icon.cpp) ----

// The first image of an icon file, enlarged `scale` times with whole pixels, as RGBA; null when
// the file is not an icon of 1, 4 or 8 bits a pixel that lies wholly inside the bytes.
SDL_Surface* ReadIcon(std::span<const uint8_t> ico, int32_t scale);

// ---- The clock and the X display (sdl_clock.cpp, sdl_x11.cpp) ----

// Nanoseconds on the monotonic clock, which the tick counter counts in milliseconds.
int64_t MonotonicNs();
timespec TimespecOf(int64_t ns);

// Watches the X connection under SDL's window, when SDL uses X: the display's loss, or an error
// the server sends back, ends the game at once with one line, its recording written out; the
// window's destruction by another program ends it as closing the window does. Waits can sleep
// on the connection itself.
void WatchX11Display(SDL_Window* window);

// What the game makes of an error the X server sent back, of `errorCode` about `resource` for
// the request `requestCode`.`minorCode` (Xlib's error handler passes each on). One about the
// game's window says that another program destroyed it (as `xdotool windowclose` does): the game
// ends as when the window is closed, and the errors of its later requests mean nothing. Any
// other ends the game at once with one line naming it, the recording written out, exit code 1.
void TakeXError(int errorCode, unsigned long resource, int requestCode, int minorCode);

// The scale an X desktop asks of programs, its Xft.dpi resource over 96 (SDL 2 reports none
// on X); 0 when the window is not on X or the desktop says nothing.
float X11DesktopScale(SDL_Window* window);

// The scale that the X resources `resources` (as the X server keeps them, one "name:\tvalue"
// a line) ask for, Xft.dpi over 96; 0 when they name none.
float ScaleOfXResources(const char* resources);

// The X connection under SDL's window, for a wait to sleep on; -1 when the window is not on X.
int X11Connection();

// Whether events were read off the X connection already (while waiting for a reply, say)
// without being SDL's yet, or wait on it now: the connection says nothing more of those read.
bool X11EventsRead();

// The time of the last key press or click that SDL gave for the window manager and the game
// held (sdl_x11.cpp, XChangeProperty): sent with the next frame shown, before it; or, where it
// was held for a tenth of a second, sent and flushed before a wait, which wakes by then for it
// (UserTimeDueTick, false when none is held).
void SendHeldUserTime();
void SendUserTimeHeldTooLong();
bool UserTimeDueTick(uint32_t* tick);

// Whether an X event, of `type` about `property` of `window`, is the server's word that the
// game's window took the user time: SDL set the time itself, and learns nothing from it.
bool IsUserTimeNews(int type, unsigned long window, unsigned long property);

// Says that the wait saw the X connection readable: the next look for events reads it, once.
void NoteX11Readable();

// Says that Xlib was called, by SDL or the game, since the connection was last read. Every
// path that may call it says so: SDL's events taken, messages handled, frames shown.
void NoteXlibCalled();
