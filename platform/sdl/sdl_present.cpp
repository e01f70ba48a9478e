// SPDX-License-Identifier: MIT
// SDL backend: showing the 480 x 480 frame on the window's pixels, enlarged by a whole factor,
// centred on black, copying and showing only the rectangles of the frame that changed.
//
// At its own size in a window of its size the frame is composed straight into the window's
// pixels; otherwise it is composed in a frame-sized picture that showing enlarges into them.
// What changed is known from the drawing itself: every copy and outline into the frame is noted,
// and a frame can differ from the one shown only where the two were drawn differently (the
// pictures drawn from do not change while the game runs).
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "gfx/frame_scale.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Past this many changed rectangles, or this share of the frame, it is shown whole.
constexpr size_t kMostRects = 64;
constexpr int64_t kMostChangedPixels = 480 * 480 / 2;

int32_t g_scale = 1;             // of a windowed frame
SDL_Surface* g_frame = nullptr;  // the frame, when it is not the window's own pixels
const SDL_Surface* g_framePixels = nullptr;  // where the frame being composed is drawn
bool g_showWhole = true;

// One drawing into the frame: a copy from a picture, or one edge of an outline in a grey.
struct Drawing {
    const SDL_Surface* from;  // null for an outline
    int32_t fromX, fromY;     // for an outline, the grey in fromX
    int32_t x, y, width, height;
    bool operator==(const Drawing&) const = default;
};
std::vector<Drawing> g_drawings;       // of the frame being composed
std::vector<Drawing> g_shownDrawings;  // of the frame shown

// Where the frame lies on the window's pixels last shown; another place means showing it whole.
struct Placement {
    const SDL_Surface* pixels;
    int32_t width, height, scale, left, top;
    bool operator==(const Placement&) const = default;
};
Placement g_shownAt = {};

bool FrameFills(const SDL_Surface* pixels)
{
    return pixels->w == g_clientWidth && pixels->h == g_clientHeight;
}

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
SDL_Rect VisiblePart(SDL_Rect rect, const Placement& at)
{
    const auto firstInside = [&](int32_t offset) {
        return offset >= 0 ? 0 : (-offset + at.scale - 1) / at.scale;
    };
    const int32_t left = std::max(rect.x, firstInside(at.left));
    const int32_t top = std::max(rect.y, firstInside(at.top));
    const int32_t right = std::min(rect.x + rect.w, (at.width - at.left) / at.scale);
    const int32_t bottom = std::min(rect.y + rect.h, (at.height - at.top) / at.scale);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Copies the frame's rectangle to the window's pixels, each pixel a square of scale x scale,
// and says where it went.
SDL_Rect Enlarge(const SDL_Surface* frame, SDL_Rect rect, SDL_Surface* pixels, const Placement& at)
{
    const SDL_Rect part = VisiblePart(rect, at);
    const int32_t s = at.scale;
    const size_t rowBytes = static_cast<size_t>(part.w) * static_cast<size_t>(s) * 4;
    for (int32_t y = part.y; y < part.y + part.h; ++y) {
        const uint32_t* in = RowOf(frame, y) + part.x;
        uint32_t* first = RowOf(pixels, at.top + y * s) + at.left + part.x * s;
        uint32_t* out = first;
        for (int32_t x = 0; x < part.w; ++x)
            for (int32_t k = 0; k < s; ++k)
                *out++ = in[x];
        for (int32_t k = 1; k < s; ++k)
            std::memcpy(RowOf(pixels, at.top + y * s + k) + at.left + part.x * s, first, rowBytes);
    }
    return {at.left + part.x * s, at.top + part.y * s, part.w * s, part.h * s};
}

// The rectangles where the frame may differ from the one shown: where the drawings of either
// frame lie between the first and the last drawing the two frames do differently. Before and
// after those, both frames drew the same from the same pixels. False when that is too much to
// tell apart from the whole frame.
bool ChangedRects(std::vector<SDL_Rect>* rects)
{
    const std::vector<Drawing>& now = g_drawings;
    const std::vector<Drawing>& shown = g_shownDrawings;
    size_t same = 0;  // at the start
    while (same < now.size() && same < shown.size() && now[same] == shown[same])
        ++same;
    size_t sameAtEnd = 0;
    while (sameAtEnd < now.size() - same && sameAtEnd < shown.size() - same &&
           now[now.size() - 1 - sameAtEnd] == shown[shown.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const SDL_Rect frame = {0, 0, g_clientWidth, g_clientHeight};
    int64_t pixels = 0;
    for (const std::vector<Drawing>* drawings : {&now, &shown})
        for (size_t i = same; i + sameAtEnd < drawings->size(); ++i) {
            const Drawing& d = (*drawings)[i];
            const SDL_Rect drawn = {d.x, d.y, d.width, d.height};
            SDL_Rect inside{};
            if (SDL_IntersectRect(&drawn, &frame, &inside) == SDL_TRUE) {
                rects->push_back(inside);
                pixels += static_cast<int64_t>(inside.w) * inside.h;
            }
        }
    return rects->size() <= kMostRects && pixels <= kMostChangedPixels;
}

// The frame drawn elsewhere than the window's pixels is enlarged into them; drawn in them, it
// is there already.
void ShowWhole(SDL_Window* window, SDL_Surface* pixels, const Placement& at)
{
    if (pixels != g_framePixels) {
        SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
        Enlarge(g_framePixels, {0, 0, g_clientWidth, g_clientHeight}, pixels, at);
    }
    SDL_UpdateWindowSurface(window);
}

void ShowChanges(SDL_Window* window, SDL_Surface* pixels, const Placement& at, std::vector<SDL_Rect>& rects)
{
    if (pixels != g_framePixels)
        for (SDL_Rect& rect : rects)
            rect = Enlarge(g_framePixels, rect, pixels, at);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

SDL_Surface* NewFrameSized(uint32_t pixelFormat)
{
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, g_clientWidth, g_clientHeight, 32, pixelFormat);
    if (picture != nullptr)
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    return picture;
}

}  // namespace

void SetFrameScale(int32_t scale) { g_scale = scale; }

SDL_Surface* FramePicture(WindowHandle window)
{
    g_drawings.clear();
    SDL_Surface* pixels = SDL_GetWindowSurface(window->window);
    if (pixels != nullptr && !FrameFills(pixels) && g_frame == nullptr)
        g_frame = NewFrameSized(pixels->format->format);
    SDL_Surface* frame = pixels == nullptr ? nullptr : FrameFills(pixels) ? pixels : g_frame;
    if (frame != g_framePixels)
        g_showWhole = true;  // drawn elsewhere than the frame shown
    g_framePixels = frame;
    return frame;
}

void NoteDrawing(const SDL_Surface* target, const SDL_Surface* from, int32_t fromX, int32_t fromY,
                 SDL_Rect to)
{
    if (target == g_framePixels && target != nullptr)
        g_drawings.push_back({from, fromX, fromY, to.x, to.y, to.w, to.h});
}

void ShowFrame(WindowHandle window)
{
    SDL_Surface* pixels = SDL_GetWindowSurface(window->window);
    if (pixels == nullptr || g_framePixels == nullptr) {
        AskForRedraw();
        return;
    }
    const Placement at = FrameFills(pixels) ? Placement{pixels, pixels->w, pixels->h, 1, 0, 0}
                                            : PlaceOn(window->window, pixels);
    std::vector<SDL_Rect> rects;
    if (g_showWhole || !(at == g_shownAt) || !ChangedRects(&rects))
        ShowWhole(window->window, pixels, at);
    else
        ShowChanges(window->window, pixels, at, rects);
    g_shownDrawings.swap(g_drawings);
    g_showWhole = false;
    g_shownAt = at;
}

void ShowWholeFrameNext() { g_showWhole = true; }
