// SPDX-License-Identifier: MIT
// How long a program takes from its start to its first frame on the screen: starts it, then
// looks at one pixel of the screen every quarter of a millisecond until it is no longer what the
// screen showed before, prints the milliseconds from the exec, and ends the program (SIGTERM).
// usage: first_frame X Y COMMAND...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

unsigned long PixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) : 0;
    if (image != nullptr)
        XDestroyImage(image);
    return pixel;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_frame X Y COMMAND...\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    const unsigned long before = PixelAt(display, x, y);
    const double startMs = NowMs();
    const pid_t program = fork();
    if (program == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double shownMs = -1;
    while (NowMs() - startMs < 5000 && waitpid(program, nullptr, WNOHANG) == 0) {
        if (PixelAt(display, x, y) != before) {
            shownMs = NowMs() - startMs;
            break;
        }
        usleep(250);
    }
    usleep(300000);  // let it settle before it is ended
    kill(program, SIGTERM);
    for (int waited = 0; waited < 200 && waitpid(program, nullptr, WNOHANG) == 0; ++waited)
        usleep(10000);
    if (kill(program, SIGKILL) == 0)
        waitpid(program, nullptr, 0);
    if (shownMs < 0)
        return 1;
    std::printf("%.1f\n", shownMs);
    return 0;
}
