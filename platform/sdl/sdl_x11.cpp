// SPDX-License-Identifier: MIT
// SDL backend: the X connection under SDL's window, for the game's wait to sleep on, the
// display's loss and the server's errors, which end the game, and the desktop's scale.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/sdl/sdl_backend.h"
#include "seam/game.h"

namespace {

// What the game ends with when the display is gone, or the server refused what it asked.
constexpr int kDisplayLostExitCode = 1;
constexpr int kXErrorExitCode = 1;

// The few Xlib calls needed, taken from the library SDL loaded: the game does not link Xlib, so
// it runs where SDL runs without X.
struct XlibCalls {
    decltype(&XEventsQueued) eventsQueued;
    decltype(&XConnectionNumber) connectionNumber;
    decltype(&XSetIOErrorHandler) setIOErrorHandler;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XSync) sync;
    decltype(&XInternAtom) internAtom;
    decltype(&XChangeProperty) changeProperty;
    decltype(&XFlush) flush;
};
XlibCalls g_xlib = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
Display* g_display = nullptr;
int g_connection = -1;
SDL_Window* g_gameWindow = nullptr;
XID g_window = 0;
bool g_windowGone = false;

// The names of the core protocol's errors, by their codes.
constexpr const char* kXErrorNames[] = {
    "",          "BadRequest", "BadValue",  "BadWindow",   "BadPixmap", "BadAtom",
    "BadCursor", "BadFont",    "BadMatch",  "BadDrawable", "BadAccess", "BadAlloc",
    "BadColor",  "BadGC",      "BadIDChoice", "BadName",   "BadLength", "BadImplementation",
};

// Whether Xlib may have been called since the connection was last read: only then can it hold
// events it read meanwhile. At the start, it may.
bool g_xlibCalled = true;

// Whether the game's connection was seen readable and not read since.
std::atomic<bool> g_readable = false;

// Xlib calls this when the connection to the X server is gone, and exits when it returns; the
// exit would then run SDL's clean-up, which waits forever on the dead connection. So the game
// ends here, with what it recorded written out, before anything else touches the connection.
int LoseDisplay(Display*)
{
    FlushRecording();
    static const char kLine[] = "Lodestack: the display was lost\n";
    const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    static_cast<void>(written);
    _exit(kDisplayLostExitCode);
}

bool IsWindowGone(int errorCode, unsigned long resource)
{
    return (errorCode == BadWindow || errorCode == BadDrawable) && resource == g_window;
}

std::string XErrorLine(int errorCode, int requestCode, int minorCode)
{
    const int names = static_cast<int>(sizeof kXErrorNames / sizeof kXErrorNames[0]);
    const std::string name =
        errorCode > 0 && errorCode < names ? kXErrorNames[errorCode] : "error " + std::to_string(errorCode);
    return "Lodestack: the X server refused a request of the game's (" + name + ", request " +
           std::to_string(requestCode) + "." + std::to_string(minorCode) + ")\n";
}

// Xlib calls this for each error the server sends back, and goes on when it returns. The game
// neither waits for nor looks at the answers to what it asks, so an error comes well after its
// request; the connection must not be used here.
int PassOnXError(Display*, XErrorEvent* error)
{
    TakeXError(error->error_code, error->resourceid, error->request_code, error->minor_code);
    return 0;
}

template <typename Call>
bool Find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// A window that another program destroyed is let go at exit while the errors that brings still
// come here: SDL's own clean-up, which runs after, gives Xlib its first error handler back before
// it reads them, and that one ends the process.
void LetGoOfGoneWindow()
{
    if (!g_windowGone)
        return;
    SDL_DestroyWindow(g_gameWindow);
    g_xlib.sync(g_display, False);
}

// Errors the server sends back end the game at once, but for the window's destruction by
// another program, which ends it as closing the window does.
void WatchX11Errors(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window, &info);
    g_gameWindow = window;
    g_window = info.info.x11.window;
    g_xlib.setErrorHandler(PassOnXError);
    std::atexit(LetGoOfGoneWindow);  // after SDL_Quit was registered, so it runs before
}

// The X display under SDL's window, with Xlib as SDL loaded it; null when the window is not
// on X. Only the library already loaded is taken; it stays loaded as long as the game runs.
Display* X11DisplayOf(SDL_Window* window, void** xlib)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return *xlib == nullptr ? nullptr : info.info.x11.display;
}

}  // namespace

void TakeXError(int errorCode, unsigned long resource, int requestCode, int minorCode)
{
    if (g_windowGone || IsWindowGone(errorCode, resource)) {
        g_windowGone = true;
        PostQuit(0);
        return;
    }
    FlushRecording();
    const std::string line = XErrorLine(errorCode, requestCode, minorCode);
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(written);
    _exit(kXErrorExitCode);
}

float ScaleOfXResources(const char* resources)
{
    static constexpr char kDpiName[] = "Xft.dpi:";
    for (const char* line = resources; line != nullptr && *line != '\0';) {
        if (std::strncmp(line, kDpiName, sizeof kDpiName - 1) == 0) {
            const char* value = line + sizeof kDpiName - 1;
            char* end = nullptr;
            const double dpi = std::strtod(value, &end);
            return end != value ? ScaleOfDpi(dpi) : 0.0f;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return 0.0f;
}

float X11DesktopScale(SDL_Window* window)
{
    void* xlib = nullptr;
    Display* display = X11DisplayOf(window, &xlib);
    decltype(&XResourceManagerString) resourceManagerString = nullptr;
    if (display == nullptr || !Find(xlib, "XResourceManagerString", resourceManagerString))
        return 0.0f;
    return ScaleOfXResources(resourceManagerString(display));
}

void WatchX11Display(SDL_Window* window)
{
    void* xlib = nullptr;
    Display* display = X11DisplayOf(window, &xlib);
    if (display == nullptr)
        return;
    if (!Find(xlib, "XEventsQueued", g_xlib.eventsQueued) ||
        !Find(xlib, "XConnectionNumber", g_xlib.connectionNumber) ||
        !Find(xlib, "XSetIOErrorHandler", g_xlib.setIOErrorHandler) ||
        !Find(xlib, "XSetErrorHandler", g_xlib.setErrorHandler) || !Find(xlib, "XSync", g_xlib.sync) ||
        !Find(xlib, "XInternAtom", g_xlib.internAtom) || !Find(xlib, "XChangeProperty", g_xlib.changeProperty) ||
        !Find(xlib, "XFlush", g_xlib.flush))
        return;
    g_display = display;
    g_connection = g_xlib.connectionNumber(g_display);
    g_xlib.setIOErrorHandler(LoseDisplay);
    WatchX11Errors(window);
}

int X11Connection() { return g_display != nullptr ? g_connection : -1; }

// Xlib may have read events off the connection into a queue of its own (its XCB queue) while
// it waited for a reply or wrote requests, where only a reading finds them; where it was not
// called since the last reading, its own queue is all there is. A connection seen readable and
// not read since (the wait ended for it, and the passes it slept through ran first) still holds
// what woke it: a wait would only be woken again at once.
bool X11EventsRead()
{
    if (g_display == nullptr)
        return false;
    if (g_readable)
        return true;
    const int mode = g_xlibCalled ? QueuedAfterReading : QueuedAlready;
    g_xlibCalled = false;
    return g_xlib.eventsQueued(g_display, mode) > 0;
}

void NoteXlibCalled() { g_xlibCalled = true; }

namespace {

struct XcbCalls {
    decltype(&xcb_poll_for_event) pollForEvent;
    decltype(&xcb_poll_for_queued_event) pollForQueuedEvent;
    decltype(&xcb_get_file_descriptor) fileDescriptor;
};

// xcb's own calls, from the library Xlib loaded (else the next definitions after the program's);
// dlsym on its handle finds its definitions, not the game's.
XcbCalls FindXcbCalls()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (xcb == nullptr)
        xcb = RTLD_NEXT;
    XcbCalls calls = {nullptr, nullptr, nullptr};
    if (Find(xcb, "xcb_poll_for_event", calls.pollForEvent) &&
        Find(xcb, "xcb_poll_for_queued_event", calls.pollForQueuedEvent) &&
        Find(xcb, "xcb_get_file_descriptor", calls.fileDescriptor))
        return calls;
    return {nullptr, nullptr, nullptr};
}

}  // namespace

void NoteX11Readable() { g_readable = true; }

// Xlib asks xcb for the next event whenever its own queue runs dry, and xcb then reads the
// connection, which after the first read of a wake has nothing more to give: SDL's pumping and
// Xlib's looks at the queue asked four to eight times a wake, all but one answered "nothing".
// The program defines xcb's call itself (the link exports it, so Xlib's calls come here): the
// game's connection is read once each time the wait saw it readable, and otherwise gives what
// was read already. Xlib's waits for a reply or an event read for themselves, untouched.
extern "C" xcb_generic_event_t* xcb_poll_for_event(xcb_connection_t* connection)
{
    static const XcbCalls xcb = FindXcbCalls();
    if (xcb.pollForEvent == nullptr)
        return nullptr;
    const bool games = g_display != nullptr && xcb.fileDescriptor(connection) == g_connection;
    if (!games)
        return xcb.pollForEvent(connection);
    if (xcb_generic_event_t* event = xcb.pollForQueuedEvent(connection))
        return event;
    return g_readable.exchange(false) ? xcb.pollForEvent(connection) : nullptr;
}

namespace {

// The newest time of a key press or a click on the game's window that SDL would have told the
// window manager, not yet sent, and since when it waits.
struct HeldUserTime {
    bool held;
    unsigned long time;
    int64_t sinceNs;
};
HeldUserTime g_userTime = {false, 0, 0};

// A press shows by the poll after it and the frame after that (51 + 34 ms): its time goes out
// with that frame, and the server's word that the property changed comes with the frame's.
constexpr int64_t kUserTimeHeldAtMostNs = 100'000'000;

// The atom SDL asked for at its start, which Xlib keeps: no round trip.
Atom UserTimeAtom()
{
    static const Atom userTime = g_xlib.internAtom(g_display, "_NET_WM_USER_TIME", True);
    return userTime;
}

// Whether `property` of `window` is the game's window's _NET_WM_USER_TIME.
bool IsGamesUserTimeProperty(Window window, Atom property)
{
    return g_display != nullptr && window == g_window && UserTimeAtom() != None && property == UserTimeAtom();
}

// Whether the request is SDL's _NET_WM_USER_TIME for the game's window.
bool IsGamesUserTime(Display* display, Window window, Atom property, Atom type, int format, int count)
{
    return display == g_display && type == XA_CARDINAL && format == 32 && count == 1 &&
           IsGamesUserTimeProperty(window, property);
}

}  // namespace

bool IsUserTimeNews(int type, unsigned long window, unsigned long property)
{
    return type == PropertyNotify && IsGamesUserTimeProperty(window, property);
}

namespace {

void SendUserTime()
{
    g_userTime.held = false;
    g_xlib.changeProperty(g_display, g_window, UserTimeAtom(), XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&g_userTime.time), 1);
    NoteXlibCalled();
}

// Xlib's own definition of a call the program defines itself: from the library SDL loaded, else
// the next definition after the program's.
template <typename Call>
Call XlibsOwn(const char* name)
{
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    Call call = nullptr;
    Find(xlib != nullptr ? xlib : RTLD_NEXT, name, call);
    return call;
}

// The atoms SDL's video asks the server for as it starts, one at a time.
constexpr const char* kAtomsSdlAsks[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FOCUSED", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_ICON",
    "_NET_WM_PING", "_NET_WM_WINDOW_OPACITY", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS",
    "_SDL_WAKEUP", "UTF8_STRING", "PRIMARY", "XdndEnter", "XdndPosition", "XdndStatus", "XdndTypeList",
    "XdndActionCopy", "XdndDrop", "XdndFinished", "XdndSelection", "XKLAVIER_STATE", "_NET_SUPPORTING_WM_CHECK",
    "EDID",
};

}  // namespace

// SDL's video asks the server for each atom it uses in a round trip of its own as it starts,
// some forty before the first frame. The program defines Xlib's call that opens the display
// itself (the link exports it), and asks for them all in one on the first display opened, SDL's
// own: Xlib keeps the answers, and SDL's questions are answered from them.
extern "C" Display* XOpenDisplay(const char* name)
{
    static const auto openDisplay = XlibsOwn<decltype(&XOpenDisplay)>("XOpenDisplay");
    static const auto internAtoms = XlibsOwn<decltype(&XInternAtoms)>("XInternAtoms");
    static bool asked = false;
    Display* display = openDisplay != nullptr ? openDisplay(name) : nullptr;
    if (display != nullptr && internAtoms != nullptr && !std::exchange(asked, true)) {
        constexpr int kCount = static_cast<int>(std::size(kAtomsSdlAsks));
        Atom atoms[kCount];
        internAtoms(display, const_cast<char**>(kAtomsSdlAsks), kCount, False, atoms);
    }
    return display;
}

// SDL tells the window manager the time of each key press and click on the window
// (_NET_WM_USER_TIME) in a request flushed at once, and the server's event saying the property
// changed then woke the game a moment later for nothing. The program defines Xlib's call itself
// (the link exports it) and holds the newest time, to go out with the next frame shown, whose
// word from the server the event then comes with; or, where no frame comes within a frame's
// time, before the next wait. Every other property goes through as it came.
extern "C" int XChangeProperty(Display* display, Window window, Atom property, Atom type, int format, int mode,
                               const unsigned char* data, int count)
{
    if (mode == PropModeReplace && IsGamesUserTime(display, window, property, type, format, count)) {
        unsigned long time = 0;
        std::memcpy(&time, data, sizeof time);  // Xlib takes 32-bit items as longs
        if (!g_userTime.held)
            g_userTime.sinceNs = MonotonicNs();
        g_userTime = {true, time, g_userTime.sinceNs};
        return 1;
    }
    static const auto changeProperty = XlibsOwn<decltype(&XChangeProperty)>("XChangeProperty");
    return changeProperty != nullptr ? changeProperty(display, window, property, type, format, mode, data, count) : 1;
}

void SendHeldUserTime()
{
    if (g_userTime.held)
        SendUserTime();
}

bool UserTimeDueTick(uint32_t* tick)
{
    if (!g_userTime.held)
        return false;
    constexpr int64_t kNsPerMs = 1'000'000;
    *tick = static_cast<uint32_t>((g_userTime.sinceNs + kUserTimeHeldAtMostNs + kNsPerMs - 1) / kNsPerMs);
    return true;
}

void SendUserTimeHeldTooLong()
{
    if (!g_userTime.held || MonotonicNs() - g_userTime.sinceNs < kUserTimeHeldAtMostNs)
        return;
    SendUserTime();
    g_xlib.flush(g_display);
}
