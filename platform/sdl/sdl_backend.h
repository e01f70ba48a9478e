// What the SDL backend's files share: the handles' insides and a message box.
#pragma once

#include <SDL.h>

#include "platform/platform.h"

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
    bool isWindow;
    bool drawnOn;  // the window's canvas shows its picture when given back
};

// A message box where one can be shown; the text goes to standard error as well when not.
void ShowMessage(const char* text, const char* caption, bool isError);

// The backend's sound device, opened with the window; silent when there is none.
void OpenSound();

// The window's pixels as they were last shown.
SDL_Surface* WindowPixels(WindowHandle window);
