// SDL backend: showing the 480 x 480 frame on the window's pixels, enlarged by a whole factor,
// centred on black, copying and showing only the rectangles of the frame that changed.
//
// At its own size in a window of its size the frame is composed straight into the window's
// pixels and shown whole, as it always was. Otherwise it is composed in a frame-sized picture;
// showing compares it row by row with the frame last shown and enlarges only what differs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/frame.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int32_t kLargestScale = 8;

int32_t g_scale = 1;               // of a windowed frame
SDL_Surface* g_frame = nullptr;    // the frame, when it is not the window's own pixels
SDL_Surface* g_shown = nullptr;    // the frame as last shown, to see what changed
bool g_showWhole = true;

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

// Windowed, the chosen scale; fullscreen, the largest that fits; never more than fits, or 1.
Placement PlaceFrame(SDL_Window* window, const SDL_Surface* pixels)
{
    const int32_t fits = std::min(pixels->w / g_clientWidth, pixels->h / g_clientHeight);
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const int32_t scale = std::max(1, fullscreen ? fits : std::min(g_scale, fits));
    return {pixels, pixels->w, pixels->h, scale, (pixels->w - g_clientWidth * scale) / 2,
            (pixels->h - g_clientHeight * scale) / 2};
}

uint32_t* RowOf(const SDL_Surface* surface, int32_t y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// The part of a frame rectangle whose enlarged pixels lie wholly on the window's pixels.
SDL_Rect VisiblePart(SDL_Rect rect, const Placement& at)
{
    const auto firstInside = [&](int32_t offset) { return offset >= 0 ? 0 : (-offset + at.scale - 1) / at.scale; };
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

void Remember(const SDL_Surface* frame, SDL_Rect rect)
{
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
        std::memcpy(RowOf(g_shown, y) + rect.x, RowOf(frame, y) + rect.x, static_cast<size_t>(rect.w) * 4);
}

// The rectangles where the frame differs from the one shown: each a run of changed rows, as wide
// as the changes in them.
std::vector<SDL_Rect> ChangedRects(const SDL_Surface* frame)
{
    std::vector<SDL_Rect> rects;
    int32_t runTop = -1, left = 0, right = 0;
    const size_t rowBytes = static_cast<size_t>(frame->w) * 4;
    for (int32_t y = 0; y <= frame->h; ++y) {
        const bool changed = y < frame->h && std::memcmp(RowOf(frame, y), RowOf(g_shown, y), rowBytes) != 0;
        if (!changed) {
            if (runTop >= 0)
                rects.push_back({left, runTop, right - left, y - runTop});
            runTop = -1;
            continue;
        }
        const uint32_t* now = RowOf(frame, y);
        const uint32_t* before = RowOf(g_shown, y);
        int32_t first = 0, end = frame->w;
        while (now[first] == before[first])
            ++first;
        while (now[end - 1] == before[end - 1])
            --end;
        left = runTop >= 0 ? std::min(left, first) : first;
        right = runTop >= 0 ? std::max(right, end) : end;
        runTop = runTop >= 0 ? runTop : y;
    }
    return rects;
}

void ShowWhole(SDL_Window* window, SDL_Surface* pixels, const Placement& at)
{
    SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
    const SDL_Rect whole = {0, 0, g_frame->w, g_frame->h};
    Enlarge(g_frame, whole, pixels, at);
    if (g_shown != nullptr)
        Remember(g_frame, whole);
    SDL_UpdateWindowSurface(window);
}

void ShowChanges(SDL_Window* window, SDL_Surface* pixels, const Placement& at)
{
    std::vector<SDL_Rect> shownRects;
    for (const SDL_Rect& rect : ChangedRects(g_frame)) {
        shownRects.push_back(Enlarge(g_frame, rect, pixels, at));
        Remember(g_frame, rect);
    }
    if (!shownRects.empty())
        SDL_UpdateWindowSurfaceRects(window, shownRects.data(), static_cast<int>(shownRects.size()));
}

SDL_Surface* NewFrameSized(uint32_t pixelFormat)
{
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, g_clientWidth, g_clientHeight, 32, pixelFormat);
    if (picture != nullptr)
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    return picture;
}

}  // namespace

int32_t ChooseScale(int32_t scaleOption, float pixelsPerPoint)
{
    if (scaleOption != 0)
        return scaleOption;
    const auto desktop = static_cast<int32_t>(pixelsPerPoint + 0.5f);
    return std::clamp(desktop, 1, kLargestScale);
}

void SetFrameScale(int32_t scale) { g_scale = scale; }

SDL_Surface* FramePicture(WindowHandle window)
{
    SDL_Surface* pixels = SDL_GetWindowSurface(window->window);
    if (pixels == nullptr)
        return nullptr;
    if (FrameFills(pixels))
        return pixels;
    if (g_frame == nullptr)
        g_frame = NewFrameSized(pixels->format->format);
    return g_frame;
}

void ShowFrame(WindowHandle window)
{
    SDL_Surface* pixels = SDL_GetWindowSurface(window->window);
    if (pixels == nullptr) {
        AskForRedraw();
        return;
    }
    if (FrameFills(pixels)) {
        SDL_UpdateWindowSurface(window->window);
        g_shownAt = {};
        return;
    }
    if (g_frame == nullptr) {
        AskForRedraw();
        return;
    }
    if (g_shown == nullptr) {
        g_shown = NewFrameSized(g_frame->format->format);  // without it, every frame is shown whole
        g_showWhole = true;
    }
    const Placement at = PlaceFrame(window->window, pixels);
    if (g_showWhole || g_shown == nullptr || !(at == g_shownAt))
        ShowWhole(window->window, pixels, at);
    else
        ShowChanges(window->window, pixels, at);
    g_showWhole = false;
    g_shownAt = at;
}

void ShowWholeFrameNext() { g_showWhole = true; }
