// SPDX-License-Identifier: MIT
// What the browser backend's files share: the handles' insides and what they ask of the page.
#pragma once

#include "seam/platform.h"

// The page's canvas, which shows the window's picture.
struct PlatformWindow {
    int32_t width;
    int32_t height;
};

// A picture: red, green, blue and opaque alpha bytes, row by row from the top, as the canvas
// takes them.
struct PlatformPicture {
    uint8_t* rgba;
    int32_t width;
    int32_t height;
    bool ownsPixels;  // false for the back buffer that is the window's own pixels
};

// A canvas draws into the picture selected into it, as a device context does.
struct PlatformCanvas {
    PlatformPicture* selected;
    bool isWindow;
};

// The window's own pixels, made when the window is created.
PlatformPicture* WindowPicture();

// Puts the rectangle `rect` of the window's pixels on the page's canvas, where it lies.
void ShowWindowPicture(FrameArea rect);

// Queues a message for TakeLiveMessage and ends the wait for one.
void PassToGame(Message message);

// Starts listening to the page's keys and focus. Called once, when the window is made.
void ListenToPage();

// Tells the page that the game has ended, and with which exit code.
void TellPageGameEnded(int32_t exitCode);

// The browser lets sound start only after the player did something on the page: called on
// every key press, the first one unlocks it.
void UnlockSound();
