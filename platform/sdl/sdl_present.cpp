// SPDX-License-Identifier: MIT
// SDL backend of the seam: putting rectangles of the 480 x 480 frame on the window's pixels,
// enlarged by a whole factor, centred on black, and showing them.
//
// The frame is composed in a picture of its own, the back buffer; the window's pixels are SDL's
// and may be made anew at any time (at another size, say). What lies outside the rectangles given
// is on the window already, unless its pixels are new or the frame lies elsewhere on them: then
// the whole frame is put on them.
#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_backend.h"
#include "seam/game.h"

namespace {

// Past this many rectangles the frame is shown whole.
constexpr int32_t kMostShownRects = 64;

int32_t g_scale = 1;  // of a windowed frame
bool g_framesShown = true;
bool g_showWhole = true;

// Where the frame lies on the window's pixels last shown; another place means showing it whole.
struct Placement {
    const SDL_Surface* pixels;
    int32_t width, height, scale, left, top;
    bool operator==(const Placement&) const = default;
};
Placement g_shownAt = {};

// Windowed, the chosen scale; fullscreen, the largest that fits.
Placement PlaceOn(SDL_Window* window, const SDL_Surface* pixels)
{
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const FramePlace place = PlaceFrame(pixels->w, pixels->h, g_scale, fullscreen);
    return {pixels, pixels->w, pixels->h, place.scale, place.left, place.top};
}

uint32_t* RowOf(const SDL_Surface* surface, int32_t y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// The part of a frame rectangle whose enlarged pixels lie wholly on the window's pixels.
SDL_Rect VisiblePart(FrameArea rect, const Placement& at)
{
    const auto firstInside = [&](int32_t offset) {
        return offset >= 0 ? 0 : (-offset + at.scale - 1) / at.scale;
    };
    const int32_t left = std::max(rect.x, firstInside(at.left));
    const int32_t top = std::max(rect.y, firstInside(at.top));
    const int32_t right = std::min(rect.x + rect.width, (at.width - at.left) / at.scale);
    const int32_t bottom = std::min(rect.y + rect.height, (at.height - at.top) / at.scale);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Copies the frame's rectangle to the window's pixels, each pixel a square of scale x scale,
// and says where it went.
SDL_Rect Enlarge(const SDL_Surface* frame, FrameArea rect, SDL_Surface* pixels, const Placement& at)
{
    const SDL_Rect part = VisiblePart(rect, at);
    const int32_t s = at.scale;
    const size_t rowBytes = static_cast<size_t>(part.w) * static_cast<size_t>(s) * 4;
    for (int32_t y = part.y; y < part.y + part.h; ++y) {
        const uint32_t* in = RowOf(frame, y) + part.x;
        uint32_t* first = RowOf(pixels, at.top + y * s) + at.left + part.x * s;
        if (s == 1) {
            std::memcpy(first, in, rowBytes);
            continue;
        }
        uint32_t* out = first;
        for (int32_t x = 0; x < part.w; ++x)
            for (int32_t k = 0; k < s; ++k)
                *out++ = in[x];
        for (int32_t k = 1; k < s; ++k)
            std::memcpy(RowOf(pixels, at.top + y * s + k) + at.left + part.x * s, first, rowBytes);
    }
    return {at.left + part.x * s, at.top + part.y * s, part.w * s, part.h * s};
}

// The rectangles of the window's pixels onto the screen: through the X server's shared memory
// where the game shows its pictures there itself, else through SDL.
void PutOnScreen(SDL_Window* window, const SDL_Rect* rects, int count)
{
    if (ShowsX11Pictures())
        PutX11Rects(rects, count);
    else
        SDL_UpdateWindowSurfaceRects(window, rects, count);
}

void ShowWhole(SDL_Window* window, const SDL_Surface* frame, SDL_Surface* pixels, const Placement& at)
{
    const bool frameCovers = at.left == 0 && at.top == 0 && kFrameWidth * at.scale == pixels->w &&
                             kFrameHeight * at.scale == pixels->h;
    if (!frameCovers)
        SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
    Enlarge(frame, {0, 0, kFrameWidth, kFrameHeight}, pixels, at);
    const SDL_Rect all = {0, 0, pixels->w, pixels->h};
    PutOnScreen(window, &all, 1);
}

void ShowRects(SDL_Window* window, const SDL_Surface* frame, SDL_Surface* pixels, const Placement& at,
               const FrameArea* rects, int32_t count)
{
    SDL_Rect shown[kMostShownRects];
    int n = 0;
    for (int32_t i = 0; i < count && n < kMostShownRects; ++i) {
        const SDL_Rect on = Enlarge(frame, rects[i], pixels, at);
        if (on.w > 0 && on.h > 0)
            shown[n++] = on;
    }
    if (n > 0)
        PutOnScreen(window, shown, n);
}

}  // namespace

void SetFrameScale(int32_t scale) { g_scale = scale; }

bool FramePixelAt(SDL_Window* window, int32_t xPoints, int32_t yPoints, int32_t* x, int32_t* y)
{
    int32_t points = 0, pixels = 0, widthPixels = 0, heightPixels = 0, unused = 0;
    SDL_GetWindowSize(window, &points, &unused);
    SDL_GetWindowSizeInPixels(window, &widthPixels, &heightPixels);
    pixels = widthPixels;
    if (points <= 0)
        return false;
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const FramePlace place = PlaceFrame(widthPixels, heightPixels, g_scale, fullscreen);
    *x = (static_cast<int32_t>(int64_t{xPoints} * pixels / points) - place.left) / place.scale;
    *y = (static_cast<int32_t>(int64_t{yPoints} * pixels / points) - place.top) / place.scale;
    return true;
}

void ShowFramesOnWindow(bool shown) { g_framesShown = shown; }

void ShowFrameRects(WindowHandle window, CanvasHandle, CanvasHandle frame, const FrameArea* rects, int32_t count)
{
    if (!g_framesShown)
        return;  // nobody sees the window: the checksums read the frame where it was composed
    const SDL_Surface* composed = frame != nullptr && frame->selected != nullptr ? frame->selected->pixels : nullptr;
    SDL_Surface* pixels = WindowPixels(window);
    if (pixels == nullptr || composed == nullptr || composed->format->format != pixels->format->format) {
        AskForRedraw();  // nothing can be shown now; the frame is shown again at the next chance
        return;
    }
    const Placement at = PlaceOn(window->window, pixels);
    if (g_showWhole || count > kMostShownRects || !(at == g_shownAt))
        ShowWhole(window->window, composed, pixels, at);
    else
        ShowRects(window->window, composed, pixels, at, rects, count);
    g_showWhole = false;
    g_shownAt = at;
}

void ShowWholeFrameNext() { g_showWhole = true; }
