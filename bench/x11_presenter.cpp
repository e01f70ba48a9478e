// SPDX-License-Identifier: MIT
// The floor for the Linux program's cost: a bare Xlib client that puts on a 480 x 480 window,
// through MIT-SHM, the frames and rectangles a script gives (bench/frame_script.cpp makes it from
// a recording of the game), each at its time, and otherwise only reads its events, until it is
// asked to close. Before writing a frame it makes sure the server has read the last one, from
// the server's completion event.
// usage: x11_presenter SCRIPT
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/frame_script_file.h"

namespace {

constexpr int kSide = kScriptFrameSide;
using Rect = ScriptRect;
using Frame = ScriptFrame;


int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

Display* g_display = nullptr;
Atom g_deleteWindow = 0;

// Takes every event that waits; false once the window is asked to close.
bool TakeEvents()
{
    while (XPending(g_display) > 0) {
        XEvent event;
        XNextEvent(g_display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == g_deleteWindow)
            return false;
    }
    return true;
}

// Sleeps on the connection until `dueMs`, taking events; false once asked to close.
bool WaitUntil(int64_t dueMs)
{
    for (int64_t left = dueMs - NowMs(); left > 0; left = dueMs - NowMs()) {
        if (!TakeEvents())
            return false;
        pollfd connection = {ConnectionNumber(g_display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
    return TakeEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::vector<Frame> frames = ReadFrameScript(argv[1]);
    g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr || frames.empty() || XShmQueryExtension(g_display) == 0)
        return 1;
    const int screen = DefaultScreen(g_display);
    const Window window = XCreateSimpleWindow(g_display, RootWindow(g_display, screen), 0, 0, kSide, kSide, 0, 0, 0);
    XStoreName(g_display, window, "Presenter");
    g_deleteWindow = XInternAtom(g_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(g_display, window, &g_deleteWindow, 1);
    XSelectInput(g_display, window,
                 KeyPressMask | KeyReleaseMask | FocusChangeMask | ExposureMask | StructureNotifyMask);
    XMapWindow(g_display, window);
    const GC gc = XCreateGC(g_display, window, 0, nullptr);

    XShmSegmentInfo segment{};
    const auto depth = static_cast<unsigned>(DefaultDepth(g_display, screen));
    XImage* image = XShmCreateImage(g_display, DefaultVisual(g_display, screen), depth, ZPixmap, nullptr, &segment,
                                    kSide, kSide);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kSide, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    XShmAttach(g_display, &segment);
    XSync(g_display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    // Two frames to copy the rectangles from in turn, so that each frame writes new pixels.
    std::vector<uint32_t> pictures[2];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < kSide * kSide; ++i)
            pictures[k].push_back(static_cast<uint32_t>(i * (k + 3)) & 0xFFFFFFu);

    unsigned long lastPut = 0;
    bool putPending = false;
    const auto show = [&](const std::vector<Rect>& rects, int which) {
        while (putPending && static_cast<long>(XLastKnownRequestProcessed(g_display) - lastPut) < 0) {
            pollfd connection = {ConnectionNumber(g_display), POLLIN, 0};
            if (XEventsQueued(g_display, QueuedAfterReading) == 0)
                poll(&connection, 1, 100);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memcpy(image->data + y * image->bytes_per_line + r.x * 4, &pictures[which][y * kSide + r.x],
                            static_cast<size_t>(r.width) * 4);
            const bool last = i + 1 == rects.size();
            if (last)
                lastPut = XNextRequest(g_display);
            XShmPutImage(g_display, window, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
                         static_cast<unsigned>(r.height), last ? True : False);
        }
        putPending = !rects.empty();
        XFlush(g_display);
    };

    show({{0, 0, kSide, kSide}}, 0);
    const int64_t startMs = NowMs();
    for (size_t k = 0; k < frames.size(); ++k) {
        if (!WaitUntil(startMs + frames[k].tick - frames[0].tick))
            return 0;
        show(frames[k].rects, static_cast<int>(k % 2));
    }
    while (WaitUntil(NowMs() + 1000)) {
    }
    return 0;
}
