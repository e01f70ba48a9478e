// SDL backend of the seam: surfaces over SDL surfaces in the window's pixel format, the
// window's canvas, and the two drawing primitives.
#include <cstdio>
#include <span>

#include "gfx/surface.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"

namespace {

// The error Windows gives for a resource that is not in the module.
constexpr uint32_t kResourceNotFound = 1814;

PlatformCanvas g_windowCanvas = {nullptr, SDL_PIXELFORMAT_RGB888, true, false};
PlatformPicture g_windowPicture = {nullptr};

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
    m_bitmap = file.empty() ? nullptr
                            : ConvertedPicture(SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(),
                                                                                 static_cast<int>(file.size())),
                                                              1),
                                               dc->pixelFormat);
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
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, dc->pixelFormat);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    m_bitmap = new PlatformPicture{pixels};
    m_oldBitmap = Select(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
}

CanvasHandle TakeWindowCanvas(WindowHandle window)
{
    g_windowPicture.pixels = WindowPixels(window);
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
    SDL_Rect sourceRect = {fromX, fromY, width, height};
    SDL_Rect targetRect = {toX, toY, width, height};
    SDL_BlitSurface(source, &sourceRect, target, &targetRect);
    to->drawnOn = true;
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
