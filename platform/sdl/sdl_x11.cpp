// SPDX-License-Identifier: MIT
// SDL backend: the X connection under SDL's window, for the game's wait to sleep on, the
// display's loss, which ends the game at once, and the desktop's scale.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "gfx/frame_scale.h"
#include "platform/sdl/sdl_backend.h"
#include "replay/journal.h"

namespace {

// What the game ends with when the display is gone.
constexpr int kDisplayLostExitCode = 1;

// The few Xlib calls needed, taken from the library SDL loaded: the game does not link Xlib, so
// it runs where SDL runs without X.
struct XlibCalls {
    decltype(&XEventsQueued) eventsQueued;
    decltype(&XConnectionNumber) connectionNumber;
    decltype(&XSetIOErrorHandler) setIOErrorHandler;
};
XlibCalls g_xlib = {nullptr, nullptr, nullptr};
Display* g_display = nullptr;
int g_connection = -1;

// Whether Xlib may have been called since the connection was last read: only then can it hold
// events it read meanwhile. At the start, it may.
bool g_xlibCalled = true;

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

template <typename Call>
bool Find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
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
        !Find(xlib, "XSetIOErrorHandler", g_xlib.setIOErrorHandler))
        return;
    g_display = display;
    g_connection = g_xlib.connectionNumber(g_display);
    g_xlib.setIOErrorHandler(LoseDisplay);
}

int X11Connection() { return g_display != nullptr ? g_connection : -1; }

// Xlib may have read events off the connection into a queue of its own (its XCB queue) while
// it waited for a reply or wrote requests, where only a reading finds them; where it was not
// called since the last reading, its own queue is all there is.
bool X11EventsRead()
{
    if (g_display == nullptr)
        return false;
    const int mode = g_xlibCalled ? QueuedAfterReading : QueuedAlready;
    g_xlibCalled = false;
    return g_xlib.eventsQueued(g_display, mode) > 0;
}

void NoteXlibCalled() { g_xlibCalled = true; }
