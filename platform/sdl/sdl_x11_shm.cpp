// SPDX-License-Identifier: MIT
// SDL backend: on an X server, the window's pixels as an image of the game's own in memory it
// shares with the server, put on the window a rectangle at a time with no round trip; where the
// server takes no memory private to this user (one reached over the network), the same image
// in the game's own memory, sent in the requests.
//
// SDL's own window surface waits for the server after every frame (an XSync) before it may
// write into the shared memory again. Here the server says when it has read the last rectangle
// of a frame (a completion event), which by the next frame it has long done: the wait before
// writing is only a look at the last request the server is known to have handled.
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"

namespace {

// The Xlib and MIT-SHM calls needed, taken from the libraries SDL loaded: the game links
// neither, so it runs where SDL runs without X.
struct ShmCalls {
    decltype(&XGetWindowAttributes) getWindowAttributes;
    decltype(&XCreateGC) createGc;
    decltype(&XFlush) flush;
    decltype(&XSync) sync;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XNextRequest) nextRequest;
    decltype(&XLastKnownRequestProcessed) lastKnownRequestProcessed;
    decltype(&XEventsQueued) eventsQueued;
    decltype(&XCheckIfEvent) checkIfEvent;
    decltype(&XCreateImage) createImage;
    decltype(&XPutImage) putImage;
    decltype(&XShmQueryExtension) shmQueryExtension;
    decltype(&XShmGetEventBase) shmGetEventBase;
    decltype(&XShmCreateImage) shmCreateImage;
    decltype(&XShmAttach) shmAttach;
    decltype(&XShmDetach) shmDetach;
    decltype(&XShmPutImage) shmPutImage;
};
ShmCalls g_x = {};

// The image and what the server has of it.
struct SharedImage {
    XImage* image;
    XShmSegmentInfo segment;
    SDL_Surface* pixels;    // the image's pixels as SDL draws on them
    unsigned long lastPut;  // the request that put the last rectangle of a frame
    bool putPending;        // the server may not have read it yet
    bool shared;            // else the pixels go in the requests, and are read as they are sent
};

Display* g_display = nullptr;
Window g_window = 0;
Visual* g_visual = nullptr;
int g_depth = 0;
GC g_gc = nullptr;
int g_completionType = -1;
SharedImage g_shared = {};

template <typename Call>
bool Find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

bool FindCalls(void* xlib, void* xext)
{
    return Find(xlib, "XGetWindowAttributes", g_x.getWindowAttributes) && Find(xlib, "XCreateGC", g_x.createGc) &&
           Find(xlib, "XFlush", g_x.flush) && Find(xlib, "XSync", g_x.sync) &&
           Find(xlib, "XSetErrorHandler", g_x.setErrorHandler) && Find(xlib, "XNextRequest", g_x.nextRequest) &&
           Find(xlib, "XLastKnownRequestProcessed", g_x.lastKnownRequestProcessed) &&
           Find(xlib, "XEventsQueued", g_x.eventsQueued) && Find(xlib, "XCheckIfEvent", g_x.checkIfEvent) &&
           Find(xlib, "XCreateImage", g_x.createImage) && Find(xlib, "XPutImage", g_x.putImage) &&
           Find(xext, "XShmQueryExtension", g_x.shmQueryExtension) &&
           Find(xext, "XShmGetEventBase", g_x.shmGetEventBase) && Find(xext, "XShmCreateImage", g_x.shmCreateImage) &&
           Find(xext, "XShmAttach", g_x.shmAttach) && Find(xext, "XShmDetach", g_x.shmDetach) &&
           Find(xext, "XShmPutImage", g_x.shmPutImage);
}

// Pixels of four bytes, the colours in the low three from red down, which the frame's format
// (SDL's RGB888) is.
bool IsFramesFormat(const XImage* image)
{
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

bool g_attachRefused = false;
int NoteRefusal(Display*, XErrorEvent*)
{
    g_attachRefused = true;
    return 0;
}

// Whether the server has handled the request `request`; sequence numbers only grow, and wrap.
bool Handled(unsigned long request)
{
    return static_cast<long>(g_x.lastKnownRequestProcessed(g_display) - request) >= 0;
}

// Before the image is written again, the server must have read what was put last. It has, as
// a rule, long since, and its completion event has been read (by SDL, say, which drops it);
// else what came is read, and only where the server's word has not come after all, a round trip
// makes sure.
void WaitUntilRead()
{
    if (!g_shared.putPending)
        return;
    if (!Handled(g_shared.lastPut)) {
        NoteXlibCalled();
        g_x.eventsQueued(g_display, QueuedAfterReading);
    }
    if (!Handled(g_shared.lastPut))
        g_x.sync(g_display, False);
    g_shared.putPending = false;
}

void FreeImage()
{
    if (g_shared.image == nullptr)
        return;
    WaitUntilRead();
    SDL_FreeSurface(g_shared.pixels);
    if (!g_shared.shared) {
        XDestroyImage(g_shared.image);  // and the pixels, which are Xlib's to free
        g_shared = {};
        return;
    }
    g_x.shmDetach(g_display, &g_shared.segment);
    g_x.sync(g_display, False);
    shmdt(g_shared.segment.shmaddr);
    g_shared.image->data = nullptr;  // the shared memory, not Xlib's to free
    XDestroyImage(g_shared.image);
    g_shared = {};
}

// The shared image, made at `width` x `height`; false, with nothing made, when it cannot be had.
// Xlib keeps a pointer to the segment's description, so it is made in place. The segment is
// this user's alone: a server that refuses it gets no other.
bool MakeSharedImage(int width, int height)
{
    SharedImage& shared = g_shared;
    shared = {};
    shared.image = g_x.shmCreateImage(g_display, g_visual, static_cast<unsigned>(g_depth), ZPixmap, nullptr,
                                      &shared.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (shared.image == nullptr)
        return false;
    const size_t bytes = static_cast<size_t>(shared.image->bytes_per_line) * static_cast<size_t>(height);
    shared.segment.shmid = IsFramesFormat(shared.image) ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
    void* memory = shared.segment.shmid >= 0 ? shmat(shared.segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (shared.segment.shmid >= 0)
            shmctl(shared.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(shared.image);
        shared = {};
        return false;
    }
    shared.segment.shmaddr = shared.image->data = static_cast<char*>(memory);
    shared.segment.readOnly = False;
    // A server elsewhere on the network cannot reach this memory, and refuses it.
    g_attachRefused = false;
    const auto previous = g_x.setErrorHandler(NoteRefusal);
    const bool attached = g_x.shmAttach(g_display, &shared.segment) != 0 && g_x.sync(g_display, False) >= 0 &&
                          !g_attachRefused;
    g_x.setErrorHandler(previous);
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go of it
    shared.pixels = attached ? SDL_CreateRGBSurfaceWithFormatFrom(memory, width, height, 32,
                                                                   shared.image->bytes_per_line, SDL_PIXELFORMAT_RGB888)
                             : nullptr;
    if (shared.pixels != nullptr) {
        shared.shared = true;
        return true;
    }
    if (attached) {
        g_x.shmDetach(g_display, &shared.segment);
        g_x.sync(g_display, False);
    }
    shmdt(memory);
    shared.image->data = nullptr;
    XDestroyImage(shared.image);
    shared = {};
    return false;
}

// The image in the game's own memory, which Xlib frees with it.
bool MakePlainImage(int width, int height)
{
    const int rowBytes = width * 4;
    char* memory = static_cast<char*>(std::malloc(static_cast<size_t>(rowBytes) * static_cast<size_t>(height)));
    if (memory == nullptr)
        return false;
    XImage* image = g_x.createImage(g_display, g_visual, static_cast<unsigned>(g_depth), ZPixmap, 0, memory,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 32, rowBytes);
    SDL_Surface* pixels = image != nullptr && IsFramesFormat(image)
                              ? SDL_CreateRGBSurfaceWithFormatFrom(memory, width, height, 32, rowBytes,
                                                                   SDL_PIXELFORMAT_RGB888)
                              : nullptr;
    if (pixels == nullptr) {
        if (image != nullptr)
            XDestroyImage(image);
        else
            std::free(memory);
        return false;
    }
    g_shared = {image, {}, pixels, 0, false, false};
    return true;
}

bool MakeImage(int width, int height) { return MakeSharedImage(width, height) || MakePlainImage(width, height); }

}  // namespace

bool StartX11Pictures(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void* xext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr || xext == nullptr || !FindCalls(xlib, xext))
        return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (g_x.shmQueryExtension(display) == 0 || g_x.getWindowAttributes(display, info.info.x11.window, &attributes) == 0)
        return false;
    g_display = display;
    g_window = info.info.x11.window;
    g_visual = attributes.visual;
    g_depth = attributes.depth;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!MakeImage(width, height)) {
        g_display = nullptr;
        return false;
    }
    g_gc = g_x.createGc(g_display, g_window, 0, nullptr);
    g_completionType = g_x.shmGetEventBase(g_display) + ShmCompletion;
    return true;
}

bool ShowsX11Pictures() { return g_display != nullptr; }

SDL_Surface* X11WindowPixels(SDL_Window* window)
{
    if (g_display == nullptr)
        return nullptr;
    WaitUntilRead();
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    const bool sameSize = g_shared.pixels != nullptr && g_shared.pixels->w == width && g_shared.pixels->h == height;
    if (!sameSize) {
        NoteXlibCalled();
        FreeImage();
        MakeImage(width, height);
    }
    return g_shared.pixels;
}

void PutX11Rects(const SDL_Rect* rects, int count)
{
    if (g_shared.image == nullptr || count <= 0)
        return;
    SendHeldUserTime();
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& rect = rects[i];
        const bool last = i + 1 == count;
        const unsigned width = static_cast<unsigned>(rect.w), height = static_cast<unsigned>(rect.h);
        if (!g_shared.shared) {
            g_x.putImage(g_display, g_window, g_gc, g_shared.image, rect.x, rect.y, rect.x, rect.y, width, height);
            continue;
        }
        if (last)
            g_shared.lastPut = g_x.nextRequest(g_display);
        g_x.shmPutImage(g_display, g_window, g_gc, g_shared.image, rect.x, rect.y, rect.x, rect.y, width, height,
                        last ? True : False);
    }
    g_shared.putPending = g_shared.shared;
    NoteXlibCalled();
    g_x.flush(g_display);
}

namespace {

Bool IsWordOnOwnRequest(Display*, XEvent* event, XPointer)
{
    const bool userTime = IsUserTimeNews(event->type, event->xproperty.window, event->xproperty.atom);
    return event->type == g_completionType || userTime ? True : False;
}

}  // namespace

bool DropX11Completions()
{
    if (g_display == nullptr)
        return false;
    g_x.eventsQueued(g_display, QueuedAfterReading);
    XEvent word;
    while (g_x.checkIfEvent(g_display, &word, IsWordOnOwnRequest, nullptr) != 0) {
    }
    return g_x.eventsQueued(g_display, QueuedAlready) > 0;
}
