// SDL backend of the seam: surfaces over SDL surfaces in the window's pixel format, the
// window's canvas, and the two drawing primitives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "gfx/surface.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"

namespace {

// The error Windows gives for a resource that is not in the module.
constexpr uint32_t kResourceNotFound = 1814;

PlatformCanvas g_windowCanvas = {nullptr, SDL_PIXELFORMAT_RGB888, true, false};
PlatformPicture g_windowPicture = {nullptr};
PlatformPicture* g_sharesWindow = nullptr;  // the blank picture made of the window's own pixels

// SDL makes the window's pixels anew when the window's size changes (a window manager may do
// that); a picture that shared the old ones gets pixels of its own before anything draws.
void KeepSharedPictureValid(const SDL_Surface* window)
{
    if (g_sharesWindow == nullptr)
        return;
    SDL_Surface* shared = g_sharesWindow->pixels;
    if (window != nullptr && window->pixels == shared->pixels && window->pitch == shared->pitch &&
        window->w == shared->w && window->h == shared->h)
        return;
    SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, shared->w, shared->h, 32, shared->format->format);
    SDL_SetSurfaceBlendMode(own, SDL_BLENDMODE_NONE);
    SDL_FreeSurface(shared);  // a surface over borrowed pixels frees only itself
    g_sharesWindow->pixels = own;
    g_sharesWindow = nullptr;
}

PlatformCanvas* NewCanvas(const PlatformCanvas* reference)
{
    return new PlatformCanvas{nullptr, reference->pixelFormat, false, false};
}

// Selects `picture` and returns what was selected before; a missing picture cannot be
// selected, and then nothing changes and nothing is returned.
PlatformPicture* Select(PlatformCanvas* canvas, PlatformPicture* picture)
{
    if (picture == nullptr)
        return nullptr;
    PlatformPicture* previous = canvas->selected;
    canvas->selected = picture;
    return previous;
}

PlatformPicture* ConvertedPicture(SDL_Surface* loaded, uint32_t pixelFormat)
{
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, pixelFormat, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
        return nullptr;
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    return new PlatformPicture{converted};
}

void SizeFrom(const PlatformPicture* picture, int32_t& width, int32_t& height)
{
    width = picture != nullptr ? picture->pixels->w : 0;
    height = picture != nullptr ? picture->pixels->h : 0;
}

SDL_Surface* PixelsOf(CanvasHandle canvas)
{
    return canvas != nullptr && canvas->selected != nullptr ? canvas->selected->pixels : nullptr;
}

}  // namespace

void Surface::Release()
{
    if (m_dc == nullptr)
        return;
    Select(m_dc, m_oldBitmap);
    if (m_bitmap != nullptr) {
        if (m_bitmap == g_sharesWindow)
            g_sharesWindow = nullptr;
        SDL_FreeSurface(m_bitmap->pixels);
        delete m_bitmap;
    }
    delete m_dc;
}

void Surface::LoadFromResource(ModuleHandle, CanvasHandle dc, int32_t resourceId)
{
    if (m_dc != nullptr)
        Release();
    m_dc = NewCanvas(dc);
    const std::span<const uint8_t> file = LookUpResource(ResourceType::kBitmap, resourceId & 0xFFFF);
    m_bitmap = nullptr;
    if (!file.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
        m_bitmap = ConvertedPicture(SDL_LoadBMP_RW(stream, 1), dc->pixelFormat);
        ForgetResourcePages(file);  // converted once; the stored picture is not needed again
    }
    if (m_bitmap == nullptr) {
        char message[80];
        std::snprintf(message, sizeof message, "LoadResource failed: error code %u\n", kResourceNotFound);
        ShowMessage(message, "Error", false);
    }
    m_oldBitmap = Select(m_dc, m_bitmap);
    SizeFrom(m_bitmap, m_width, m_height);
}

void Surface::LoadFromFile(CanvasHandle dc, const char* path)
{
    if (m_dc != nullptr)
        Release();
    m_dc = NewCanvas(dc);
    m_bitmap = ConvertedPicture(SDL_LoadBMP(path), dc->pixelFormat);
    if (m_bitmap == nullptr)
        ShowMessage("Error Loading BitMap", "Bitmap Loader", true);
    m_oldBitmap = Select(m_dc, m_bitmap);
    SizeFrom(m_bitmap, m_width, m_height);
}

void Surface::CreateBlank(CanvasHandle dc, int32_t width, int32_t height)
{
    if (m_dc != nullptr)
        Release();
    m_dc = NewCanvas(dc);
    // The window's own pixels are shown only when the window is updated, so a blank of the
    // window's size made for the window is those pixels: the frame's copy to the window is
    // then already done, and a frame costs one full-size copy less.
    SDL_Surface* window = PixelsOf(dc);
    const bool sharesWindow = dc->isWindow && window != nullptr && window->w == width &&
                              window->h == height && g_sharesWindow == nullptr;
    SDL_Surface* pixels =
        sharesWindow ? SDL_CreateRGBSurfaceWithFormatFrom(window->pixels, width, height, 32,
                                                          window->pitch, window->format->format)
                     : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, dc->pixelFormat);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    m_bitmap = new PlatformPicture{pixels};
    if (sharesWindow)
        g_sharesWindow = m_bitmap;
    m_oldBitmap = Select(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
}

CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    g_windowPicture.pixels = WindowPixels(window);
    KeepSharedPictureValid(g_windowPicture.pixels);
    g_windowCanvas.selected = g_windowPicture.pixels != nullptr ? &g_windowPicture : nullptr;
    if (g_windowPicture.pixels != nullptr)
        g_windowCanvas.pixelFormat = g_windowPicture.pixels->format->format;
    g_windowCanvas.drawnOn = false;
    return &g_windowCanvas;
}

void GiveBackWindowCanvas(WindowHandle window, CanvasHandle canvas)
{
    if (canvas->drawnOn)
        SDL_UpdateWindowSurface(window->window);
    canvas->drawnOn = false;
}

void CopyRect(CanvasHandle to, int32_t toX, int32_t toY, int32_t width, int32_t height,
              CanvasHandle from, int32_t fromX, int32_t fromY)
{
    SDL_Surface* target = PixelsOf(to);
    SDL_Surface* source = PixelsOf(from);
    if (target == nullptr || source == nullptr)
        return;
    if (source->format->format != target->format->format || source->format->BytesPerPixel != 4) {
        SDL_Rect sourceRect = {fromX, fromY, width, height};
        SDL_Rect targetRect = {toX, toY, width, height};
        SDL_BlitSurface(source, &sourceRect, target, &targetRect);
        to->drawnOn = true;
        return;
    }
    // Clip to both pictures, as a blit does.
    if (fromX < 0) { toX -= fromX; width += fromX; fromX = 0; }
    if (fromY < 0) { toY -= fromY; height += fromY; fromY = 0; }
    if (toX < 0) { fromX -= toX; width += toX; toX = 0; }
    if (toY < 0) { fromY -= toY; height += toY; toY = 0; }
    width = std::min({width, source->w - fromX, target->w - toX});
    height = std::min({height, source->h - fromY, target->h - toY});
    if (width <= 0 || height <= 0)
        return;
    // Both pictures share one 32-bit format, so a copy is rows of plain bytes; a frame makes
    // over two hundred small copies, where a general blit's set-up would cost more than they do.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const auto* in = static_cast<const uint8_t*>(source->pixels) + fromY * source->pitch + fromX * 4;
    auto* out = static_cast<uint8_t*>(target->pixels) + toY * target->pitch + toX * 4;
    to->drawnOn = true;
    if (in == out && source->pitch == target->pitch)
        return;  // the back buffer onto the window whose pixels it is
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(out, in, rowBytes);
        in += source->pitch;
        out += target->pitch;
    }
}

void OutlineRect(CanvasHandle to, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int32_t grey)
{
    SDL_Surface* target = PixelsOf(to);
    if (target == nullptr || right <= left || bottom <= top)
        return;
    const Uint8 level = static_cast<Uint8>(grey);
    const Uint32 colour = SDL_MapRGB(target->format, level, level, level);
    const int32_t width = right - left, height = bottom - top;
    const SDL_Rect edges[] = {
        {left, top, width, 1},
        {left, bottom - 1, width, 1},
        {left, top, 1, height},
        {right - 1, top, 1, height},
    };
    SDL_FillRects(target, edges, 4, colour);
    to->drawnOn = true;
}

bool ReadCanvasRgb(CanvasHandle canvas, int32_t width, int32_t height, uint8_t* rgb)
{
    const SDL_Surface* pixels = PixelsOf(canvas);
    if (pixels == nullptr || pixels->w < width || pixels->h < height)
        return false;
    return SDL_ConvertPixels(width, height, pixels->format->format, pixels->pixels, pixels->pitch,
                             SDL_PIXELFORMAT_RGB24, rgb, width * 3) == 0;
}
