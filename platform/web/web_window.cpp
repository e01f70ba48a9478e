// SPDX-License-Identifier: MIT
// Browser backend of the seam: the window is the page's canvas; the page shows the messages
// and hears when the game has ended.
#include <emscripten.h>

#include <cstdlib>
#include <vector>

#include "platform/web/web_backend.h"
#include "seam/game.h"

namespace {

PlatformWindow g_mainWindow = {0, 0};
std::vector<uint8_t> g_windowPixels;
PlatformPicture g_windowPicture = {nullptr, 0, 0, false};

// Takes the page's canvas (Module.canvas, else the element with the id "canvas") at the
// window's size; false when the page has none that draws.
EM_JS(bool, OpenCanvas, (int32_t width, int32_t height), {
    const canvas = Module['canvas'] || document.getElementById('canvas');
    const context = canvas && canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
    if (!context)
        return false;
    canvas.width = width;
    canvas.height = height;
    Module['lodestackScreen'] = { canvas: canvas, context: context, image: null };
    // A browser may drop a hidden page's canvas to save memory and give it back blank.
    canvas.addEventListener('contextrestored', () => Module['_LodestackCanvasRestored']());
    return true;
});

// Puts the rectangle at (x, y) of `width` x `height` pixels of the picture on the canvas, where it
// lies in the picture.
EM_JS(void, PutPixelsOnCanvas, (const uint8_t* rgba, int32_t width, int32_t height, int32_t x, int32_t y,
                                int32_t rectWidth, int32_t rectHeight), {
    const screen = Module['lodestackScreen'];
    // The picture is read straight from the program's memory, which never moves.
    if (!screen.image || screen.image.data.buffer !== HEAPU8.buffer || screen.image.data.byteOffset !== rgba)
        screen.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                     width, height);
    screen.context.putImageData(screen.image, 0, 0, x, y, rectWidth, rectHeight);
    const put = Module['onFramePut'];  // a page that shows the canvas enlarged itself
    if (put)
        put();
});

EM_JS(void, ShowOnPage, (const char* text, const char* caption, bool isError), {
    const show = Module['showMessage'];
    if (show)
        show(UTF8ToString(caption), UTF8ToString(text));
    if (isError || !show)
        console.error(UTF8ToString(caption) + ': ' + UTF8ToString(text));
});

EM_JS(void, TellPageWindowShown, (), {
    const shown = Module['onWindowShown'];
    if (shown)
        shown();
});

EM_JS(void, TellPage, (int32_t exitCode), {
    const ended = Module['onGameEnded'];
    if (ended)
        ended(exitCode);
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void LodestackCanvasRestored()
{
    PassToGame({MessageKind::kRedraw, 0});
}

// The page's canvas has no place of its own to keep.
bool WindowPlaceNow(WindowHandle, int32_t*, int32_t*) { return false; }

WindowHandle CreateMainWindow(ModuleHandle, int32_t, const PlatformOptions&)
{
    if (!OpenCanvas(kFrameWidth, kFrameHeight)) {
        ShowMessage("CreateWindow failed!", kWindowTitle, true);
        std::exit(-1);
    }
    g_mainWindow = {kFrameWidth, kFrameHeight};
    g_windowPixels.assign(static_cast<size_t>(kFrameWidth) * static_cast<size_t>(kFrameHeight) * 4, 0);
    g_windowPicture = {g_windowPixels.data(), kFrameWidth, kFrameHeight, false};
    ListenToPage();

    SetUpGame(&g_mainWindow);
    TellPageWindowShown();
    return &g_mainWindow;
}

PlatformPicture* WindowPicture() { return &g_windowPicture; }

void ShowWindowPicture(FrameArea rect)
{
    PutPixelsOnCanvas(g_windowPicture.rgba, g_windowPicture.width, g_windowPicture.height, rect.x, rect.y,
                      rect.width, rect.height);
}

void ShowMessage(const char* text, const char* caption, bool isError)
{
    ShowOnPage(text, caption, isError);
}

void TellPageGameEnded(int32_t exitCode) { TellPage(exitCode); }
